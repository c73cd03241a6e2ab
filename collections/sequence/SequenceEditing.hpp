#pragma once
// ElementSequence: the edits. Each public edit checks its position and its
// element first, then runs one Operation with `modifying`, the change and the
// other end's upkeep, and commits (the rules of collections/base).
//
// A handle handed in is copied before the vector changes: it may be one of
// the stored handles, which growth moves. Handles that leave are released
// only after the commit, so that no release runs in the middle of an edit.

#include "collections/sequence/ElementSequence.hpp"

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/sequence/SequenceBounds.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace qd::zero {

template <class T>
void ElementSequence<T>::push_back(T const& element)
{
    if (!rules::isValid(element)) {
        return;
    }
    rules::checkModel(*this, element);
    if (m_isUnique && contains(element)) {
        return;
    }
    T const entering = element;
    AbstractOwnedCollection::Operation operation(*this);
    // The virtual basicAdd runs its own Operation and `modifying` inside this one.
    this->basicAdd(entering);
    rules::upkeepEntering(*this, entering);
    operation.commit();
}

template <class T>
auto ElementSequence<T>::insert(const_iterator position, T const& element) -> iterator
{
    std::size_t const index = indexOf(position, false, "ElementSequence::insert");
    if (!rules::isValid(element)) {
        return end();
    }
    rules::checkModel(*this, element);
    if (m_isUnique) {
        // A plain identity scan: a stored copy of the same proxy is found too.
        if (std::size_t const stored = findStored(element); stored != size()) {
            return iterator(this, stored);
        }
    }
    T const entering = element;
    rules::mutate(*this, [&] {
        this->elements.insert(index, entering);
        rules::upkeepEntering(*this, entering);
    });
    return iterator(this, index);
}

template <class T>
auto ElementSequence<T>::erase(const_iterator position) -> iterator
{
    static constexpr char const* operation = "ElementSequence::erase";
    std::size_t const index = indexOf(position, true, operation);
    T released;
    rules::mutate(*this, [&] {
        if (this->opposite || this->isComposite()) {
            // Read through the position, so that a proxy there is resolved first.
            T const leaving = resolvedAt(index, operation);
            rules::upkeepLeaving(*this, leaving);
        }
        // The upkeep may have reached back into the sequence.
        internal::requireStoredPosition(index, size(), operation);
        released = std::move(this->elements.mutableAt(index));
        this->elements.erase(index);
    });
    return iterator(this, index);
}

template <class T>
void ElementSequence<T>::erase(const_iterator first, const_iterator last)
{
    static constexpr char const* operation = "ElementSequence::erase";
    std::size_t const from = indexOf(first, false, operation);
    std::size_t const to = indexOf(last, false, operation);
    if (from > to) {
        throw std::out_of_range("ElementSequence::erase: the range ends before it begins");
    }
    std::vector<T> released;
    rules::mutate(*this, [&] {
        if (this->opposite || this->isComposite()) {
            for (std::size_t index = from; index < to && index < size(); ++index) {
                T const leaving = resolvedAt(index, operation);
                rules::upkeepLeaving(*this, leaving);
            }
        }
        // Clamped: the upkeep may have reached back into the sequence.
        std::size_t const stop = std::min(to, size());
        std::size_t const start = std::min(from, stop);
        released.assign(this->elements.begin() + static_cast<std::ptrdiff_t>(start),
                        this->elements.begin() + static_cast<std::ptrdiff_t>(stop));
        this->elements.erase(start, stop);
    });
}

template <class T>
void ElementSequence<T>::setAt(const_iterator position, T const& element)
{
    static constexpr char const* operation = "SequenceIterator::set";
    std::size_t const index = indexOf(position, true, operation);
    if (rules::sameElement(resolvedAt(index, operation), element)) {
        return;
    }
    if (!rules::isValid(element)) {
        reportException(qd0::messages::CannotAddNonExistentObject());
    }
    if (m_isUnique && contains(element)) {
        reportException(qd0::messages::CannotAddSecondObject());
    }
    this->replaceAt(position, element);
}

template <class T>
void ElementSequence<T>::replaceAt(const_iterator position, T const& element)
{
    static constexpr char const* operation = "ElementSequence::replaceAt";
    std::size_t const index = indexOf(position, true, operation);
    // Also reached without `set`: an empty or dead element is never stored.
    if (!rules::isValid(element)) {
        reportException(qd0::messages::CannotAddNonExistentObject());
    }
    rules::checkModel(*this, element);
    T const entering = element;
    T released;
    rules::mutate(*this, [&] {
        T const old = resolvedAt(index, operation);
        if (!rules::sameElement(old, entering)) {
            if (this->opposite) {
                // A proxy's other end is kept once it resolves.
                if (!rules::isProxy(entering)) {
                    rules::upkeepEntering(*this, entering);
                }
                if (!rules::isProxy(old)) {
                    rules::upkeepLeaving(*this, old);
                }
            } else if (this->isComposite()) {
                rules::upkeepEntering(*this, entering);
                rules::upkeepLeaving(*this, old);
            }
        }
        internal::requireStoredPosition(index, size(), operation);
        released = this->elements.exchange(index, entering);
    });
}

template <class T>
void ElementSequence<T>::basicAdd(ModelElement const& element)
{
    // Refused before anything opens: a handle of another class is never stored as a T.
    T const typed = elementAs<T>(element);
    rules::mutate(*this, [&] { this->elements.push_back(typed); });
}

template <class T>
void ElementSequence<T>::basicRemove(ModelElement const& element)
{
    std::size_t const index = findStored(element);
    if (index == size()) {
        return;
    }
    T released;
    rules::mutate(*this, [&] {
        if (index < size() && rules::sameElement(this->elements[index], element)) {
            released = std::move(this->elements.mutableAt(index));
            this->elements.erase(index);
        }
    });
}

} // namespace qd::zero
