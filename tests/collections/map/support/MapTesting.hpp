#pragma once
// A model with a MapOwner, Keyed elements to put into its map, and the reads
// the map tests share.

#include "tests/collections/map/support/CollectionChecks.hpp"
#include "tests/collections/map/support/KeyedElement.hpp"
#include "tests/collections/map/support/MapOwner.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include <string>
#include <vector>

namespace vel::test {

using qd::zero::CollisionResolution;

class MapTest : public ModelTest {
protected:
    KeyedMap& map() { return owner->items(); }
    qd::zero::GenericMapInterface& adaptor()
    {
        return dynamic_cast<qd::zero::GenericMapInterface&>(*map().getGenericInterface());
    }

    Keyed item(std::u16string const& name) { return Keyed::create(model, name); }

    // `item(name)`, stored in the owner's map.
    Keyed stored(std::u16string const& name)
    {
        Keyed element = item(name);
        map().insert(element, CollisionResolution::REJECT);
        return element;
    }

    // A Keyed element of this model made a proxy.
    Keyed proxy(std::u16string const& name = u"")
    {
        Keyed element = item(name);
        makeProxy(element);
        return element;
    }

    // The records of the owner's map and of container changes, in order.
    std::vector<CollectionRecord> recordsOfMap(CollectionRecorder const& recorder) const
    {
        return recordsOf(recorder, owner->items());
    }

    std::vector<std::u16string> keys() const { return keysOf(owner->items()); }

    static std::vector<std::u16string> keysOf(KeyedMap const& map)
    {
        std::vector<std::u16string> keys;
        for (auto const& entry : map) {
            keys.push_back(entry.first);
        }
        return keys;
    }

    static std::size_t proxyCount(KeyedMap const& map)
    {
        return map.getProxyTable() ? map.getProxyTable()->size() : 0;
    }

    // The owner when `element` is contained by the owner's map, null when it has no container.
    static qd::zero::ModelElementImpl const* containerOf(ModelElement const& element)
    {
        return element->getContainer();
    }

    // Whether the owner's map stores `element` under any key (a membership probe: it resolves nothing).
    bool holds(qd::zero::ModelElementImpl const& element) const
    {
        for (auto const& entry : owner->items()) {
            if (entry.second.getImpl() == &element) {
                return true;
            }
        }
        return false;
    }

    qd::zero::ModelElementImpl const* ownerImpl() const { return owner.getImpl(); }

    MapOwner owner = MapOwner::create(model, newId());
};

} // namespace vel::test
