#pragma once
// ElementSequence: membership, positions and the value snapshots.

#include "collections/sequence/ElementSequence.hpp"

#include "collections/base/CollectionRules.hpp"
#include "collections/sequence/SequenceBounds.hpp"

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Property.hpp"
#include "values/value/ValueHelpers.hpp"

#include <optional>
#include <stdexcept>
#include <string>

namespace qd::zero {

template <class T>
bool ElementSequence<T>::contains(T const& element) const
{
    if (!rules::isValid(element) || element->isProxy()) {
        return false;
    }
    if (this->opposite && this->opposite->isSingleValued()) {
        // The other end holds at most one element: it answers without a scan.
        Value const held = element->getPropertyValue(meta::Property(this->opposite),
                                                     ModelElementImpl::ReflectionPrivateTag::PUBLIC_ACCESS);
        return held.hasData() && held.getValue<ModelElement>().getImpl() == this->owner;
    }
    return findStored(element) != size();
}

template <class T>
std::size_t ElementSequence<T>::findStored(ModelElement const& element) const noexcept
{
    std::size_t index = 0;
    while (index < this->elements.size() && !rules::sameElement(this->elements[index], element)) {
        ++index;
    }
    return index;
}

template <class T>
void ElementSequence<T>::resolveAt(T const* slot) const
{
    // A slot of another sequence is refused without subtracting unrelated pointers.
    std::optional<std::size_t> const index = slot ? this->elements.indexOfSlot(slot) : std::nullopt;
    if (!index) {
        throw std::out_of_range("ElementSequence::resolveAt: the slot is not one of this sequence's handles");
    }
    resolveIndex(*index);
}

template <class T>
T const& ElementSequence<T>::resolvedAt(std::size_t index, char const* operation) const
{
    internal::requireStoredPosition(index, size(), operation);
    resolveIndex(index);
    // Resolution may reach back into the sequence (a framework that loads and
    // notifies): the position is checked again before it is read.
    internal::requireStoredPosition(index, size(), operation);
    return this->elements[index];
}

template <class T>
std::size_t ElementSequence<T>::indexOf(const_iterator position, bool stored, char const* operation) const
{
    if (position.sequence() != this) {
        throw std::out_of_range(std::string(operation) + ": the position is not one of this sequence");
    }
    if (stored) {
        internal::requireStoredPosition(position.index(), size(), operation);
    } else {
        internal::requireInsertPosition(position.index(), size(), operation);
    }
    return position.index();
}

template <class T>
std::vector<ModelElement> ElementSequence<T>::getAllValues() const
{
    std::vector<ModelElement> values;
    values.reserve(size());
    // Indexed, and the size read anew, because resolving may change the sequence.
    for (std::size_t index = 0; index < size(); ++index) {
        resolveIndex(index);
        if (index < size() && !rules::isProxy(this->elements[index])) {
            values.push_back(this->elements[index]);
        }
    }
    return values;
}

template <class T>
std::vector<ModelElement> ElementSequence<T>::getAllValuesAndProxies() const
{
    return std::vector<ModelElement>(this->elements.begin(), this->elements.end());
}

} // namespace qd::zero
