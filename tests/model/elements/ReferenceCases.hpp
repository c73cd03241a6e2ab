#pragma once
// Every single reference and every reference collection of the package's
// classes as rows of two tables, so that each rule of those kinds is tested
// once against every property: a row knows its class, index and meta handle,
// makes elements for the property to hold, and reaches the typed accessors of
// Impl and BuilderImpl.

#include "tests/model/elements/PropertyCases.hpp"

#include "qd/zero/collections/ReferenceCollection.hpp"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vel::test {

struct ReferenceCase {
    std::string label;
    ElementClassCase element;
    PropertyMember member;
    std::size_t index;
    std::function<ModelElement(Model const&)> makeTarget;                     // an element the property may hold
    std::function<ModelElement(ModelElement const&)> get;                      // Impl's resolving getter
    std::function<bool(ModelElement const&)> has;                              // Impl's has
    std::function<void(ModelElement const&, ModelElement const&)> set;         // Impl's setter
    std::function<void(ModelElement const&, ModelElement const&)> basicSet;    // Impl's basic setter
    std::function<void(Builder&, ModelElement const&)> record;                 // BuilderImpl's setter (with the bit)
    std::function<Value(ModelElement const&)> valueOf;                         // an element Value of the property
    std::function<ModelElement(Value const&)> read;                            // the element in such a Value

    qd::zero::meta::Property const& property() const { return member(); }
};

inline void PrintTo(ReferenceCase const& row, std::ostream* out)
{
    *out << row.label;
}

// A model holding an element of the row's class and a target its property may hold.
class ReferenceRowTest : public ModelTest, public ::testing::WithParamInterface<ReferenceCase> {
protected:
    ReferenceCase const& row() const { return GetParam(); }
    qd::zero::meta::Property const& property() const { return row().property(); }

    ModelElement owner = row().element.create(model, newId());
    ModelElement target = row().makeTarget(model);
};

struct CollectionCase {
    std::string label;
    ElementClassCase element;
    PropertyMember member;
    std::size_t index;
    bool contains; // a containment map, keyed by its members' names, whose members die with their owner
    // Puts a new member named `name` (a map's key; ignored by a list) into the owner's collection.
    std::function<ModelElement(ModelElement const& owner, std::u16string const& name)> add;
    // Records one member on a builder through setOrAdd: a list's element, made
    // and returned; a map's child builder of that name (null is returned).
    std::function<ModelElement(Builder&, Model const&, std::u16string const& name)> addToBuilder;
    // A map's createInto: a new Variable made by `variable` (a Variable's builder)
    // with identifier `id`, stored under its name; empty for a list.
    std::function<ModelElement(ModelElement const& owner, Builder& variable, boost::uuids::uuid const& id)> createInto;
    // Every getter of the collection, the Mutable twin included.
    std::vector<std::pair<std::string, std::function<void(ModelElement const&)>>> getters;

    qd::zero::meta::Property const& property() const { return member(); }
};

inline void PrintTo(CollectionCase const& row, std::ostream* out)
{
    *out << row.label;
}

// Actor's parent, pose and selfBehavior, Behavior's type, ScenarioDescriptor's world and simulationSettings.
std::vector<ReferenceCase> const& referenceCases();

// Actor's attributes, inhabitants, scenarios and actorGenerators, ActorGenerator's
// specifiedActors, Behavior's parameters.
std::vector<CollectionCase> const& collectionCases();

// The two containment maps: Actor's attributes and Behavior's parameters.
std::vector<CollectionCase> containmentCases();

// The live collection of `row`'s property, read without a proxy check or resolution.
qd::zero::ReferenceCollection& liveCollection(CollectionCase const& row, ModelElement const& owner);

// Every handle the live collection holds, proxies included, in its own order.
std::vector<ModelElement> membersOf(CollectionCase const& row, ModelElement const& owner);

// A test name from a row's label.
std::string testName(std::string label);

} // namespace vel::test
