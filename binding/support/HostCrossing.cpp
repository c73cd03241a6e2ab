/*
 * Ties the registry's bindings to reference counts: what each registry call reports decides
 * whether a count changes, so announcing or removing an object twice does not count it twice.
 */
#include "binding/support/HostCrossing.hpp"

#include "obel/factory/basic/BindingRegistry.hpp"
#include "qd/zero/collections/AbstractOwnedCollection.hpp"

namespace qd::zero::wq {

using obel::factory::basic::BindingRegistry;

yxArray_tag* bindElement(ModelElementImpl* element, obel::InternedName className)
{
    bool isNew = false;
    yxArray_tag* object = BindingRegistry::announce(element, className, isNew);
    // A reference taken on every crossing would pile up, because the release gives back just one.
    if (isNew && element != nullptr) {
        element->addRef();
    }
    return object;
}

void bindConstructedElement(ModelElementImpl* element, obel::InternedName className, yxArray_tag* constructed)
{
    if (BindingRegistry::announceForConstructor(element, className, constructed, true) && element != nullptr) {
        element->addRef();
    }
}

void releaseBoundElement(void* native)
{
    // The removal's result gates the removeRef, so a pointer that had no binding costs the element
    // no reference.
    if (BindingRegistry::remove(native) && native != nullptr) {
        elementOfNative(native)->removeRef();
    }
}

yxArray_tag* bindCollection(AbstractOwnedCollection const* collection, obel::InternedName className)
{
    auto* native = const_cast<AbstractOwnedCollection*>(collection);
    bool isNew = false;
    yxArray_tag* object = BindingRegistry::announce(native, className, isNew);
    // A collection without an owner is still bound, but no reference is taken.
    if (isNew && native != nullptr && native->owner != nullptr) {
        native->owner->addRef();
    }
    return object;
}

} // namespace qd::zero::wq
