#pragma once
// The change bracket every collection edit runs in: one Operation, `modifying`
// once, the change itself, and `commit` as the last step. A failure leaves
// the Operation uncommitted, and its end abandons the change.

#include "qd/zero/collections/AbstractOwnedCollection.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"

#include <type_traits>
#include <utility>

namespace qd::zero::bracket {

// A primitive collection holds integers or enumeration values and keeps no
// other end: each of its edits (an insertion, erasure or replacement in its
// container, a clear, a move of a whole copy) completes or changes nothing.
template <class C>
constexpr AbstractOwnedCollection::Operation::EditReach editReach() noexcept
{
    using Reach = AbstractOwnedCollection::Operation::EditReach;
    return std::is_base_of_v<AbstractPrimitiveCollection, C> ? Reach::OwnValuesOnly : Reach::MayReachOtherElements;
}

// Runs `change` inside the bracket; what `change` returns is returned.
template <class C, class Change>
decltype(auto) mutate(C& collection, Change&& change)
{
    static_assert(std::is_base_of_v<AbstractOwnedCollection, C>);
    AbstractOwnedCollection::Operation operation(collection, editReach<C>());
    collection.modifying();
    if constexpr (std::is_void_v<std::invoke_result_t<Change&>>) {
        change();
        operation.commit();
    } else {
        auto result = change();
        operation.commit();
        return result;
    }
}

} // namespace qd::zero::bracket
