#pragma once
// The hash of a proxy identity, under which the proxy tables key their
// entries: the standard hash of `first`, combined in Boost's way with Boost's
// hash of the code units of `second`. `otherModel` takes no part: identities
// that differ only there share a bucket and are told apart by equality.

#include "qd/zero/ProxyId.hpp"

#include <boost/container_hash/hash.hpp>

#include <cstddef>
#include <functional>
#include <string>

template <>
struct std::hash<qd::zero::ProxyId> {
    std::size_t operator()(qd::zero::ProxyId const& id) const noexcept
    {
        std::size_t seed = std::hash<std::u16string>{}(id.first);
        std::size_t const second = boost::hash_range(id.second.begin(), id.second.end());
        boost::hash_combine(seed, second);
        return seed;
    }
};
