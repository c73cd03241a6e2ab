#pragma once
// Storing into the name-keyed map: the insert with its collision rule, and the
// keyed store of the basic and resolution paths. The type-erased adaptor
// MyGenericInterface (ElementMapGenericInterface.hpp) is installed by the
// constructor.

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/map/CollisionResolution.hpp"
#include "collections/map/ReferenceAssociativeContainer.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include <memory>
#include <stdexcept>
#include <utility>

namespace qd::zero {

template <class K, class T, class M>
class ElementMapBase : public ReferenceAssociativeContainer<K, T, M> {
    using Base = ReferenceAssociativeContainer<K, T, M>;

public:
    class MyGenericInterface;
    using typename Base::KeyGetter;

    // `owner` is raw (it outlives the map) and null for a detached copy;
    // `opposite` is raw and null for a one-way reference.
    ElementMapBase(ModelElement::CollectionPrivateTag, KeyGetter keyGetter, ModelElementImpl* owner,
                   meta::PropertyImpl* property, meta::PropertyImpl* opposite);

    // Stores `element` under its key with the other end kept, in one
    // Operation. An empty or dead element changes nothing; a proxy is filed
    // in the proxy table after the model check, with no key computed; an
    // element already stored under its key opens nothing. A key held by
    // another element is settled by `resolution`. A value outside the three
    // rules is refused with std::invalid_argument before anything else.
    void insert(T const& element, CollisionResolution resolution)
    {
        if (!isKnownResolution(resolution)) {
            throw std::invalid_argument("ElementMap::insert: unknown collision resolution");
        }
        if (!rules::isValid(element)) {
            return;
        }
        rules::checkModel(*this, element);
        if (rules::isProxy(element)) {
            this->addProxy(element);
            return;
        }
        K key = this->keyOf(element);
        auto const found = this->elements.find(key);
        if (found == this->elements.end()) {
            // The key is the getter's copy, stored as it is: one copy of a
            // name per entry, not two.
            rules::mutate(*this, [&] {
                this->elements.insert(std::move(key), element);
                rules::upkeepEntering(*this, element);
            });
            return;
        }
        if (rules::sameElement(found->second, element)) {
            return;
        }
        switch (resolution) {
        case CollisionResolution::REJECT:
            reportException(qd0::messages::UniquenessConstraint());
        case CollisionResolution::KEEP_EXISTING:
            return;
        case CollisionResolution::REPLACE_EXISTING:
            replace(key, found->second, element);
            return;
        }
    }

    // Stores the element when its key is free, in one Operation; a taken key
    // leaves the map as it is, whoever holds it. An element of another class
    // is refused with "CannotAddIncompatibleTypes" before anything opens; an
    // empty handle is ignored.
    void basicAdd(ModelElement const& element) override
    {
        T const typed = elementAs<T>(element);
        if (typed.isNull()) {
            return;
        }
        K key = this->keyOf(typed);
        rules::mutate(*this, [&] { this->elements.insert(std::move(key), typed); });
    }

    // A resolved proxy's element, stored under its key when the key is free:
    // no Operation, no `modifying`, no other end. False (nothing stored) for a
    // taken key, whoever holds it, and for a result that is empty, dead, still
    // a proxy or of another class.
    bool resolveAdd(ModelElement const& element) override
    {
        T const typed = elementAsOrEmpty<T>(element);
        if (!rules::isResolved(typed)) {
            return false;
        }
        return this->elements.insert(this->keyOf(typed), typed);
    }

private:
    // The present element leaves (other end first) and the offered one takes
    // its key (other end after), in one Operation.
    void replace(K const& key, T present, T const& offered)
    {
        rules::mutate(*this, [&] {
            rules::upkeepLeaving(*this, present);
            this->elements.insertOrAssign(key, offered);
            rules::upkeepEntering(*this, offered);
        });
    } // the present element's reference goes after the commit
};

} // namespace qd::zero
