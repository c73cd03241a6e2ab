#pragma once
// The framework's hash of element identifiers; element handles hash through it
// wherever they are keys (unordered sets, Value hashers).

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>

namespace qd::zero::services::hashers {

struct QD0Hasher {
    std::uint64_t operator()(boost::uuids::uuid const& id) const noexcept
    {
        return boost::hash_range(id.begin(), id.end());
    }
};

} // namespace qd::zero::services::hashers
