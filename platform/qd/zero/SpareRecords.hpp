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
    // otherwise. Either way what it held goes now. `elements` is the number
    // of elements of the model, which bounds the room.
    void give(std::type_info const& elementType, Record record, std::size_t elements) noexcept;

private:
    // A class keeps as many spares as its model has elements (never fewer
    // than this), so that a transaction that changes all of them takes every
    // record back the next time, while what is kept stays within a record
    // per element of the model.
    static constexpr std::size_t keptAtLeast = 1024;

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
