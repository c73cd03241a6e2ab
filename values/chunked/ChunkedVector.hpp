#pragma once
// A list whose copies share their contents. The values sit in chunks of
// `ChunkSize` below a tree of branch nodes of as many children; a copy shares
// the whole tree, and an edit copies only the nodes on the path to the chunk
// it touches (copy on write). Change storage snapshots a collection on its
// first change in every transaction level, so with this container a snapshot
// costs a few pointers however long the list is, and the edit after it costs
// one path, not the whole list.
//
//     ChunkedVector<int> live;
//     live.push_back(1);
//     ChunkedVector<int> snapshot = live; // shares everything
//     live.set(0, 2);                     // copies one path; the snapshot still reads 1
//
// Reads are const and never copy. Writes go through named operations (`set`,
// `exchange`, `mutableAt`); there is no writable operator[], so a read can
// never unshare a chunk by accident. Positions run from 0 to size(); an
// insertion or erasure before the end moves the later values, as in a vector.
//
// Counts are plain integers: a list and its snapshots live on the thread that
// works on their model, and no lock guards them (as for the model's data).

#include "qd/zero/collections/IndexedPosition.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qd::zero {

template <class T>
class ChunkedVector {
    static constexpr unsigned ChunkBits = 5;

public:
    static constexpr std::size_t ChunkSize = std::size_t(1) << ChunkBits;

    using value_type = T;
    using size_type = std::size_t;
    class const_iterator;

    ChunkedVector() noexcept = default;
    ChunkedVector(std::initializer_list<T> values) : ChunkedVector(values.begin(), values.end()) {}
    template <std::input_iterator It>
    ChunkedVector(It first, It last)
    {
        for (; first != last; ++first) {
            push_back(*first);
        }
    }
    ChunkedVector(ChunkedVector const& other) noexcept
        : m_root(other.m_root), m_depth(other.m_depth), m_size(other.m_size)
    {
        share(m_root);
    }
    ChunkedVector(ChunkedVector&& other) noexcept { swap(other); }
    ChunkedVector& operator=(ChunkedVector other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ChunkedVector() { release(m_root, m_depth); }

    // Chunks are made with room for all their values, so there is nothing to
    // reserve ahead; kept so that code written for a vector reads the same.
    void reserve(size_type /*count*/) const noexcept {}

    void swap(ChunkedVector& other) noexcept
    {
        std::swap(m_root, other.m_root);
        std::swap(m_depth, other.m_depth);
        std::swap(m_size, other.m_size);
    }

    size_type size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }

    // Unchecked, as a vector's: `index` must be below size().
    T const& operator[](size_type index) const noexcept { return chunkOf(index)->values[index & lowMask]; }
    T const& at(size_type index) const
    {
        check(index, "ChunkedVector::at");
        return (*this)[index];
    }
    T const& front() const noexcept { return (*this)[0]; }
    T const& back() const noexcept { return (*this)[m_size - 1]; }

    const_iterator begin() const noexcept { return const_iterator(this, 0); }
    const_iterator end() const noexcept { return const_iterator(this, m_size); }

    // The value at `index`, writable; its chunk and path are unshared first.
    // The reference stays valid until the next change of the list.
    T& mutableAt(size_type index)
    {
        check(index, "ChunkedVector::mutableAt");
        return writableChunk(index)->values[index & lowMask];
    }
    void set(size_type index, T value) { mutableAt(index) = std::move(value); }
    // Stores `value` at `index` and answers what was there.
    T exchange(size_type index, T value) { return std::exchange(mutableAt(index), std::move(value)); }

    void push_back(T value)
    {
        if (m_size == capacity()) {
            grow();
        }
        Chunk* const chunk = writableChunk(m_size, true);
        chunk->values.push_back(std::move(value));
        ++m_size;
    }

    void pop_back()
    {
        if (m_size == 0) {
            throw std::out_of_range("ChunkedVector::pop_back: the list is empty");
        }
        Chunk* const chunk = writableChunk(m_size - 1);
        chunk->values.pop_back();
        --m_size;
        if (chunk->values.empty()) {
            dropEmptyChunk();
        }
    }

    // Inserts before `index` (size() appends). The later values move up one
    // place; a failure part-way leaves the list as it was.
    void insert(size_type index, T value)
    {
        if (index > m_size) {
            throw std::out_of_range("ChunkedVector::insert: the position is past the end");
        }
        ChunkedVector result = *this;
        std::vector<T> later = result.takeFrom(index);
        result.push_back(std::move(value));
        result.append(later);
        swap(result);
    }

    // Removes the values in [first, last); a failure part-way leaves the list as it was.
    void erase(size_type first, size_type last)
    {
        if (first > last || last > m_size) {
            throw std::out_of_range("ChunkedVector::erase: the range is not within the list");
        }
        if (first == last) {
            return;
        }
        ChunkedVector result = *this;
        std::vector<T> later = result.takeFrom(last);
        while (result.m_size > first) {
            result.pop_back();
        }
        result.append(later);
        swap(result);
    }
    void erase(size_type index) { erase(index, index + 1); }

    void clear() noexcept { ChunkedVector().swap(*this); }

    // The position of the value that `slot` points at, when it is one of this
    // list's own values.
    std::optional<size_type> indexOfSlot(T const* slot) const noexcept
    {
        std::less<T const*> const before;
        for (size_type start = 0; start < m_size; start += ChunkSize) {
            std::vector<T> const& values = chunkOf(start)->values;
            if (!before(slot, values.data()) && before(slot, values.data() + values.size())) {
                return start + static_cast<size_type>(slot - values.data());
            }
        }
        return std::nullopt;
    }

    // Whether two lists share their chunks (a copy not written to since).
    bool sharesContentsWith(ChunkedVector const& other) const noexcept
    {
        return m_root && m_root == other.m_root;
    }

    friend bool operator==(ChunkedVector const& a, ChunkedVector const& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    // The same values in the same order as a vector.
    friend bool operator==(ChunkedVector const& a, std::vector<T> const& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    static constexpr size_type lowMask = ChunkSize - 1;

    struct Node {
        std::size_t refs = 1;
    };
    struct Chunk : Node {
        std::vector<T> values;
    };
    struct Branch : Node {
        std::vector<Node*> children;
    };

    // Shared nodes are counted; a node reached with a count above one is
    // copied before it is written to.
    static void share(Node* node) noexcept
    {
        if (node) {
            ++node->refs;
        }
    }
    // `depth` is the number of branch levels at and below `node`.
    static void release(Node* node, unsigned depth) noexcept
    {
        if (!node || --node->refs != 0) {
            return;
        }
        if (depth == 0) {
            delete static_cast<Chunk*>(node);
            return;
        }
        auto* const branch = static_cast<Branch*>(node);
        for (Node* child : branch->children) {
            release(child, depth - 1);
        }
        delete branch;
    }
    // `slot` as a node this list alone holds, copied when shared. A failed
    // copy leaves `slot` as it was.
    static Node* unshare(Node*& slot, unsigned depth)
    {
        if (slot->refs == 1) {
            return slot;
        }
        Node* copy;
        if (depth == 0) {
            std::unique_ptr<Chunk> chunk = newChunk();
            chunk->values = static_cast<Chunk const*>(slot)->values;
            copy = chunk.release();
        } else {
            std::unique_ptr<Branch> branch = newBranch();
            branch->children = static_cast<Branch const*>(slot)->children;
            for (Node* child : branch->children) {
                share(child);
            }
            copy = branch.release();
        }
        --slot->refs; // still held by the others
        slot = copy;
        return copy;
    }

    // Made with room for all their entries, so that adding one never allocates.
    static std::unique_ptr<Chunk> newChunk()
    {
        auto chunk = std::make_unique<Chunk>();
        chunk->values.reserve(ChunkSize);
        return chunk;
    }
    static std::unique_ptr<Branch> newBranch()
    {
        auto branch = std::make_unique<Branch>();
        branch->children.reserve(ChunkSize);
        return branch;
    }
    static Node* newNode(unsigned depth)
    {
        return depth == 0 ? static_cast<Node*>(newChunk().release()) : newBranch().release();
    }

    static unsigned childIndex(size_type index, unsigned level) noexcept
    {
        return static_cast<unsigned>((index >> (ChunkBits * level)) & lowMask);
    }

    size_type capacity() const noexcept { return m_root ? ChunkSize << (ChunkBits * m_depth) : 0; }

    void check(size_type index, char const* operation) const
    {
        if (index >= m_size) {
            throw std::out_of_range(std::string(operation) + ": the position is past the end");
        }
    }

    Chunk const* chunkOf(size_type index) const noexcept
    {
        Node const* node = m_root;
        for (unsigned level = m_depth; level > 0; --level) {
            node = static_cast<Branch const*>(node)->children[childIndex(index, level)];
        }
        return static_cast<Chunk const*>(node);
    }

    // The chunk that holds (or, when `appending`, will hold) `index`, with its
    // whole path unshared; missing nodes on an append are created. A failed
    // allocation leaves the contents as they were.
    Chunk* writableChunk(size_type index, bool appending = false)
    {
        if (!m_root) {
            m_root = newNode(m_depth);
        }
        Node** slot = &m_root;
        for (unsigned level = m_depth;; --level) {
            Node* const node = unshare(*slot, level);
            if (level == 0) {
                return static_cast<Chunk*>(node);
            }
            auto* const branch = static_cast<Branch*>(node);
            unsigned const child = childIndex(index, level);
            if (appending && child == branch->children.size()) {
                branch->children.push_back(newNode(level - 1)); // room was reserved
            }
            slot = &branch->children[child];
        }
    }

    // A full tree gets a new root above it.
    void grow()
    {
        if (!m_root) {
            return; // the first append makes the first chunk
        }
        std::unique_ptr<Branch> root = newBranch();
        root->children.push_back(m_root);
        m_root = root.release();
        ++m_depth;
    }

    // After the last chunk ran empty: it goes with every branch it leaves
    // empty, and a root with a single child gives way to that child.
    void dropEmptyChunk() noexcept
    {
        if (m_size == 0) {
            release(m_root, m_depth);
            m_root = nullptr;
            m_depth = 0;
            return;
        }
        dropLast(m_root, m_depth);
        while (m_depth > 0 && static_cast<Branch*>(m_root)->children.size() == 1) {
            auto* const root = static_cast<Branch*>(m_root);
            m_root = root->children.front();
            root->children.clear();
            delete root;
            --m_depth;
        }
    }
    // Removes the last, empty chunk below `node` (unshared along the path);
    // answers whether `node` is left empty itself.
    static bool dropLast(Node* node, unsigned depth) noexcept
    {
        if (depth == 0) {
            return static_cast<Chunk*>(node)->values.empty();
        }
        auto* const branch = static_cast<Branch*>(node);
        if (dropLast(branch->children.back(), depth - 1)) {
            release(branch->children.back(), depth - 1);
            branch->children.pop_back();
        }
        return branch->children.empty();
    }

    void append(std::vector<T>& values)
    {
        for (T& each : values) {
            push_back(std::move(each));
        }
    }

    // Removes the values from `index` to the end and hands them back in order.
    std::vector<T> takeFrom(size_type index)
    {
        std::vector<T> taken;
        taken.reserve(m_size - index);
        for (size_type at = index; at < m_size; ++at) {
            taken.push_back((*this)[at]);
        }
        while (m_size > index) {
            pop_back();
        }
        return taken;
    }

    Node* m_root = nullptr;
    unsigned m_depth = 0; // branch levels above the chunks
    size_type m_size = 0;
};

// Reads the list chunk by chunk: a step within a chunk costs no descent.
template <class T>
class ChunkedVector<T>::const_iterator : public internal::IndexedPosition<const_iterator, T> {
    using Position = internal::IndexedPosition<const_iterator, T>;

public:
    using typename Position::difference_type;
    using typename Position::pointer;
    using typename Position::reference;

    const_iterator() noexcept = default;
    const_iterator(ChunkedVector const* list, size_type index) noexcept : Position(index), m_list(list) {}

    reference operator*() const noexcept
    {
        size_type const index = this->index();
        size_type const start = index & ~lowMask;
        if (!m_chunk || m_chunkStart != start) {
            m_chunk = m_list->chunkOf(index);
            m_chunkStart = start;
        }
        return m_chunk->values[index & lowMask];
    }
    pointer operator->() const noexcept { return &**this; }
    reference operator[](difference_type offset) const noexcept { return *(*this + offset); }

    friend bool operator==(const_iterator const& a, const_iterator const& b) noexcept
    {
        return a.index() == b.index();
    }

private:
    ChunkedVector const* m_list = nullptr;
    mutable Chunk const* m_chunk = nullptr;
    mutable size_type m_chunkStart = 0;
};

} // namespace qd::zero
