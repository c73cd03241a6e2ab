/*
 * Maps a type and a format name to the serializer that handles them, under one mutex. Registration
 * moves the serializer in, and lookups hand out a plain pointer that stays owned by the registry.
 */
#include "qd/zero/meta/PropertySerializerRegistry.hpp"

#include "qd/zero/meta/Type.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <stdexcept>

namespace qd::zero::meta {

PropertySerializer::~PropertySerializer() = default;

PropertySerializerRegistry& PropertySerializerRegistry::getInstance()
{
    static PropertySerializerRegistry* instance = new PropertySerializerRegistry();
    return *instance;
}

void PropertySerializerRegistry::registerPropertySerializer(Type const& type,
                                                            std::unique_ptr<PropertySerializer>& serializer,
                                                            std::string const& format)
{
    static testing::FailurePoint const failure("PropertySerializerRegistry::registerPropertySerializer");
    failure.hit();
    // Checked before anything is moved, so a refused call leaves the caller's serializer where it
    // was.
    if (type.isNull() || !serializer) {
        throw std::invalid_argument("registerPropertySerializer needs a type and a serializer");
    }
    std::lock_guard lock(m_mutex);
    auto& entry = m_serializers[{type.getImpl(), format}];
    // The key is a bare address; holding the type keeps that address from being reused by another
    // type.
    entry.type = type;
    // Replacing an entry destroys its former serializer, so a pointer obtained earlier from
    // `getPropertySerializer` ends here.
    entry.serializer = std::move(serializer);
}

void PropertySerializerRegistry::registerPropertySerializer(Type const& type,
                                                            std::unique_ptr<PropertySerializer>&& serializer,
                                                            std::string const& format)
{
    // A named rvalue reference is an lvalue, so this picks the overload above and does not call
    // itself.
    registerPropertySerializer(type, serializer, format);
}

PropertySerializer* PropertySerializerRegistry::getPropertySerializer(Type const& type, std::string_view format) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_serializers.find(std::pair<TypeImpl const*, std::string>(type.getImpl(), format));
    return found == m_serializers.end() ? nullptr : found->second.serializer.get();
}

std::size_t PropertySerializerRegistry::serializerCount(Type const& type) const
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    // Walks the whole map: a type registered for two formats among five entries gives 2, an
    // unknown type 0.
    for (auto const& [key, entry] : m_serializers) {
        count += key.first == type.getImpl() ? 1 : 0;
    }
    return count;
}

} // namespace qd::zero::meta
