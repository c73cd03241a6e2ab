#pragma once
// Element handles as keys of unordered containers: a handle hashes to the
// framework's hash of its element's identifier (0 for an empty handle), and
// two handles are equal when they hold the same implementation object
// (ModelElement's operator==). The hash follows the identifier, equality the
// object: two elements that share an identifier fall into one bucket and stay
// two keys.

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/services/hashers/QD0Hasher.hpp"

#include <concepts>
#include <cstddef>
#include <functional>

namespace qd::zero {

inline std::size_t hashElement(ModelElement const& element) noexcept
{
    ModelElementImpl const* impl = element.getImpl();
    return impl ? static_cast<std::size_t>(services::hashers::QD0Hasher{}(impl->identifier())) : 0;
}

} // namespace qd::zero

template <class H>
    requires std::derived_from<H, qd::zero::ModelElement>
struct std::hash<H> {
    std::size_t operator()(H const& element) const noexcept { return qd::zero::hashElement(element); }
};
