#include "qd/zero/TransactionLevel.hpp"

#include <algorithm>
#include <iterator>

namespace qd::zero::detail {

TransactionLevel::Birth* TransactionLevel::findBirth(ModelElementImpl const& element) noexcept
{
    // The element asked about is nearly always the one made last.
    auto found = std::find_if(created.rbegin(), created.rend(),
                              [&](Birth const& birth) { return birth.element.getImpl() == &element; });
    return found == created.rend() ? nullptr : &*found;
}

void TransactionLevel::foldInto(TransactionLevel& outer)
{
    // Appending at the end either completes or leaves the vector as it was
    // (the handles move without throwing); the second one is undone by hand.
    std::size_t const outerCreated = outer.created.size();
    outer.created.insert(outer.created.end(), std::make_move_iterator(created.begin()),
                         std::make_move_iterator(created.end()));
    try {
        outer.destroyed.insert(outer.destroyed.end(), std::make_move_iterator(destroyed.begin()),
                               std::make_move_iterator(destroyed.end()));
    } catch (...) {
        std::move(outer.created.begin() + static_cast<std::ptrdiff_t>(outerCreated), outer.created.end(),
                  created.begin());
        outer.created.resize(outerCreated);
        throw;
    }
    created.clear();
    destroyed.clear();
}

void TransactionLevel::purge(ModelElementImpl const& element) noexcept
{
    std::erase_if(created, [&](Birth const& birth) { return birth.element.getImpl() == &element; });
    std::erase_if(destroyed, [&](ModelElement const& e) { return e.getImpl() == &element; });
}

} // namespace qd::zero::detail
