/*
 * Reduces each position to an index into the chunked vector and changes that vector only inside
 * bracket::mutate. Uniqueness rests on find, which answers the size when nothing matches. Removal
 * by generic Value goes through erase, so it shares that path's checks and its bracket.
 */
#pragma once
// PrimitiveSequence: construction and the edits. Each edit checks its
// position and its uniqueness first, then runs one bracket.

#include "values/primitive/PrimitiveSequence.hpp"

#include "qd/zero/meta/Property.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qd::zero {

namespace primitive {

// Raises std::out_of_range, naming `operation`, unless index < size (or
// index <= size when `endAllowed`). Both are compared as unsigned 64-bit
// numbers, so no index wraps into range.
inline void requirePosition(std::uint64_t index, std::uint64_t size, bool endAllowed, char const* operation)
{
    // With size 3, index 3 passes only when endAllowed is set and index 4 fails either way; in an
    // empty sequence only an insertion at 0 passes.
    if (index < size || (endAllowed && index == size)) {
        return;
    }
    throw std::out_of_range(std::string(operation) + ": index " + std::to_string(index) + " is out of range for " +
                            std::to_string(size) + " values");
}

} // namespace primitive

template <class T>
PrimitiveSequence<T>::PrimitiveSequence(ModelElement::CollectionPrivateTag, ModelElementImpl* owner,
                                        meta::PropertyImpl* property)
    : Base(owner, property), m_isUnique(property && property->isUnique())
{
    // Created in the body because m_genericInterface is declared before m_isUnique: the adaptor
    // thus receives a sequence whose flag is already set.
    m_genericInterface = std::make_unique<SequenceInterface>(*this);
}

template <class T>
PrimitiveSequence<T>::~PrimitiveSequence() = default;

template <class T>
T const& PrimitiveSequence<T>::valueAt(std::size_t index) const
{
    primitive::requirePosition(index, this->values.size(), false, "PrimitiveSequence::valueAt");
    return this->values[index];
}

template <class T>
std::size_t PrimitiveSequence<T>::find(T const& value) const noexcept
{
    return this->values.find(value);
}

template <class T>
void PrimitiveSequence<T>::push_back(T const& value)
{
    // A unique sequence holding 1 and 2 finds 2 at index 1, not at the size 2, and returns before
    // any bracket opens.
    if (m_isUnique && find(value) != this->values.size()) {
        return;
    }
    T const entering = value; // may be one of the stored values, which growth moves
    bracket::mutate(*this, [&] { this->values.push_back(entering); });
}

template <class T>
auto PrimitiveSequence<T>::insert(const_iterator position, T const& value) -> iterator
{
    std::size_t const index = position.index();
    primitive::requirePosition(index, this->values.size(), true, "PrimitiveSequence::insert");
    // An index from another sequence can be in range here by chance, so the owner is compared as
    // well.
    if (position.sequence() != this) {
        throw std::invalid_argument("PrimitiveSequence::insert: the position belongs to another sequence");
    }
    if (m_isUnique) {
        if (std::size_t const stored = find(value); stored != this->values.size()) {
            // In a unique sequence 5, 7, inserting 7 at index 0 moves nothing and answers index 1.
            return iterator(this, stored);
        }
    }
    // Copied for the same reason as in push_back: the reference may point into this sequence.
    T const entering = value;
    bracket::mutate(*this, [&] {
        this->values.insert(index, entering);
    });
    return iterator(this, index);
}

template <class T>
auto PrimitiveSequence<T>::erase(const_iterator position) -> iterator
{
    std::size_t const index = position.index();
    primitive::requirePosition(index, this->values.size(), false, "PrimitiveSequence::erase");
    if (position.sequence() != this) {
        throw std::invalid_argument("PrimitiveSequence::erase: the position belongs to another sequence");
    }
    bracket::mutate(*this, [&] { this->values.erase(index); });
    // After erasing the last of three values, index 2 equals the new size, so the result is the
    // end.
    return iterator(this, index);
}

template <class T>
void PrimitiveSequence<T>::replaceAt(std::size_t index, T const& value)
{
    // Checked before uniqueness, so a bad index throws even when the value is already stored.
    primitive::requirePosition(index, this->values.size(), false, "PrimitiveSequence::replaceAt");
    // Also when the equal value is the one at `index`: nothing would change.
    if (m_isUnique && find(value) != this->values.size()) {
        return;
    }
    T const entering = value;
    bracket::mutate(*this, [&] { this->values.set(index, entering); });
}

template <class T>
void PrimitiveSequence<T>::genericRemove(Value const& value)
{
    T const leaving = Base::Element::fromValue(value);
    std::size_t const index = find(leaving);
    if (index == this->values.size()) {
        return;
    }
    // Removing 4 from 4, 9, 4 erases index 0 and leaves 9, 4.
    erase(const_iterator(this, index));
}

template <class T>
GenericPrimitiveInterface* PrimitiveSequence<T>::getGenericInterface() const
{
    // The sequence keeps ownership, so the pointer is valid only while the sequence lives.
    return m_genericInterface.get();
}

} // namespace qd::zero
