#pragma once
// An ordered map whose copies share their contents: the entries sit sorted in
// leaves of up to `Fanout` below a tree of branches of as many children, and
// a copy shares the whole tree. An edit copies only the path it writes to
// that a copy still shares (copy on write): one leaf and the branches above
// it. Change storage snapshots a collection on its first change in every
// transaction level, so with this container a map's snapshot costs a pointer
// however many entries it holds, and the insertion after it copies one leaf.
// Each entry sits in an allocation of its own, counted as the nodes are, so
// that a leaf copied for a write shares the entries of the leaf it came from:
// copying a leaf copies no key and no value, however long the keys, and an
// entry is copied only when a value is assigned to one that a copy shares.
//
//     ChunkedMap<std::u16string, int> live;
//     live.insert(u"a", 1);
//     ChunkedMap<std::u16string, int> snapshot = live; // shares everything
//     live.insertOrAssign(u"a", 2);                     // copies one leaf; the snapshot still reads 1
//
// Keys are ordered by std::less<K>, each key at most once, as in std::map.
// Reads are const and never copy; iterators are read-only and walk the map
// they came from, so that any edit, swap or move of that map invalidates
// them (unlike std::map's, which follow their entries into the other map of
// a swap). Every edit either completes or, when it fails (an allocation, a
// copy of a key or a value), leaves the map's contents as they were; the
// path it had made its own by then stays its own.
//
// A leaf that is the whole map starts small and doubles as it fills, so that
// short maps do not pay for a whole leaf; a leaf that runs down to a quarter
// of its room is given a smaller one. Branches hold no keys: a child's first
// key is read from the leftmost leaf below it, so that copying a branch on
// the way to a leaf copies pointers only. A leaf or branch that runs empty
// leaves the tree; nodes are not merged otherwise.
//
// Counts are plain integers: a map and its snapshots live on the thread that
// works on their model, and no lock guards them (as for the model's data).

#include "values/chunked/SharedNodes.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace qd::zero {

template <class K, class T>
class ChunkedMap {
public:
    using key_type = K;
    using mapped_type = T;
    using value_type = std::pair<K, T>;
    using size_type = std::size_t;
    class const_iterator;
    using iterator = const_iterator;

    // Entries per leaf and children per branch. An insertion moves the later
    // entries of its leaf, so leaves are kept short; a snapshot's copy on the
    // next write costs at most one leaf.
    static constexpr unsigned Fanout = 16;

    ChunkedMap() noexcept = default;
    ChunkedMap(ChunkedMap const& other) noexcept : m_root(other.m_root), m_depth(other.m_depth), m_size(other.m_size)
    {
        internal::share(m_root);
    }
    ChunkedMap(ChunkedMap&& other) noexcept { swap(other); }
    ChunkedMap& operator=(ChunkedMap other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ChunkedMap() { release(m_root, m_depth); }

    void swap(ChunkedMap& other) noexcept
    {
        std::swap(m_root, other.m_root);
        std::swap(m_depth, other.m_depth);
        std::swap(m_size, other.m_size);
    }
    void clear() noexcept { ChunkedMap().swap(*this); }

    size_type size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }

    const_iterator begin() const noexcept
    {
        return m_root ? const_iterator(this, leftmostLeaf(m_root, m_depth), 0) : end();
    }
    const_iterator end() const noexcept { return const_iterator(this, nullptr, 0); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    // The entry under `key`, or the end.
    const_iterator find(K const& key) const
    {
        if (!m_root) {
            return end();
        }
        Leaf const* const leaf = leafFor(key);
        unsigned const at = positionIn(leaf, key);
        return at < leaf->count && !before(key, leaf->values()[at]->first) ? const_iterator(this, leaf, at) : end();
    }
    // The first entry whose key is not before `key` (lower_bound), or after
    // it (upper_bound); the end when there is none.
    const_iterator lower_bound(K const& key) const { return bound(key, false); }
    const_iterator upper_bound(K const& key) const { return bound(key, true); }

    // Stores `value` under `key` when the key is free; answers whether it did.
    bool insert(K key, T value) { return store(std::move(key), std::move(value), false); }
    // Stores `value` under `key`, in place of the value the key held.
    void insertOrAssign(K key, T value) { store(std::move(key), std::move(value), true); }

    // Removes the entry under `key`; answers whether there was one.
    bool erase(K const& key)
    {
        if (!m_root) {
            return false;
        }
        Path path;
        Leaf const* const present = pathTo(key, path);
        unsigned const at = positionIn(present, key);
        if (at == present->count || before(key, present->values()[at]->first)) {
            return false;
        }
        removeAt(path, writablePath(path, 0), at);
        return true;
    }
    // Removes the entry at `position`, one of this map's, and answers the
    // entry after it. The end holds nothing to remove and is refused.
    // (Defined below the iterator, which it takes by value.)
    const_iterator erase(const_iterator position);

    // Whether two maps share their tree (a copy not written to since).
    bool sharesContentsWith(ChunkedMap const& other) const noexcept { return m_root && m_root == other.m_root; }

    friend bool operator==(ChunkedMap const& a, ChunkedMap const& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    // The first leaf of a map, which doubles until it holds Fanout entries.
    static constexpr unsigned firstCapacity = 4;
    // A level is added above a full root only. A node splits into halves,
    // and splits again only after Fanout / 2 more of its children did (a
    // leaf: after as many insertions), so a map of depth d has seen at least
    // (Fanout / 2)^d insertions: this many levels take more than 2^64.
    static constexpr unsigned maxDepth = 64 / (std::bit_width(Fanout / 2) - 1) + 1;

    using Node = internal::SharedNode;

    // An entry and the number of leaves that hold it.
    struct Entry {
        std::size_t refs;
        value_type pair;
    };
    // A leaf's hold on one entry: a copy shares the entry, the last holder to
    // go frees it. Moving hands the hold over; a moved-from slot holds
    // nothing, and moving into a slot swaps, so that what a slot held goes
    // with the slot it ends up in (as removeAt relies on).
    class Slot {
    public:
        // A new entry of its own; a failure frees what it allocated.
        static Slot make(K&& key, T&& value) { return Slot(new Entry{1, value_type(std::move(key), std::move(value))}); }

        Slot(Slot const& other) noexcept : m_entry(other.m_entry) { ++m_entry->refs; }
        Slot(Slot&& other) noexcept : m_entry(std::exchange(other.m_entry, nullptr)) {}
        Slot& operator=(Slot&& other) noexcept
        {
            std::swap(m_entry, other.m_entry);
            return *this;
        }
        Slot& operator=(Slot const&) = delete;
        ~Slot()
        {
            if (m_entry && --m_entry->refs == 0) {
                delete m_entry;
            }
        }

        value_type const& operator*() const noexcept { return m_entry->pair; }
        value_type const* operator->() const noexcept { return &m_entry->pair; }
        // Whether another leaf holds the entry too, which then must not change.
        bool isShared() const noexcept { return m_entry->refs > 1; }
        // The value, of an entry this slot alone holds.
        T& value() noexcept { return m_entry->pair.second; }

    private:
        explicit Slot(Entry* entry) noexcept : m_entry(entry) {}
        Entry* m_entry;
    };
    // The entries of a leaf are in key order.
    using Leaf = internal::ValueNode<Slot>;
    // Every key below child i comes before every key below child i + 1.
    using Branch = internal::BranchNode<Fanout>;
    // The way from the root to a leaf: the branch at each level and the
    // child taken there.
    struct Step {
        Branch* branch;
        unsigned child;
    };
    struct Path {
        Step steps[maxDepth];
    };

    static bool before(K const& a, K const& b)
    {
        if constexpr (std::is_same_v<K, std::u16string>) {
            // The order of std::less<std::u16string> (code units compared as
            // unsigned, a prefix first), written out so that it inlines: a
            // search compares short keys many times over.
            std::size_t const common = std::min(a.size(), b.size());
            char16_t const* const x = a.data();
            char16_t const* const y = b.data();
            for (std::size_t i = 0; i < common; ++i) {
                if (x[i] != y[i]) {
                    return x[i] < y[i];
                }
            }
            return a.size() < b.size();
        } else {
            return std::less<K>()(a, b);
        }
    }

    // ---- nodes ---------------------------------------------------------------

    // `depth` is the number of branch levels at and below `node`.
    static void release(Node* node, unsigned depth) noexcept { internal::releaseTree<Leaf, Branch>(node, depth); }

    // `slot`'s branch as one this map alone holds, copied when shared. A
    // failed copy leaves `slot` as it was.
    static Branch* writableBranch(Node*& slot)
    {
        auto* const branch = static_cast<Branch*>(slot);
        if (branch->refs == 1) {
            return branch;
        }
        Branch* const copy = Branch::copyOf(*branch);
        --branch->refs; // still held by the others
        slot = copy;
        return copy;
    }
    // `slot`'s leaf as one this map alone holds, with room for at least
    // `room` entries: copied when shared, moved to a bigger one when short of
    // room. A failure leaves `slot` as it was.
    static Leaf* writableLeaf(Node*& slot, unsigned room)
    {
        auto* const leaf = static_cast<Leaf*>(slot);
        if (leaf->refs == 1 && leaf->capacity >= room) {
            return leaf;
        }
        unsigned capacity = leaf->capacity;
        while (capacity < room) {
            capacity *= 2;
        }
        Leaf* const copy = Leaf::from(leaf, capacity);
        release(leaf, 0);
        slot = copy;
        return copy;
    }

    // ---- finding -----------------------------------------------------------

    static Leaf const* leftmostLeaf(Node const* node, unsigned depth) noexcept
    {
        for (; depth > 0; --depth) {
            node = static_cast<Branch const*>(node)->children[0];
        }
        return static_cast<Leaf const*>(node);
    }
    static K const& firstKey(Node const* node, unsigned depth) noexcept
    {
        return leftmostLeaf(node, depth)->values()[0]->first;
    }
    // The child of `branch` (`depth` levels above the leaves) below which
    // `key` is or belongs: the last one whose first key is not after it, or
    // the first.
    static unsigned childFor(Branch const* branch, unsigned depth, K const& key)
    {
        unsigned low = 1;
        unsigned high = branch->count;
        while (low < high) {
            unsigned const middle = (low + high) / 2;
            if (before(key, firstKey(branch->children[middle], depth - 1))) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low - 1;
    }
    // The position of the first entry of `leaf` whose key is not before `key`.
    static unsigned positionIn(Leaf const* leaf, K const& key)
    {
        Slot const* const values = leaf->count != 0 ? leaf->values() : nullptr;
        return static_cast<unsigned>(
            std::partition_point(values, values + leaf->count, [&](Slot const& e) { return before(e->first, key); }) -
            values);
    }
    Leaf const* leafFor(K const& key) const
    {
        Node const* node = m_root;
        for (unsigned depth = m_depth; depth > 0; --depth) {
            auto const* const branch = static_cast<Branch const*>(node);
            node = branch->children[childFor(branch, depth, key)];
        }
        return static_cast<Leaf const*>(node);
    }
    // The leaf after `leaf` in key order, or null.
    Leaf const* leafAfter(Leaf const* leaf) const
    {
        K const& last = leaf->values()[leaf->count - 1]->first;
        Node const* node = m_root;
        Node const* next = nullptr;
        unsigned nextDepth = 0;
        for (unsigned depth = m_depth; depth > 0; --depth) {
            auto const* const branch = static_cast<Branch const*>(node);
            unsigned const child = childFor(branch, depth, last);
            if (child + 1 < branch->count) {
                next = branch->children[child + 1];
                nextDepth = depth - 1;
            }
            node = branch->children[child];
        }
        return next ? leftmostLeaf(next, nextDepth) : nullptr;
    }
    const_iterator bound(K const& key, bool after) const
    {
        if (!m_root) {
            return end();
        }
        Leaf const* const leaf = leafFor(key);
        unsigned at = positionIn(leaf, key);
        if (after && at < leaf->count && !before(key, leaf->values()[at]->first)) {
            ++at;
        }
        if (at < leaf->count) {
            return const_iterator(this, leaf, at);
        }
        Leaf const* const next = leafAfter(leaf);
        return next ? const_iterator(this, next, 0) : end();
    }

    // The leaf where `key` is or belongs, with the way to it recorded in `path`.
    Leaf const* pathTo(K const& key, Path& path)
    {
        Node* node = m_root;
        for (unsigned depth = m_depth, level = 0; depth > 0; --depth, ++level) {
            auto* const branch = static_cast<Branch*>(node);
            unsigned const child = childFor(branch, depth, key);
            path.steps[level] = {branch, child};
            node = branch->children[child];
        }
        return static_cast<Leaf const*>(node);
    }
    // The leaf at the end of `path`, with the whole way to it made this map's
    // own (`path` then names the branches written to); the leaf has room for
    // `extra` more entries unless it is full at Fanout. Copies keep every
    // position, so the steps stay as they were found. A failure leaves the
    // contents as they were (a path copied before it is the same contents).
    Leaf* writablePath(Path& path, unsigned extra)
    {
        Node** slot = &m_root;
        for (unsigned level = 0; level < m_depth; ++level) {
            Branch* const branch = writableBranch(*slot);
            path.steps[level].branch = branch;
            slot = &branch->children[path.steps[level].child];
        }
        auto const* const leaf = static_cast<Leaf const*>(*slot);
        return writableLeaf(*slot, std::min(leaf->count + extra, Fanout));
    }

    // ---- storing -----------------------------------------------------------

    bool store(K&& key, T&& value, bool assign)
    {
        if (!m_root) {
            Slot entry = Slot::make(std::move(key), std::move(value));
            Leaf* const leaf = Leaf::make(firstCapacity);
            std::construct_at(leaf->slots(), std::move(entry));
            leaf->count = 1;
            m_root = leaf;
            m_depth = 0;
            m_size = 1;
            return true;
        }
        Path path;
        Leaf const* const present = pathTo(key, path);
        unsigned const at = positionIn(present, key);
        if (at < present->count && !before(key, present->values()[at]->first)) {
            if (!assign) {
                return false;
            }
            // An entry a copy shares keeps its value for the copy; the key
            // given is the one stored, so the new entry copies nothing.
            Slot& slot = writablePath(path, 0)->values()[at];
            if (slot.isShared()) {
                slot = Slot::make(std::move(key), std::move(value));
            } else {
                slot.value() = std::move(value);
            }
            return true;
        }
        // Everything that can fail comes first: the entry, the path made this
        // map's own, and every node a split will need.
        Slot entry = Slot::make(std::move(key), std::move(value));
        Leaf* const leaf = writablePath(path, 1);
        if (leaf->count < leaf->capacity) {
            insertInto(leaf, at, std::move(entry));
            ++m_size;
            return true;
        }
        Spares spares;
        spares.leaf = Leaf::make(Fanout);
        unsigned level = m_depth;
        while (level > 0 && path.steps[level - 1].branch->count == Fanout) {
            --level;
        }
        unsigned const splits = m_depth - level; // full branches above the leaf
        if (splits == m_depth && m_depth + 1 >= maxDepth) {
            throw std::length_error("ChunkedMap: the map is too deep");
        }
        for (unsigned i = 0; i < splits + (level == 0 ? 1 : 0); ++i) {
            spares.branches[spares.branchCount++] = new Branch;
        }
        // From here on nothing fails.
        Node* sibling = splitLeaf(leaf, at, std::move(entry), spares.takeLeaf());
        for (unsigned depth = m_depth; depth > 0; --depth) {
            Step const& step = path.steps[depth - 1];
            sibling = addChild(step.branch, step.child + 1, sibling, spares);
            if (!sibling) {
                break;
            }
        }
        if (sibling) {
            Branch* const root = spares.takeBranch();
            root->children[0] = m_root;
            root->children[1] = sibling;
            root->count = 2;
            m_root = root;
            ++m_depth;
        }
        ++m_size;
        return true;
    }

    // Nodes allocated before a split; those not used are freed.
    struct Spares {
        Leaf* leaf = nullptr;
        Branch* branches[maxDepth] = {};
        unsigned branchCount = 0;

        Spares() = default;
        Spares(Spares const&) = delete;
        Spares& operator=(Spares const&) = delete;
        ~Spares()
        {
            if (leaf) {
                Leaf::destroy(leaf);
            }
            for (unsigned i = 0; i < branchCount; ++i) {
                delete branches[i];
            }
        }
        Leaf* takeLeaf() noexcept { return std::exchange(leaf, nullptr); }
        Branch* takeBranch() noexcept { return branches[--branchCount]; }
    };

    // `entry` goes in at `at`; the leaf has room for it.
    static void insertInto(Leaf* leaf, unsigned at, Slot&& entry) noexcept
    {
        unsigned const count = leaf->count;
        if (at == count) {
            std::construct_at(leaf->slots() + count, std::move(entry));
        } else {
            Slot* const values = leaf->values();
            std::construct_at(leaf->slots() + count, std::move(values[count - 1]));
            std::move_backward(values + at, values + count - 1, values + count);
            values[at] = std::move(entry);
        }
        ++leaf->count;
    }
    // A full leaf gives its upper half to `right`, and `entry` goes in at
    // `at` (counted in the whole leaf) on its side; answers `right`.
    static Node* splitLeaf(Leaf* leaf, unsigned at, Slot&& entry, Leaf* right) noexcept
    {
        unsigned constexpr half = Fanout / 2;
        std::uninitialized_move_n(leaf->values() + half, Fanout - half, right->slots());
        std::destroy_n(leaf->values() + half, Fanout - half);
        right->count = Fanout - half;
        leaf->count = half;
        if (at <= half) {
            insertInto(leaf, at, std::move(entry));
        } else {
            insertInto(right, at - half, std::move(entry));
        }
        return right;
    }
    // `child` goes in at `at`; a full branch first gives its upper half to a
    // spare one, which is answered (null when the branch had room).
    static Node* addChild(Branch* branch, unsigned at, Node* child, Spares& spares) noexcept
    {
        auto const place = [](Branch* into, unsigned position, Node* node) {
            std::move_backward(into->children + position, into->children + into->count,
                               into->children + into->count + 1);
            into->children[position] = node;
            ++into->count;
        };
        if (branch->count < Fanout) {
            place(branch, at, child);
            return nullptr;
        }
        unsigned constexpr half = Fanout / 2;
        Branch* const right = spares.takeBranch();
        std::copy_n(branch->children + half, Fanout - half, right->children);
        right->count = Fanout - half;
        branch->count = half;
        if (at <= half) {
            place(branch, at, child);
        } else {
            place(right, at - half, child);
        }
        return right;
    }

    // ---- removing ----------------------------------------------------------

    // The entry at `at` of `leaf`, at the end of `path`, leaves; a leaf or
    // branch left empty leaves its parent, and a root with one child gives
    // way to it. The path is this map's own.
    void removeAt(Path const& path, Leaf* leaf, unsigned at) noexcept
    {
        Slot* const values = leaf->values();
        std::move(values + at + 1, values + leaf->count, values + at);
        std::destroy_at(values + leaf->count - 1);
        --leaf->count;
        --m_size;
        if (leaf->count != 0) {
            shrink(leaf, m_depth == 0 ? &m_root : &path.steps[m_depth - 1].branch->children[path.steps[m_depth - 1].child]);
            return;
        }
        release(leaf, 0);
        unsigned depth = m_depth;
        for (; depth > 0; --depth) {
            Step const& step = path.steps[depth - 1];
            Branch* const branch = step.branch;
            std::move(branch->children + step.child + 1, branch->children + branch->count,
                      branch->children + step.child);
            if (--branch->count != 0) {
                break;
            }
            delete branch;
        }
        if (depth == 0) {
            m_root = nullptr;
            m_depth = 0;
            return;
        }
        while (m_depth > 0 && m_root->count == 1) {
            auto* const root = static_cast<Branch*>(m_root);
            m_root = root->children[0];
            delete root;
            --m_depth;
        }
    }
    // A leaf down to a quarter of its room moves to one of half the room,
    // when one can be had; else it stays as it is.
    static void shrink(Leaf* leaf, Node** slot) noexcept
    {
        if (leaf->capacity <= firstCapacity || leaf->count > leaf->capacity / 4) {
            return;
        }
        Leaf* const smaller = Leaf::tryMake(leaf->capacity / 2);
        if (!smaller) {
            return;
        }
        std::uninitialized_move_n(leaf->values(), leaf->count, smaller->slots());
        smaller->count = leaf->count;
        Leaf::destroy(leaf);
        *slot = smaller;
    }

    Node* m_root = nullptr;
    unsigned m_depth = 0; // branch levels above the leaves
    size_type m_size = 0;
};

// Reads a leaf as an array; a step past a leaf's last entry finds the next
// leaf from the root.
template <class K, class T>
class ChunkedMap<K, T>::const_iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ChunkedMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = value_type const*;
    using reference = value_type const&;

    const_iterator() noexcept = default;

    reference operator*() const noexcept { return *m_leaf->values()[m_index]; }
    pointer operator->() const noexcept { return m_leaf->values()[m_index].operator->(); }

    const_iterator& operator++()
    {
        if (++m_index == m_leaf->count) {
            m_leaf = m_map->leafAfter(m_leaf);
            m_index = 0;
        }
        return *this;
    }
    const_iterator operator++(int)
    {
        const_iterator const was = *this;
        ++*this;
        return was;
    }

    friend bool operator==(const_iterator const& a, const_iterator const& b) noexcept
    {
        return a.m_leaf == b.m_leaf && a.m_index == b.m_index;
    }

private:
    friend class ChunkedMap;
    const_iterator(ChunkedMap const* map, Leaf const* leaf, unsigned index) noexcept
        : m_map(map), m_leaf(leaf), m_index(index)
    {
    }

    ChunkedMap const* m_map = nullptr;
    Leaf const* m_leaf = nullptr; // null at the end
    unsigned m_index = 0;
};

template <class K, class T>
auto ChunkedMap<K, T>::erase(const_iterator position) -> const_iterator
{
    if (position == end()) {
        throw std::out_of_range("ChunkedMap::erase: the position is the end");
    }
    K const key = position->first;
    erase(key);
    return lower_bound(key);
}

} // namespace qd::zero
