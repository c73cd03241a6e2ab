#pragma once
// What the value helpers need of an element handle: its class, its
// implementation object, its validity, and to be built from that object.

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <concepts>
#include <type_traits>

namespace qd::zero::payload {

template <class H>
concept ElementHandleType = requires(H const& handle) {
    typename H::Impl;
    { H::metaClass() } -> std::convertible_to<meta::Class const&>;
    { handle.getImpl() } -> std::convertible_to<ModelElementImpl const*>;
    static_cast<bool>(handle);
} && std::is_constructible_v<H, typename H::Impl*> && std::is_default_constructible_v<H>
    && std::is_copy_constructible_v<H>;

} // namespace qd::zero::payload
