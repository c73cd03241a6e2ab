#pragma once
// Change records kept once their level ended, per element class, so that the
// next transaction that changes an element of that class takes one back
// (bit set, old-value fields and all) instead of allocating a record and its
// bit set and freeing them again at the end.

#include "qd/zero/ModelElementImpl.hpp"

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

namespace qd::zero::detail {

class SpareRecords {
public:
    using Record = std::unique_ptr<ModelElementImpl::Storage>;

    // A cleared record last used for an element of exactly `elementType`, or
    // null. Its identifier and model are the caller's to set.
    Record take(std::type_info const& elementType) noexcept;

    // Keeps `record` for elements of `elementType` when its class can clear
    // it for reuse (Storage::clearForReuse) and there is room; frees it
    // otherwise. Either way what it held goes now.
    void give(std::type_info const& elementType, Record record) noexcept;

private:
    // Enough for the records of a transaction that touches a thousand
    // elements of one class; beyond it they go back to the allocator, so that
    // one huge transaction leaves no lasting weight.
    static constexpr std::size_t keptPerType = 1024;

    struct OfType {
        std::type_info const* elementType;
        std::vector<Record> records;
    };
    OfType* find(std::type_info const& elementType) noexcept;

    // Few (one per class changed in the model): searched in order. Types are
    // told apart by address alone: two addresses of one type only split its
    // spares in two.
    std::vector<OfType> m_byType;
};

} // namespace qd::zero::detail
