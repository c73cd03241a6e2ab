#pragma once
// The modeling framework's messages (catalog "qd0:messages"), one class per
// failure, each keyed by its class name.

#include "values/messages/BaseMsgID.hpp"

#include <concepts>
#include <string>
#include <string_view>

namespace qd0::messages {

inline constexpr char catalogName[] = "qd0:messages";

// A constructor or createInto argument of an unacceptable kind.
struct InvalidValue : resource_core::BaseMsgID {
    InvalidValue();
};

// A value or host array of another type than expected; the argument names
// that type, kept in the width it was given in (narrow or UTF-16).
struct CannotCastIncompatibleTypes : resource_core::BaseMsgID {
    template <class Text>
        requires std::convertible_to<Text const&, std::string_view>
              || std::convertible_to<Text const&, std::u16string_view>
    explicit CannotCastIncompatibleTypes(Text const& typeName)
        : BaseMsgID(catalogName, "CannotCastIncompatibleTypes", 1)
    {
        if constexpr (std::convertible_to<Text const&, std::string_view>) {
            arguments[0].emplace<resource_core::narrowTextArgument>(std::string_view(typeName));
        } else {
            arguments[0].emplace<resource_core::utf16TextArgument>(std::u16string_view(typeName));
        }
    }
};

// A host constructor call whose first input holds no live model.
struct CannotCreateWithoutModel : resource_core::BaseMsgID {
    CannotCreateWithoutModel();
};

// An unresolved reference to another model where the property forbids it.
struct CannotCreateCrossModelAssociation : resource_core::BaseMsgID {
    CannotCreateCrossModelAssociation();
};

// A key already taken.
struct UniquenessConstraint : resource_core::BaseMsgID {
    UniquenessConstraint();
};

// A setter or collection access on a proxy element.
struct CannotModifyProxy : resource_core::BaseMsgID {
    CannotModifyProxy();
};

// An element whose class does not conform to the collection's element class;
// arguments: the offered element's class, then the collection's element class
// (qualified names).
struct CannotAddIncompatibleTypes : resource_core::BaseMsgID {
    CannotAddIncompatibleTypes(std::u16string const& offeredTypeName, std::u16string const& expectedTypeName);
};

// Setting a sequence position to a null or dead element.
struct CannotAddNonExistentObject : resource_core::BaseMsgID {
    CannotAddNonExistentObject();
};

// Setting a position of a unique sequence to an element it already holds.
struct CannotAddSecondObject : resource_core::BaseMsgID {
    CannotAddSecondObject();
};

} // namespace qd0::messages
