/*
 * Gives the message classes their catalog, key and argument count; CannotCastIncompatibleTypes,
 * whose constructor is a template, is built in the header instead.
 */
#include "values/messages/Qd0Messages.hpp"

namespace qd0::messages {

InvalidValue::InvalidValue() : BaseMsgID(catalogName, "InvalidValue", 0) {}

CannotCreateWithoutModel::CannotCreateWithoutModel() : BaseMsgID(catalogName, "CannotCreateWithoutModel", 0) {}

CannotCreateCrossModelAssociation::CannotCreateCrossModelAssociation()
    : BaseMsgID(catalogName, "CannotCreateCrossModelAssociation", 0)
{
}

UniquenessConstraint::UniquenessConstraint() : BaseMsgID(catalogName, "UniquenessConstraint", 0) {}

CannotModifyProxy::CannotModifyProxy() : BaseMsgID(catalogName, "CannotModifyProxy", 0) {}

CannotAddIncompatibleTypes::CannotAddIncompatibleTypes(std::u16string const& offeredTypeName,
                                                       std::u16string const& expectedTypeName)
    : BaseMsgID(catalogName, "CannotAddIncompatibleTypes", 2)
{
    // The base constructor made two slots holding the integer 0, and emplace switches each to
    // UTF-16 text. The count passed above must cover both indexes, and the order matters: offered
    // type first, expected type second.
    arguments[0].emplace<resource_core::utf16TextArgument>(offeredTypeName);
    arguments[1].emplace<resource_core::utf16TextArgument>(expectedTypeName);
}

CannotAddNonExistentObject::CannotAddNonExistentObject() : BaseMsgID(catalogName, "CannotAddNonExistentObject", 0) {}

CannotAddSecondObject::CannotAddSecondObject() : BaseMsgID(catalogName, "CannotAddSecondObject", 0) {}

} // namespace qd0::messages
