#pragma once
// A list whose copies share their contents. The values sit in chunks of
// `ChunkSize` below a tree of branch nodes of as many children; a copy shares
// the whole tree, and an edit copies only what it writes to that a copy still
// shares (copy on write): `set`, `push_back` and `pop_back` the nodes on the
// path to the one chunk they touch, `insert` and `erase` every chunk from the
// edited position to the end, with their paths, as the later values move.
// Change storage snapshots a collection on its first change in every
// transaction level, so with this container a snapshot costs a few pointers
// however long the list is, and the edit after it costs one path (the tail
// from the edited position, for an insertion or erasure), not the whole list.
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
// Chunks and branches hold their entries inline, so a read descends one load
// per level. Scans (`find`, `findIf`, `forEachChunk`) walk the chunks in
// order and read each as an array, without a descent per value. A list that
// fits one chunk starts with a small one that doubles as it fills, so short
// lists do not pay for a whole chunk.
//
// Counts are plain integers: a list and its snapshots live on the thread that
// works on their model, and no lock guards them (as for the model's data).

#include "qd/zero/collections/IndexedPosition.hpp"
#include "values/chunked/SharedNodes.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qd::zero {

template <class T>
class ChunkedVector {
    static constexpr unsigned ChunkBits = 5;

    // Values are moved within the list's own chunks while they shift; a move
    // that could fail part-way would leave neither the old nor the new order.
    static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>,
                  "ChunkedVector moves its values in place and needs moves that cannot fail");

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
        internal::share(m_root);
    }
    ChunkedVector(ChunkedVector&& other) noexcept { swap(other); }
    ChunkedVector& operator=(ChunkedVector other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ChunkedVector() { release(m_root, m_depth); }

    // Chunks grow on their own; kept so that code written for a vector reads the same.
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
    T const& operator[](size_type index) const noexcept { return chunkOf(index)->values()[index & lowMask]; }
    T const& at(size_type index) const
    {
        check(index, "ChunkedVector::at");
        return (*this)[index];
    }
    T const& front() const noexcept { return (*this)[0]; }
    T const& back() const noexcept { return (*this)[m_size - 1]; }

    const_iterator begin() const noexcept { return const_iterator(this, 0); }
    const_iterator end() const noexcept { return const_iterator(this, m_size); }

    // f(T const* values, size_type count, size_type start) for each chunk
    // from the one that holds `from`, in order; `values` are the chunk's
    // first `count` values, the first of them at position `start` (the first
    // chunk is cut at `from`). A false answer from f stops the walk; the
    // answer is whether the walk ran to the end. The list must not change
    // while it is walked.
    template <class F>
    bool forEachChunk(F&& f, size_type from = 0) const
    {
        if (from >= m_size) {
            return true;
        }
        if (m_depth == 0) {
            return visitChunk(static_cast<Chunk const*>(m_root), 0, from, f);
        }
        if (m_depth == 1) {
            return visitChunks(static_cast<Branch const*>(m_root), 0, from, f);
        }
        return visitDeep(m_root, m_depth, 0, from, f);
    }

    // The position of the first value from `from` on for which pred answers
    // true, or size(). Each chunk is searched as an array, with one test and
    // branch per value and no descent.
    template <class Pred>
    size_type findIf(Pred&& pred, size_type from = 0) const
    {
        size_type found = m_size;
        forEachChunk(
            [&](T const* values, size_type count, size_type start) {
                size_type const at = searchArray(values, count, pred);
                if (at == count) {
                    return true;
                }
                found = start + at;
                return false;
            },
            from);
        return found;
    }

    // The position of the first value equal to `value`, or size().
    size_type find(T const& value) const
    {
        return findIf([&](T const& each) { return each == value; });
    }

    // The value at `index`, writable; its chunk and path are unshared first.
    // The reference stays valid until the next change of the list.
    T& mutableAt(size_type index)
    {
        check(index, "ChunkedVector::mutableAt");
        return writableChunk(index)->values()[index & lowMask];
    }
    void set(size_type index, T value) { mutableAt(index) = std::move(value); }
    // Stores `value` at `index` and answers what was there.
    T exchange(size_type index, T value) { return std::exchange(mutableAt(index), std::move(value)); }

    void push_back(T value)
    {
        Chunk* const chunk = roomAtEnd();
        std::construct_at(chunk->slots() + chunk->count, std::move(value));
        ++chunk->count;
        ++m_size;
    }

    void pop_back()
    {
        if (m_size == 0) {
            throw std::out_of_range("ChunkedVector::pop_back: the list is empty");
        }
        Chunk* const chunk = writableChunk(m_size - 1);
        std::destroy_at(chunk->values() + --chunk->count);
        --m_size;
        if (chunk->count == 0) {
            dropEmptyChunk();
        }
    }

    // Inserts before `index` (size() appends). The later values move up one
    // place, in the list's own chunks: only the chunks from `index` on that a
    // copy still shares are copied first. A failure leaves the list as it was.
    void insert(size_type index, T value)
    {
        if (index > m_size) {
            throw std::out_of_range("ChunkedVector::insert: the position is past the end");
        }
        if (index == m_size) {
            push_back(std::move(value));
            return;
        }
        // Everything that can fail comes first: the chunks from `index` on
        // made this list's own, and room for one more value at the end.
        unshareFrom(index);
        roomAtEnd();
        // The values from `index` on move up one place, chunk by chunk: each
        // chunk takes in the value carried from the one before it and hands
        // on its last. Only the last chunk has room; it keeps its last value.
        T carried = std::move(value);
        size_type start = index & ~lowMask;
        for (size_type offset = index & lowMask;; offset = 0, start += ChunkSize) {
            Chunk* const chunk = ownChunk(start);
            size_type const count = chunk->count;
            if (offset == count) {
                // The chunk that roomAtEnd added, still empty: the carried
                // value is its first.
                std::construct_at(chunk->slots() + count, std::move(carried));
                ++chunk->count;
                break;
            }
            T* const values = chunk->values();
            if (count < chunk->capacity) {
                std::construct_at(chunk->slots() + count, std::move(values[count - 1]));
                std::move_backward(values + offset, values + count - 1, values + count);
                values[offset] = std::move(carried);
                ++chunk->count;
                break;
            }
            T handedOn = std::move(values[count - 1]);
            std::move_backward(values + offset, values + count - 1, values + count);
            values[offset] = std::move(carried);
            carried = std::move(handedOn);
        }
        ++m_size;
    }

    // Removes the values in [first, last); the later values move down in the
    // list's own chunks, as for `insert`. A failure leaves the list as it was.
    void erase(size_type first, size_type last)
    {
        if (first > last || last > m_size) {
            throw std::out_of_range("ChunkedVector::erase: the range is not within the list");
        }
        if (first == last) {
            return;
        }
        if (first == 0 && last == m_size) {
            clear();
            return;
        }
        unshareFrom(first);
        // Each value from `last` on moves down to `first` plus its distance
        // from `last`; the slots left at the end are then given up.
        size_type to = first;
        for (size_type from = last; from < m_size;) {
            Chunk* const source = ownChunk(from);
            Chunk* const target = ownChunk(to);
            size_type const fromOffset = from & lowMask;
            size_type const toOffset = to & lowMask;
            size_type const run = std::min(source->count - fromOffset, target->count - toOffset);
            std::move(source->values() + fromOffset, source->values() + fromOffset + run, target->values() + toOffset);
            from += run;
            to += run;
        }
        truncate(to);
    }
    void erase(size_type index) { erase(index, index + 1); }

    void clear() noexcept { ChunkedVector().swap(*this); }

    // The position of the value that `slot` points at, when it is one of this
    // list's own values.
    std::optional<size_type> indexOfSlot(T const* slot) const noexcept
    {
        std::less<T const*> const before;
        std::optional<size_type> found;
        forEachChunk([&](T const* values, size_type count, size_type start) {
            if (!before(slot, values) && before(slot, values + count)) {
                found = start + static_cast<size_type>(slot - values);
                return false;
            }
            return true;
        });
        return found;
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
    // The first chunk of a list; it doubles until it holds ChunkSize values.
    static constexpr unsigned firstCapacity = 4;

    using Node = internal::SharedNode;
    // Every chunk below a branch has room for ChunkSize values.
    using Chunk = internal::ValueNode<T>;
    using Branch = internal::BranchNode<ChunkSize>;

    // `depth` is the number of branch levels at and below `node`.
    static void release(Node* node, unsigned depth) noexcept { internal::releaseTree<Chunk, Branch>(node, depth); }

    // `slot` as a node this list alone holds, copied when shared. A failed
    // copy leaves `slot` as it was.
    static Node* unshare(Node*& slot, unsigned depth)
    {
        if (slot->refs == 1) {
            return slot;
        }
        Node* copy;
        if (depth == 0) {
            auto* const chunk = static_cast<Chunk*>(slot);
            copy = Chunk::from(chunk, chunk->capacity);
        } else {
            copy = Branch::copyOf(*static_cast<Branch const*>(slot));
        }
        --slot->refs; // still held by the others
        slot = copy;
        return copy;
    }

    // A new path of `depth` branch levels above one empty chunk, each branch
    // holding the next node as its only child. Built whole before it is
    // linked in, so that a failed allocation links nothing.
    static Node* newPath(unsigned depth)
    {
        if (depth == 0) {
            return Chunk::make(ChunkSize);
        }
        std::unique_ptr<Branch> branch(new Branch);
        branch->children[0] = newPath(depth - 1);
        branch->count = 1;
        return branch.release();
    }

    static unsigned childIndex(size_type index, unsigned level) noexcept
    {
        return static_cast<unsigned>((index >> (ChunkBits * level)) & lowMask);
    }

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
    // The chunk that holds `index`, known to be this list's own already.
    Chunk* ownChunk(size_type index) noexcept { return const_cast<Chunk*>(chunkOf(index)); }

    // The chunk that holds `index`, with its whole path unshared. A failed
    // allocation leaves the contents as they were.
    Chunk* writableChunk(size_type index)
    {
        Node** slot = &m_root;
        for (unsigned level = m_depth;; --level) {
            Node* const node = unshare(*slot, level);
            if (level == 0) {
                return static_cast<Chunk*>(node);
            }
            slot = &static_cast<Branch*>(node)->children[childIndex(index, level)];
        }
    }

    // Every chunk from the one that holds `index` to the last, with their
    // paths, made this list's own.
    void unshareFrom(size_type index)
    {
        for (size_type start = index & ~lowMask; start < m_size; start += ChunkSize) {
            writableChunk(start);
        }
    }

    // The chunk that will hold a value appended now, this list's own and with
    // room for it: a first chunk, a bigger first chunk, a new root or a new
    // path as needed. A failed allocation leaves the list as it was.
    Chunk* roomAtEnd()
    {
        if (!m_root) {
            m_root = Chunk::make(firstCapacity);
            return static_cast<Chunk*>(m_root);
        }
        if (m_depth == 0) {
            auto* const only = static_cast<Chunk*>(m_root);
            if (only->count < only->capacity) {
                return static_cast<Chunk*>(unshare(m_root, 0));
            }
            if (only->capacity < ChunkSize) {
                Chunk* const bigger = Chunk::from(only, only->capacity * 2);
                release(m_root, 0);
                m_root = bigger;
                return bigger;
            }
        }
        if (m_size == (ChunkSize << (ChunkBits * m_depth))) {
            // A full tree gets a new root above it.
            std::unique_ptr<Branch> root(new Branch);
            root->children[1] = newPath(m_depth);
            root->children[0] = m_root;
            root->count = 2;
            m_root = root.release();
            ++m_depth;
            return writableChunk(m_size);
        }
        Node** slot = &m_root;
        for (unsigned level = m_depth;; --level) {
            Node* const node = unshare(*slot, level);
            if (level == 0) {
                return static_cast<Chunk*>(node);
            }
            auto* const branch = static_cast<Branch*>(node);
            unsigned const child = childIndex(m_size, level);
            if (child == branch->count) {
                branch->children[child] = newPath(level - 1);
                ++branch->count;
            }
            slot = &branch->children[child];
        }
    }

    // Gives up the values from `size` on; their chunks are this list's own.
    void truncate(size_type size) noexcept
    {
        while (m_size > size) {
            Chunk* const chunk = ownChunk(m_size - 1);
            size_type const gone = std::min<size_type>(chunk->count, m_size - size);
            std::destroy_n(chunk->values() + (chunk->count - gone), gone);
            chunk->count -= static_cast<unsigned>(gone);
            m_size -= gone;
            if (chunk->count == 0) {
                dropEmptyChunk();
            }
        }
    }

    // After the last chunk ran empty: it goes with every branch it leaves
    // empty, and a root with a single child gives way to that child. The
    // path to the last chunk is this list's own.
    void dropEmptyChunk() noexcept
    {
        if (m_size == 0) {
            release(m_root, m_depth);
            m_root = nullptr;
            m_depth = 0;
            return;
        }
        dropLast(m_root, m_depth);
        while (m_depth > 0 && m_root->count == 1) {
            auto* const root = static_cast<Branch*>(m_root);
            m_root = root->children[0];
            delete root;
            --m_depth;
        }
    }
    // Removes the last, empty chunk below `node`; answers whether `node` is
    // left empty itself.
    static bool dropLast(Node* node, unsigned depth) noexcept
    {
        if (depth == 0) {
            return node->count == 0;
        }
        auto* const branch = static_cast<Branch*>(node);
        Node*& last = branch->children[branch->count - 1];
        if (dropLast(last, depth - 1)) {
            release(last, depth - 1);
            --branch->count;
        }
        return branch->count == 0;
    }

    // The position of the first of `count` values for which pred answers
    // true, or `count`. `pred` comes as a copy, so that what it captured
    // stays in registers while the values are read. A full chunk, the common
    // case, is searched with a count known at compile time.
    template <class Pred>
    static size_type searchArray(T const* values, size_type count, Pred pred)
    {
        if (count == ChunkSize) {
            return searchSteps<ChunkSize / 8, 8>(values, pred);
        }
        size_type const stepped = count / 4 * 4;
        size_type at = 0;
        for (; at < stepped; at += 4) {
            if (size_type const found = searchSteps<1, 4>(values + at, pred); found != 4) {
                return at + found;
            }
        }
        for (; at < count; ++at) {
            if (pred(values[at])) {
                return at;
            }
        }
        return count;
    }
    // The first of Steps * Width values for which pred answers true, or
    // Steps * Width; one test and branch per value, as std::find does.
    template <size_type Steps, size_type Width, class Pred>
    static size_type searchSteps(T const* values, Pred& pred)
    {
        for (size_type step = 0; step < Steps * Width; step += Width) {
            for (size_type i = 0; i < Width; ++i) {
                if (pred(values[step + i])) {
                    return step + i;
                }
            }
        }
        return Steps * Width;
    }

    // The walks of forEachChunk. A list of up to ChunkSize chunks (32 * 32
    // values) is walked inline, its chunks in one loop; a deeper one goes
    // through a recursion of its own, kept out of line so that each caller
    // does not carry a copy of it.
    template <class F>
    static bool visitChunks(Branch const* branch, size_type start, size_type from, F& f)
    {
        unsigned const first = from > start ? static_cast<unsigned>((from - start) >> ChunkBits) : 0;
        for (unsigned i = first; i < branch->count; ++i) {
            if (!visitChunk(static_cast<Chunk const*>(branch->children[i]), start + (size_type(i) << ChunkBits), from,
                            f)) {
                return false;
            }
        }
        return true;
    }
    // `node` is a branch `depth` levels (at least two) above its chunks.
    template <class F>
    [[gnu::noinline]] static bool visitDeep(Node const* node, unsigned depth, size_type start, size_type from, F& f)
    {
        auto const* const branch = static_cast<Branch const*>(node);
        unsigned const shift = ChunkBits * depth;
        unsigned const first = from > start ? static_cast<unsigned>((from - start) >> shift) : 0;
        for (unsigned i = first; i < branch->count; ++i) {
            size_type const childStart = start + (size_type(i) << shift);
            Node const* const child = branch->children[i];
            bool const goOn = depth == 2 ? visitChunks(static_cast<Branch const*>(child), childStart, from, f)
                                         : visitDeep(child, depth - 1, childStart, from, f);
            if (!goOn) {
                return false;
            }
        }
        return true;
    }
    template <class F>
    static bool visitChunk(Chunk const* chunk, size_type start, size_type from, F& f)
    {
        size_type const skip = from > start ? from - start : 0;
        return f(chunk->values() + skip, size_type(chunk->count) - skip, start + skip);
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
        return m_chunk->values()[index & lowMask];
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
