#pragma once
// Converts a property's values to and from text in one format. The framework
// looks a serializer up per type and format name
// (PropertySerializerRegistry) when it stores or reads a model.
//
// Three operations have defaults here: an optional value has no text of its
// own, converts to a copy of itself, and needs nothing released.

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <boost/optional.hpp>

#include <string>
#include <utility>
#include <vector>

namespace qd::zero::meta {

class PropertySerializer {
public:
    PropertySerializer() = default;
    PropertySerializer(PropertySerializer const&) = delete;
    PropertySerializer& operator=(PropertySerializer const&) = delete;
    virtual ~PropertySerializer();

    virtual boost::optional<std::u16string> serializeOptionalValue(Value const& /*value*/) const
    {
        return boost::none;
    }
    virtual Value toOptionalValue(Value const& value) const { return value; }
    virtual std::u16string serializeValue(Value const& value) const = 0;
    virtual Value parseValue(std::u16string const& text, Type const& type) const = 0;
    virtual Value parseOptionalValue(std::u16string const& text, Type const& type) const = 0;
    virtual Value createEmptyOptionalValue(Type const& type) const = 0;
    virtual Value createDefaultValue(Type const& type) const = 0;
    virtual void releaseValue(Value&& /*value*/, Type const& /*type*/) const {}
    virtual Value combineAsUnmanagedSequenceValue(Type const& type, std::vector<Value> const& values) const = 0;
    virtual Value combineAsUnmanagedSetValue(Type const& type, std::vector<Value> const& values) const = 0;
};

} // namespace qd::zero::meta
