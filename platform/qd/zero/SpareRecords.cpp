#include "qd/zero/SpareRecords.hpp"

namespace qd::zero::detail {

// Inline: taken and given on every commit, and called only here.
inline SpareRecords::OfType* SpareRecords::find(std::type_info const& elementType) noexcept
{
    for (OfType& kept : m_byType) {
        if (kept.elementType == &elementType) {
            return &kept;
        }
    }
    return nullptr;
}

SpareRecords::Record SpareRecords::take(std::type_info const& elementType) noexcept
{
    OfType* const kept = find(elementType);
    if (!kept || kept->records.empty()) {
        return nullptr;
    }
    Record record = std::move(kept->records.back());
    kept->records.pop_back();
    return record;
}

void SpareRecords::give(std::type_info const& elementType, Record record, std::size_t elements) noexcept
{
    if (!record || !record->clearForReuse()) {
        return;
    }
    // A spare names no model: it would keep its own model alive.
    record->model = Model();
    try {
        OfType* kept = find(elementType);
        if (!kept) {
            kept = &m_byType.emplace_back(OfType{&elementType, {}});
        }
        // The model's size matters only past the floor, which most classes never reach.
        std::size_t const spares = kept->records.size();
        if (spares >= keptAtLeast) [[unlikely]] {
            if (spares >= elements) {
                return;
            }
        }
        kept->records.push_back(std::move(record));
    } catch (...) {
        // No room to keep it: it is freed as it would have been.
    }
}

} // namespace qd::zero::detail
