#pragma once

namespace qd::zero::meta {

// Converts a property's values to and from text in one format.
class PropertySerializer {
public:
    PropertySerializer() = default;
    PropertySerializer(PropertySerializer const&) = delete;
    PropertySerializer& operator=(PropertySerializer const&) = delete;
    virtual ~PropertySerializer();
};

} // namespace qd::zero::meta
