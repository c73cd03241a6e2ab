/*
 * Creates Keyed elements in two steps, first the element itself with a given or fresh identifier,
 * then its name written straight into the Impl. Each reports the metamodel's Variable class as its
 * own, through the same static getter that callers use.
 */
#include "tests/collections/map/support/KeyedElement.hpp"

#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "model/pattern/Creation.hpp"

#include "qd/zero/Uuid.hpp"

namespace vel::test {

Keyed::Keyed(Impl* impl) noexcept : ElementHandle(impl) {}

qd::zero::meta::Class const& Keyed::metaClass()
{
    return MetaPackageKor_datamodel::getInstance()->m_VariableClass;
}

Keyed Keyed::create(qd::zero::Model const& model, std::u16string const& name)
{
    return create(model, name, qd::zero::generateNewUuid());
}

Keyed Keyed::create(qd::zero::Model const& model, std::u16string const& name, boost::uuids::uuid const& id)
{
    Keyed element = ElementHandle::create(model, id);
    element->rawSetName(name); // before anyone holds it, so nothing needs to hear of it
    return element;
}

Keyed::Impl::Impl(qd::zero::Model const& model, boost::uuids::uuid const& id)
    : qd::zero::ModelElement::Impl(model.getImpl(), id)
{
}

// The marking runs in the destructor body, while the name and the base part still exist.
Keyed::Impl::~Impl() { pattern::markDeleting(*this); }

qd::zero::meta::Class Keyed::Impl::getMetaClass() const { return Keyed::metaClass(); }

} // namespace vel::test
