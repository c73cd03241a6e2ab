#pragma once
// Checked conversions for the entries the framework calls with untyped
// arguments: an element, or a collection, of another kind than the collection
// expects is refused with a message instead of being taken for one.

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Class.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include <string>

namespace qd::zero {

namespace detail {

// The qualified name of a class handle, or an empty text for none.
inline std::u16string qualifiedNameOf(meta::Class const& cls)
{
    return cls.isNull() ? std::u16string() : cls->getQualifiedName();
}

} // namespace detail

// Raises "CannotAddIncompatibleTypes" with the element's class and `expected`, in that order.
[[noreturn]] inline void raiseIncompatibleElement(ModelElement const& element, meta::Class const& expected)
{
    meta::Class const offered = element.isNull() ? meta::Class() : element->getMetaClass();
    reportException(
        qd0::messages::CannotAddIncompatibleTypes(detail::qualifiedNameOf(offered), detail::qualifiedNameOf(expected)));
}

// `element` as a `T`: an empty handle stays empty; an element whose
// implementation is not a `T::Impl` raises "CannotAddIncompatibleTypes".
template <class T>
T elementAs(ModelElement const& element)
{
    if (element.isNull()) {
        return T();
    }
    T typed = handleCast<T>(element);
    if (typed.isNull()) {
        raiseIncompatibleElement(element, T::metaClass());
    }
    return typed;
}

// `element` as a `T`, or an empty handle when it is not one; for resolution
// paths, where a result of another class is skipped rather than refused.
template <class T>
T elementAsOrEmpty(ModelElement const& element) noexcept
{
    return handleCast<T>(element);
}

// `other` as a `Collection`; a collection of another family or element class
// raises "CannotCastIncompatibleTypes" with the name of the expected element
// class (empty when `Collection` names none).
template <class Collection>
Collection const& collectionAs(AbstractOwnedCollection const& other)
{
    auto const* typed = dynamic_cast<Collection const*>(&other);
    if (!typed) {
        std::u16string expected;
        if constexpr (requires { Collection::element_type::metaClass(); }) {
            expected = detail::qualifiedNameOf(Collection::element_type::metaClass());
        }
        reportException(qd0::messages::CannotCastIncompatibleTypes(expected));
    }
    return *typed;
}

} // namespace qd::zero
