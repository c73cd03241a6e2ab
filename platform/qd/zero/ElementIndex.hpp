#pragma once
// A model's elements by identifier: an open-addressing table of element
// pointers, keyed by the identifier each element carries, so that an element
// costs the index one slot and no heap block of its own.
//
// Several elements may share an identifier (one destroyed and one made again
// under it, say). They sit in the order they were added, and `forEachWithId`
// visits them in that order: linear probing puts a new element after every
// element of its identifier, erasing shifts the later ones of a run back
// without passing each other, and growing walks each run from its start.
//
// The table holds raw pointers; an element is taken out (`erase`) before it is
// freed. Single-threaded, as the model is.

#include "qd/zero/Uuid.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qd::zero {

class ModelElementImpl;

class ElementIndex {
public:
    ElementIndex() noexcept = default;
    ElementIndex(ElementIndex const&) = delete;
    ElementIndex& operator=(ElementIndex const&) = delete;

    std::size_t size() const noexcept { return m_size; }

    // Makes room for one more element; may throw std::bad_alloc, and then
    // changes nothing.
    void reserveOneMore();
    // Adds `element` under its identifier, after any element already there.
    // Room must have been made (reserveOneMore): this cannot fail.
    void insert(ModelElementImpl& element) noexcept;
    // Takes this very element out; false when it is not in the index.
    bool erase(ModelElementImpl const& element) noexcept;
    // Empties the index and gives its room back.
    void clear() noexcept;

    // Calls `visit(ModelElementImpl*)` for each element of identifier `id`, in the order they were added.
    template <class Visit>
    void forEachWithId(Uuid const& id, Visit&& visit) const
    {
        if (m_size == 0) {
            return;
        }
        for (std::size_t at = home(id);; at = next(at)) {
            ModelElementImpl* const element = m_slots[at];
            if (!element) {
                return;
            }
            if (idOf(*element) == id) {
                visit(element);
            }
        }
    }

    // Calls `visit(ModelElementImpl*)` for every element; the index must not change meanwhile.
    template <class Visit>
    void forEach(Visit&& visit) const
    {
        for (std::size_t at = 0; at < m_capacity; ++at) {
            if (ModelElementImpl* const element = m_slots[at]) {
                visit(element);
            }
        }
    }

private:
    static Uuid const& idOf(ModelElementImpl const& element) noexcept;

    std::size_t home(Uuid const& id) const noexcept { return UuidHash()(id) & (m_capacity - 1); }
    std::size_t next(std::size_t at) const noexcept { return (at + 1) & (m_capacity - 1); }
    // Puts `element` into the first free slot from its identifier's home on.
    void place(ModelElementImpl* element) noexcept;
    void grow();

    // A power of two, or zero before the first element; at most half full,
    // so that runs stay short.
    std::unique_ptr<ModelElementImpl*[]> m_slots;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
};

} // namespace qd::zero
