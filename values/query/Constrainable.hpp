#pragma once
// Query handles: a property's meta handle and an attachment saying what a
// condition on it applies to, either any element of a class
// (MetaclassAttachment<C>, class level) or the elements bound to one query
// under construction (InstanceAttachment, instance level).
//
// An element class's Constrainables holds one instance-level handle per
// queryable property, in field order:
//
//     ConstrainableWithAttachment<double, InstanceAttachment, false, void> birthTime{
//         InstanceAttachment(*this), MetaPackageKor_datamodel::getInstance()->m_Actor_birthTime};
//
// Class-level handles come from static accessors (ClassLevel.hpp).

#include "qd/zero/meta/Handles.hpp"
#include "qd/zero/query/Query.hpp"

#include <string>
#include <type_traits>
#include <utility>

namespace qd::zero::query {

// `Optional` is the framework's optional-value form; this library uses only false.
template <class T, class Attachment, bool Optional>
class AbstractConstrainable;

template <class T, class Attachment>
class AbstractConstrainable<T, Attachment, false> {
public:
    using ValueType = T;
    using AttachmentType = Attachment;

    // `property` may be empty when the metamodel gave none.
    AbstractConstrainable(Attachment attachment, meta::Property property) noexcept
        : m_attachment(std::move(attachment)), m_property(std::move(property))
    {
    }
    // Conditions refer to a handle by its address.
    AbstractConstrainable(AbstractConstrainable const&) = delete;
    AbstractConstrainable& operator=(AbstractConstrainable const&) = delete;
    virtual ~AbstractConstrainable() = default;

    Attachment const& getAttachment() const noexcept { return m_attachment; }
    meta::Property const& getProperty() const noexcept { return m_property; }

private:
    [[no_unique_address]] Attachment m_attachment;
    meta::Property m_property;
};

// A value property: text, Real, Boolean or an enumeration. `Enable` is the
// framework's selection slot; this library uses only void.
template <class T, class Attachment, bool Optional, class Enable>
class ConstrainableWithAttachment;

template <class T, class Attachment>
class ConstrainableWithAttachment<T, Attachment, false, void> : public AbstractConstrainable<T, Attachment, false> {
    static_assert(std::is_same_v<T, std::u16string> || std::is_same_v<T, double> || std::is_same_v<T, bool>
                      || std::is_enum_v<T>,
                  "a value property is text, Real, Boolean or an enumeration");

public:
    using AbstractConstrainable<T, Attachment, false>::AbstractConstrainable;
};

// A single reference or a reference collection; T is the target element class.
template <class T, class Attachment>
class ConstrainableRelationWithAttachment : public AbstractConstrainable<T, Attachment, false> {
public:
    using AbstractConstrainable<T, Attachment, false>::AbstractConstrainable;
};

} // namespace qd::zero::query
