/*
 * Stores what a property is: its type, order, uniqueness, default, key and owning class. Ownership
 * is a two-way link that `setOwningType` changes at both ends, and disassociation releases the
 * handles to other elements so that they no longer keep each other alive.
 */
#include "qd/zero/meta/Property.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <algorithm>

namespace qd::zero::meta {

void TypedElementImpl::setType(Type const& type)
{
    static testing::FailurePoint const failure("TypedElement::setType");
    failure.hit();
    m_type = type;
}

void TypedElementImpl::setIsOrdered(bool ordered)
{
    m_ordered = ordered;
}

void TypedElementImpl::basicDisassociateAll()
{
    m_type.reset();
}

PropertyImpl::PropertyImpl(ModelImpl* model, Uuid const& id, std::u16string name, ValueFlags shape, bool containment)
    : TypedElementImpl(model, id, std::move(name)), m_shape(shape), m_containment(containment)
{
}

void PropertyImpl::setIndex(std::size_t index)
{
    m_index = index;
}

void PropertyImpl::setIsUnique(bool unique)
{
    m_unique = unique;
}

void PropertyImpl::setDefaultValue(boost::optional<std::u16string> const& value)
{
    // Passing `boost::none` still counts as giving a default: `hasDefaultValue` then answers true
    // while `getDefaultValue` returns none.
    m_default = value;
}

void PropertyImpl::setOwningType(Class const& owner)
{
    static testing::FailurePoint const failure("Property::setOwningType");
    failure.hit();
    // Keeps the property alive while its former class drops the handle it held.
    Property self(this);
    if (m_owningType) {
        std::erase(m_owningType->m_properties, self);
    }
    m_owningType = owner.getImpl();
    if (m_owningType) {
        // Appended last whatever its index; `m_index` is not touched here.
        m_owningType->m_properties.push_back(self);
    }
}

Class PropertyImpl::getOwningType() const noexcept
{
    return Class(m_owningType);
}

void PropertyImpl::setQualifiedBy(Property const& key)
{
    static testing::FailurePoint const failure("Property::setQualifiedBy");
    failure.hit();
    m_qualifiedBy = key;
}

void PropertyImpl::setIsQualificationUnique(bool unique)
{
    m_qualificationUnique = unique;
}

void PropertyImpl::basicDisassociateAll()
{
    TypedElementImpl::basicDisassociateAll();
    // A plain pointer, cleared because the class may be freed while a handle still holds this
    // property.
    m_owningType = nullptr;
    m_qualifiedBy.reset();
}

} // namespace qd::zero::meta
