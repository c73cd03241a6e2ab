#pragma once
// ElementSequence<T>::GenericSequence, the type-erased adaptor through which
// code that does not know `T` works on a sequence, and the sequence's
// constructor, which installs it.
//
// An operation that takes an element does nothing for an empty or dead one
// and raises "CannotAddIncompatibleTypes" for one of another class; the two
// queries answer false and -1 instead. Every index is checked against the
// size before anything else happens (std::out_of_range).

#include "collections/sequence/ElementSequence.hpp"

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/base/GenericInterfaces.hpp"
#include "collections/sequence/SequenceBounds.hpp"

#include <climits>
#include <cstddef>
#include <memory>
#include <utility>

namespace qd::zero {

template <class T>
class ElementSequence<T>::GenericSequence : public GenericSequenceInterface {
public:
    explicit GenericSequence(ElementSequence& sequence) noexcept : sequence(&sequence) {}

    unsigned long genericSize() const override { return sequence->size(); }

    void genericAdd(ModelElement const& element) override
    {
        if (rules::admitGeneric<T>(element)) {
            sequence->push_back(elementAs<T>(element));
        }
    }

    // Inserts at `index`, then exchanges the handles at the inserted position
    // and at `index`, in a second Operation: a unique sequence that already
    // held the element moves it to `index`, and the handle from there to where
    // the element was.
    void genericEnsureAt(ModelElement const& element, unsigned long index) override
    {
        static constexpr char const* operation = "GenericSequence::genericEnsureAt";
        internal::requireInsertPosition(index, sequence->size(), operation);
        if (!rules::admitGeneric<T>(element)) {
            return;
        }
        T const typed = elementAs<T>(element);
        if (sequence->isUnique() && sequence->findStored(typed) != sequence->size()) {
            // Nothing is inserted: the exchange needs a stored handle at `index`.
            internal::requireStoredPosition(index, sequence->size(), operation);
        }
        std::size_t const at = sequence->insert(sequence->begin() + static_cast<std::ptrdiff_t>(index), typed).index();
        rules::mutate(*sequence, [&] {
            ChunkedVector<T>& stored = sequence->elements;
            // Checked: the insertion's upkeep may have reached back into the sequence.
            std::swap(stored.mutableAt(at), stored.mutableAt(index));
        });
    }

    // Searched with reads through the positions, so that every proxy before
    // the match is resolved on the way.
    void genericRemove(ModelElement const& element) override
    {
        if (!rules::admitGeneric<T>(element)) {
            return;
        }
        for (auto position = sequence->begin(); position != sequence->end(); ++position) {
            if (rules::sameElement(*position, element)) {
                sequence->erase(position);
                return;
            }
        }
    }

    void genericClear() override { sequence->erase(sequence->begin(), sequence->end()); }

    void genericBasicClear() override { sequence->basicClear(); }

    bool genericContains(ModelElement const& element) const override
    {
        if (!rules::admitQuery<T>(element)) {
            return false;
        }
        T const typed = elementAsOrEmpty<T>(element);
        return !typed.isNull() && sequence->contains(typed);
    }

    ModelElement genericAt(unsigned long index) override
    {
        internal::requireStoredPosition(index, sequence->size(), "GenericSequence::genericAt");
        return (sequence->begin() + static_cast<std::ptrdiff_t>(index)).value();
    }

    void genericInsert(ModelElement const& element, unsigned long index) override
    {
        internal::requireInsertPosition(index, sequence->size(), "GenericSequence::genericInsert");
        if (rules::admitGeneric<T>(element)) {
            sequence->insert(sequence->begin() + static_cast<std::ptrdiff_t>(index), elementAs<T>(element));
        }
    }

    // An empty or dead element does nothing here, while `set` raises for it.
    void genericReplace(ModelElement const& element, unsigned long index) override
    {
        internal::requireStoredPosition(index, sequence->size(), "GenericSequence::genericReplace");
        if (rules::admitGeneric<T>(element)) {
            (sequence->begin() + static_cast<std::ptrdiff_t>(index)).set(elementAs<T>(element));
        }
    }

    void genericRemoveAt(unsigned long index) override
    {
        internal::requireStoredPosition(index, sequence->size(), "GenericSequence::genericRemoveAt");
        sequence->erase(sequence->begin() + static_cast<std::ptrdiff_t>(index));
    }

    // The first position of this very element, nothing resolved, so a stored
    // proxy is found where it is; -1 also for a position beyond an int.
    int genericIndexOf(ModelElement const& element) const override
    {
        if (!rules::admitQuery<T>(element)) {
            return -1;
        }
        std::size_t const index = sequence->findStored(element);
        return index == sequence->size() || index > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(index);
    }

    ElementSequence* sequence;
};

template <class T>
ElementSequence<T>::ElementSequence(ModelElement::CollectionPrivateTag, ModelElementImpl* owner, bool unique,
                                    meta::PropertyImpl* property, meta::PropertyImpl* opposite)
    : Base(owner, property, opposite), m_isUnique(unique)
{
    // Last, so that the adaptor never sees a half-built sequence; should it
    // fail, the parts built so far go again.
    this->genericInterface = std::make_unique<GenericSequence>(*this);
}

// The handles go first to last; then the adaptor, then the framework part.
template <class T>
ElementSequence<T>::~ElementSequence()
{
    ChunkedVector<T> released;
    released.swap(this->elements);
}

} // namespace qd::zero
