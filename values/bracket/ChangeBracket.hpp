#pragma once
// The change bracket every collection edit runs in: one Operation, `modifying`
// once, the change itself, and `commit` as the last step. A failure leaves
// the Operation uncommitted, and its end abandons the change.

#include "qd/zero/collections/AbstractOwnedCollection.hpp"

#include <type_traits>
#include <utility>

namespace qd::zero::bracket {

// Runs `change` inside the bracket; what `change` returns is returned.
template <class Change>
decltype(auto) mutate(AbstractOwnedCollection& collection, Change&& change)
{
    AbstractOwnedCollection::Operation operation(collection);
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
