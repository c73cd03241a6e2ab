/*
 * Ties the host's binding registry to the library's reference counts. A newly announced element or
 * model gains one reference, and removing a binding gives one back, so the native object stays
 * alive while the host holds it.
 */
#include "qd/zero/wq/detail/HostCrossing.hpp"

#include "obel/factory/basic/BindingRegistry.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/collections/AbstractOwnedCollection.hpp"

namespace qd::zero::wq::detail {

using obel::factory::basic::BindingRegistry;

yxArray_tag* bindElement(ModelElementImpl* element, obel::InternedName className)
{
    bool isNew = false;
    yxArray_tag* object = BindingRegistry::announce(element, className, isNew);
    // Only a new binding counts. A reference taken on every call would never be given back, as
    // releaseBoundElement drops just one.
    if (isNew && element != nullptr) {
        element->addRef();
    }
    return object;
}

void releaseBoundElement(void* native)
{
    if (BindingRegistry::remove(native) && native != nullptr) {
        elementOfNative(native)->removeRef();
    }
}

void bindConstructedModel(ModelImpl* model, obel::InternedName className, yxArray_tag* constructed)
{
    if (BindingRegistry::announceForConstructor(model, className, constructed, true) && model != nullptr) {
        countedAddRef(model);
    }
}

void releaseBoundModel(void* native)
{
    if (BindingRegistry::remove(native) && native != nullptr) {
        countedRelease(modelOfNative(native));
    }
}

void releaseBoundCollection(void* native)
{
    if (BindingRegistry::remove(native) && native != nullptr) {
        // The reference sits on the owner, not on the collection; without an owner there is none
        // to drop.
        if (ModelElementImpl* owner = collectionOfNative(native)->owner) {
            owner->removeRef();
        }
    }
}

} // namespace qd::zero::wq::detail
