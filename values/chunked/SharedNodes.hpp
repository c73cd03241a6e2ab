#pragma once
// The nodes of the chunked containers' trees (ChunkedVector, ChunkedMap).
// A node is counted: a container and its copies share it until one of them
// writes to it, and the writer first takes a copy of its own. Values sit in
// value nodes, in the node's own allocation; branches hold counted children.
//
// Counts are plain integers: a container and its copies live on the thread
// that works on their model, and no lock guards them.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace qd::zero::internal {

// `count` is the number of values in a value node, of children in a branch.
struct SharedNode {
    std::size_t refs = 1;
    unsigned count = 0;
};

// One more holder of `node` (null is nothing). A node reached with a count
// above one is copied before it is written to.
inline void share(SharedNode* node) noexcept
{
    if (node) {
        ++node->refs;
    }
}

// A head followed, in the same allocation, by room for `capacity` values;
// the values in [0, count) are alive.
template <class T>
struct ValueNode : SharedNode {
    explicit ValueNode(unsigned room) noexcept : capacity(room) {}

    // An empty node with room for `room` values.
    static ValueNode* make(unsigned room)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
                      alignof(ValueNode) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        return ::new (::operator new(bytes(room))) ValueNode(room);
    }
    // The same, or null when the memory cannot be had.
    static ValueNode* tryMake(unsigned room) noexcept
    {
        void* const memory = ::operator new(bytes(room), std::nothrow);
        return memory ? ::new (memory) ValueNode(room) : nullptr;
    }
    static void destroy(ValueNode* node) noexcept
    {
        if (node->count != 0) {
            std::destroy_n(node->values(), node->count);
        }
        node->~ValueNode();
        ::operator delete(static_cast<void*>(node));
    }
    // A node of `room` holding the values of `source`: moved when the caller
    // holds the source alone (it is left empty), else copied. A failure
    // leaves the source as it was.
    static ValueNode* from(ValueNode* source, unsigned room)
    {
        ValueNode* const node = make(room);
        if (source->count == 0) {
            return node;
        }
        if (source->refs == 1) {
            std::uninitialized_move_n(source->values(), source->count, node->slots());
            std::destroy_n(source->values(), source->count);
            node->count = std::exchange(source->count, 0);
            return node;
        }
        try {
            std::uninitialized_copy_n(source->values(), source->count, node->slots());
        } catch (...) {
            destroy(node);
            throw;
        }
        node->count = source->count;
        return node;
    }

    // The room for the values, where new ones are constructed; it is no
    // object itself, so nothing is read through it.
    T* slots() noexcept { return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(this) + valuesOffset()); }
    T const* slots() const noexcept
    {
        return reinterpret_cast<T const*>(reinterpret_cast<std::byte const*>(this) + valuesOffset());
    }
    // The values alive, for a node that holds at least one: only a slot with
    // an object in it may be laundered.
    T* values() noexcept { return std::launder(slots()); }
    T const* values() const noexcept { return std::launder(slots()); }

    unsigned capacity;

private:
    static constexpr std::size_t valuesOffset() noexcept
    {
        return (sizeof(ValueNode) + alignof(T) - 1) / alignof(T) * alignof(T);
    }
    static std::size_t bytes(unsigned room) noexcept
    {
        return std::max(sizeof(ValueNode), valuesOffset() + sizeof(T) * room);
    }
};

// Up to `Fanout` children, each holding one count of its node; only those
// below `count` are ever read.
template <unsigned Fanout>
struct BranchNode : SharedNode {
    // A branch of its own over the same children, each counted once more.
    static BranchNode* copyOf(BranchNode const& source)
    {
        auto* const copy = new BranchNode;
        copy->count = source.count;
        std::copy_n(source.children, source.count, copy->children);
        for (unsigned i = 0; i < copy->count; ++i) {
            share(copy->children[i]);
        }
        return copy;
    }

    SharedNode* children[Fanout];
};

// Gives up one count of `node`, `depth` branch levels above its value nodes
// (null is nothing); a node whose last count goes is freed with its values,
// and its children give up one count each.
template <class Values, class Branch>
void releaseTree(SharedNode* node, unsigned depth) noexcept
{
    if (!node || --node->refs != 0) {
        return;
    }
    if (depth == 0) {
        Values::destroy(static_cast<Values*>(node));
        return;
    }
    auto* const branch = static_cast<Branch*>(node);
    for (unsigned i = 0; i < branch->count; ++i) {
        releaseTree<Values, Branch>(branch->children[i], depth - 1);
    }
    delete branch;
}

} // namespace qd::zero::internal
