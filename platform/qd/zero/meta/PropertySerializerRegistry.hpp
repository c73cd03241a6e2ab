#pragma once

#include "qd/zero/meta/Handles.hpp"
#include "qd/zero/meta/PropertySerializer.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace qd::zero::meta {

// The text serializers of types, one per type and format name; owns what it is given.
class PropertySerializerRegistry {
public:
    // Built on first use and never destroyed, like the meta registry: the
    // serializers' code belongs to libraries that may already be unloaded at exit.
    static PropertySerializerRegistry& getInstance();

    PropertySerializerRegistry(PropertySerializerRegistry const&) = delete;
    PropertySerializerRegistry& operator=(PropertySerializerRegistry const&) = delete;

    // Takes `serializer` over (leaving the pointer empty) unless the call throws.
    // A serializer registered earlier for the same type and format is replaced.
    void registerPropertySerializer(Type const& type, std::unique_ptr<PropertySerializer>& serializer,
                                    std::string const& format);
    void registerPropertySerializer(Type const& type, std::unique_ptr<PropertySerializer>&& serializer,
                                    std::string const& format);

    // The serializer of `type` for `format`, or null.
    PropertySerializer* getPropertySerializer(Type const& type, std::string_view format) const;
    // How many formats `type` has a serializer for.
    std::size_t serializerCount(Type const& type) const;

private:
    PropertySerializerRegistry() = default;

    struct Entry {
        Type type; // keeps the key alive
        std::unique_ptr<PropertySerializer> serializer;
    };

    mutable std::mutex m_mutex;
    std::map<std::pair<TypeImpl const*, std::string>, Entry, std::less<>> m_serializers;
};

} // namespace qd::zero::meta
