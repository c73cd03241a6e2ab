#include "qd/zero/TransactionLevel.hpp"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace qd::zero::detail {

TransactionLevel::Birth* TransactionLevel::findBirth(ModelElementImpl const& element) noexcept
{
    // The element asked about is nearly always the one made last.
    auto found = std::find_if(created.rbegin(), created.rend(),
                              [&](Birth const& birth) { return birth.element.getImpl() == &element; });
    return found == created.rend() ? nullptr : &*found;
}

// The handles move without throwing: once there is room, the fold cannot fail.
static_assert(std::is_nothrow_move_constructible_v<TransactionLevel::Birth>);
static_assert(std::is_nothrow_move_constructible_v<ModelElement>);

void TransactionLevel::foldInto(TransactionLevel& outer)
{
    // Room first; appending the moved handles then cannot fail.
    if (!created.empty()) {
        reserveForMore(outer.created, created.size());
    }
    if (!destroyed.empty()) {
        reserveForMore(outer.destroyed, destroyed.size());
        outer.destroyed.insert(outer.destroyed.end(), std::make_move_iterator(destroyed.begin()),
                               std::make_move_iterator(destroyed.end()));
        destroyed.clear();
    }
    if (!created.empty()) {
        outer.created.insert(outer.created.end(), std::make_move_iterator(created.begin()),
                             std::make_move_iterator(created.end()));
        created.clear();
    }
}

void TransactionLevel::purge(ModelElementImpl const& element) noexcept
{
    std::erase_if(created, [&](Birth const& birth) { return birth.element.getImpl() == &element; });
    std::erase_if(destroyed, [&](ModelElement const& e) { return e.getImpl() == &element; });
}

} // namespace qd::zero::detail
