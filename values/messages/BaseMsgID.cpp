/*
 * Builds a message record and refuses one that lacks a catalog or a key.
 */
#include "values/messages/BaseMsgID.hpp"

#include <stdexcept>
#include <utility>

namespace resource_core {

BaseMsgID::BaseMsgID(std::string catalogName, std::string keyName, std::size_t argumentCount)
    : arguments(argumentCount), catalog(std::move(catalogName)), key(std::move(keyName))
{
    // The checks and their texts read the members, because the parameters have already been moved
    // from.
    if (catalog.empty()) {
        throw std::invalid_argument("resource_core::BaseMsgID: empty catalog for key \"" + key + "\"");
    }
    if (key.empty()) {
        throw std::invalid_argument("resource_core::BaseMsgID: empty key in catalog \"" + catalog + "\"");
    }
}

} // namespace resource_core
