#pragma once
// ElementSequence: proxies are kept at their own position and resolved there,
// one position at a time, when the position is read or the framework asks.
// A result takes a proxy's place only when it is a valid element that is no
// proxy and is a `T`; anything else, an empty handle included, leaves the
// proxy where it was. No Operation, no `modifying`: resolving is no edit.

#include "collections/sequence/ElementSequence.hpp"

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/sequence/SequenceBounds.hpp"

#include "qd/zero/meta/Property.hpp"

#include <utility>

namespace qd::zero {

template <class T>
bool ElementSequence<T>::acceptsInPlaceOfProxy(ModelElement const& resolved) const
{
    if (!rules::isResolved(resolved)) {
        return false;
    }
    if (this->opposite && !this->isComposite()) {
        // A two-way reference takes the element only once its end holds the owner.
        return this->owner && this->owner->_inverseContainsThis(resolved, meta::Property(this->opposite));
    }
    return true;
}

template <class T>
void ElementSequence<T>::resolveIndex(std::size_t index) const
{
    if (index >= size() || !rules::isProxy(this->elements[index])) {
        return;
    }
    // A counted copy: the proxy stays alive, and identifiable, while the
    // framework resolves it.
    T const proxy = this->elements[index];
    ModelElement const resolved = this->resolveProxy(proxy);
    if (!acceptsInPlaceOfProxy(resolved)) {
        return;
    }
    T typed = elementAsOrEmpty<T>(resolved);
    // Resolving may have reached back into the sequence: the proxy is replaced
    // only where it still is.
    if (typed.isNull() || index >= size() || !rules::sameElement(this->elements[index], proxy)) {
        return;
    }
    storage().set(index, std::move(typed));
}

template <class T>
void ElementSequence<T>::replaceProxy(ModelElement const& resolved, unsigned long index)
{
    internal::requireStoredPosition(index, size(), "ElementSequence::replaceProxy");
    T typed = elementAsOrEmpty<T>(resolved);
    if (!rules::isValid(typed)) {
        return;
    }
    // The old handle is released once the new one is stored.
    T const released = this->elements.exchange(index, typed);
    rules::upkeepEntering(*this, typed);
}

// The proxies are found chunk by chunk; each is resolved on its own, as
// resolving may change the sequence.
template <class T>
void ElementSequence<T>::resolveAll()
{
    for (std::size_t index = nextProxy(0); index < size(); index = nextProxy(index + 1)) {
        resolveIndex(index);
    }
}

template <class T>
void ElementSequence<T>::resolveLocal()
{
    for (std::size_t index = nextProxy(0); index < size(); index = nextProxy(index + 1)) {
        auto const& id = this->elements[index]->getProxyId();
        if (id && id->otherModel) {
            continue;
        }
        resolveIndex(index);
    }
}

template <class T>
bool ElementSequence<T>::basicContainsProxyTo(ModelElement const& target)
{
    if (!this->owner) {
        return false;
    }
    for (std::size_t index = nextProxy(0); index < size(); index = nextProxy(index + 1)) {
        T const proxy = this->elements[index];
        ModelElement const found = this->peekResolveProxy(proxy);
        if (!rules::isResolved(found) || !rules::conforms<T>(found) || !rules::sameElement(found, target)) {
            continue;
        }
        T typed = elementAsOrEmpty<T>(found);
        if (typed.isNull() || index >= size() || !rules::sameElement(this->elements[index], proxy)) {
            continue;
        }
        this->elements.set(index, std::move(typed));
        return true;
    }
    return false;
}

} // namespace qd::zero
