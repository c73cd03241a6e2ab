/*
 * Tests a Value's type by the identity of its implementation object, by registered name, or by
 * casting that object to its enumeration or class kind. The named test has a plain form and a
 * cached one that follows the registry's version. The tests only answer true or false;
 * reportIncompatible turns a refusal into an exception.
 */
#include "values/value/TypeChecks.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Type.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include <string>

namespace qd::zero::payload {

bool isSameType(meta::Type const& actual, meta::Type const& expected) noexcept
{
    // One null test is enough: a non-null actual cannot equal an empty expected.
    return !actual.isNull() && actual.getImpl() == expected.getImpl();
}

bool isRegisteredType(meta::Type const& actual, std::string_view dottedName)
{
    // Looked up every time: a library loaded again registers fresh types under the same name.
    return isSameType(actual, meta::MetaRegistry::getInstance().getType(dottedName));
}

bool isRegisteredType(meta::Type const& actual, std::string_view dottedName, RegisteredTypeCache& cache)
{
    meta::MetaRegistry const& registry = meta::MetaRegistry::getInstance();
    // Read before the lookup: a name registered in between leaves the older version in the cache,
    // so the next call asks again.
    std::uint64_t const version = registry.typeNamesVersion();
    if (!cache.type || cache.version != version) {
        meta::Type const registered = registry.getType(dottedName);
        cache = RegisteredTypeCache{version, registered.getImpl()};
    }
    // A type destroyed since reads as none, as the registry would answer.
    return cache.type && cache.type->isAlive() && actual.getImpl() == cache.type;
}

bool isEnumType(meta::Type const& type) noexcept
{
    return dynamic_cast<meta::EnumImpl const*>(type.getImpl()) != nullptr;
}

bool conformsToClass(meta::Type const& type, meta::Class const& required) noexcept
{
    auto const* cls = dynamic_cast<meta::ClassImpl const*>(type.getImpl());
    return cls && !required.isNull() && cls->conformsTo(required);
}

void reportIncompatible(Value const& value)
{
    std::u16string const name = value.type.isNull() ? std::u16string() : value.type->getQualifiedName();
    reportException(qd0::messages::CannotCastIncompatibleTypes(name));
}

} // namespace qd::zero::payload
