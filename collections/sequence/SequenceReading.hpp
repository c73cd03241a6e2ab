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
    // Compared by implementation object, chunk by chunk as arrays.
    ModelElementImpl const* const wanted = element.getImpl();
    return this->elements.findIf([wanted](T const& stored) { return stored.getImpl() == wanted; });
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
T const& ElementSequence<T>::resolvedAtSlowly(std::size_t index, char const* operation) const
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
    // The handles are copied chunk by chunk up to the next proxy, which is
    // resolved on its own; the walk then goes on after it. Resolving may
    // change the sequence, so no walk is ever open while a proxy resolves.
    std::size_t from = 0;
    while (from < size()) {
        std::size_t proxyAt = size();
        this->elements.forEachChunk(
            [&](T const* stored, std::size_t count, std::size_t start) {
                for (std::size_t i = 0; i < count; ++i) {
                    if (rules::isProxy(stored[i])) {
                        proxyAt = start + i;
                        return false;
                    }
                    values.push_back(stored[i]);
                }
                return true;
            },
            from);
        if (proxyAt >= size()) {
            break;
        }
        resolveIndex(proxyAt);
        if (proxyAt < size() && !rules::isProxy(this->elements[proxyAt])) {
            values.push_back(this->elements[proxyAt]);
        }
        from = proxyAt + 1;
    }
    return values;
}

template <class T>
std::vector<ModelElement> ElementSequence<T>::getAllValuesAndProxies() const
{
    std::vector<ModelElement> values;
    values.reserve(size());
    this->elements.forEachChunk([&](T const* stored, std::size_t count, std::size_t) {
        values.insert(values.end(), stored, stored + count);
        return true;
    });
    return values;
}

template <class T>
std::size_t ElementSequence<T>::nextProxy(std::size_t from) const noexcept
{
    return this->elements.findIf([](T const& stored) { return rules::isProxy(stored); }, from);
}

} // namespace qd::zero
