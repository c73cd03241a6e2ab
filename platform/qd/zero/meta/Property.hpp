#pragma once

#include "qd/zero/ValueFlags.hpp"
#include "qd/zero/meta/Type.hpp"

#include <boost/optional.hpp>

#include <cstddef>
#include <optional>

namespace qd::zero::meta {

class TypedElementImpl : public NamedElementImpl {
public:
    using Handle = TypedElement;

    void setType(Type const& type);
    Type getType() const noexcept { return m_type; }

    void setIsOrdered(bool ordered);
    bool isOrdered() const noexcept { return m_ordered; }

protected:
    using NamedElementImpl::NamedElementImpl;
    void basicDisassociateAll() override;

private:
    Type m_type;
    bool m_ordered = false;
};

class PropertyImpl : public TypedElementImpl {
public:
    using Handle = Property;

    PropertyImpl(ModelImpl* model, Uuid const& id, std::u16string name, ValueFlags shape, bool containment);

    ValueFlags getValueFlags() const noexcept { return m_shape; }
    bool isSingleValued() const noexcept { return m_shape == ValueFlags::Single; }
    bool isContainment() const noexcept { return m_containment; }

    // The 1-based position of the property in its class; 0 until one is given.
    std::size_t getIndex() const noexcept { return m_index; }
    void setIndex(std::size_t index);

    void setIsUnique(bool unique);
    bool isUnique() const noexcept { return m_unique; }

    // A default is either never given, given as absent, or given as a text.
    void setDefaultValue(boost::optional<std::u16string> const& value);
    bool hasDefaultValue() const noexcept { return m_default.has_value(); }
    boost::optional<std::u16string> getDefaultValue() const { return m_default.value_or(boost::none); }

    // Makes the property a member of `owner` (and no longer of its former class).
    void setOwningType(Class const& owner);
    Class getOwningType() const noexcept;

    // The property whose value keys the members of a keyed map.
    void setQualifiedBy(Property const& key);
    Property getQualifiedBy() const noexcept { return m_qualifiedBy; }

    void setIsQualificationUnique(bool unique);
    bool isQualificationUnique() const noexcept { return m_qualificationUnique; }

    // Whether a reference held by this property may point into another model.
    void setIsCrossModelForbidden(bool forbidden) noexcept { m_crossModelForbidden = forbidden; }
    bool isCrossModelForbidden() const noexcept { return m_crossModelForbidden; }

protected:
    void basicDisassociateAll() override;

private:
    ValueFlags m_shape;
    bool m_containment;
    std::size_t m_index = 0;
    bool m_unique = false;
    std::optional<boost::optional<std::u16string>> m_default;
    ClassImpl* m_owningType = nullptr;
    Property m_qualifiedBy;
    bool m_qualificationUnique = false;
    bool m_crossModelForbidden = false;
};

} // namespace qd::zero::meta
