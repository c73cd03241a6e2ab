// What every element class shares, against each class: its identity, the
// calls it leaves to the framework, creation, builders and transactions over
// all of its value properties at once.

#include "tests/model/elements/PropertyCases.hpp"

#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/BehaviorType.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/SimulationSettings.hpp"
#include "tests/model/pattern/generated/Holder.hpp"

#include "qd/zero/ElementImpl.hpp"
#include "qd/zero/collections/AbstractOwnedCollection.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace vel::test {
namespace {

// Each TEST_P below runs once for every entry of elementClassCases(), with that entry as
// element(). A check that loops over rows() passes with nothing compared for Behavior and
// ScenarioDescriptor, which have no row in the property table.
class ElementClassTest : public ModelTest, public ::testing::WithParamInterface<ElementClassCase> {
protected:
    // The class's metamodel is built before anything is counted.
    ElementClassTest() { element().metaClass(); }

    ElementClassCase const& element() const { return GetParam(); }
    std::vector<PropertyCase> rows() const { return valuePropertyCasesOf(element()); }
    ModelElement create() { return element().create(model, newId()); }

    // Asks expected for the value of one row at a time, so the same loop serves a fixed state such
    // as initialOf and a per-row choice made in a lambda.
    void expectAll(ModelElement const& made, std::function<Value(PropertyCase const&)> const& expected)
    {
        for (PropertyCase const& row : rows()) {
            EXPECT_EQ(row.get(made), expected(row)) << row.label;
        }
    }
    static Value initialOf(PropertyCase const& row) { return row.initial(); }
    static Value sampleOf(PropertyCase const& row) { return row.sample(); }

    // Property indices start at 1, and an index that appears in no row, such as 4 for Variable,
    // counts as no value property.
    bool isValueProperty(std::size_t index) const
    {
        std::vector<PropertyCase> const own = rows();
        return std::any_of(own.begin(), own.end(), [&](PropertyCase const& row) { return row.index == index; });
    }

    // A property of the package that is not this class's.
    qd::zero::meta::Property const& foreign() const
    {
        qd::zero::meta::Property const& actorType = package().m_Actor_type;
        // Actor's type is foreign to all the classes but Actor itself, so for Actor the stop time
        // of SimulationSettings takes its place.
        return actorType->getOwningType() == element().metaClass() ? package().m_SimulationSettings_stopTime : actorType;
    }

    // The collections `made` owns, in property-index order, as reflection hands them out.
    std::vector<qd::zero::AbstractOwnedCollection*> ownedCollections(ModelElement const& made) const
    {
        std::vector<qd::zero::AbstractOwnedCollection*> owned;
        for (std::size_t index = 1; index <= element().propertyCount; ++index) {
            qd::zero::meta::Property const property = made->getPropertyByIndex(index);
            if (!property->isSingleValued()) {
                Value const value = made->getPropertyValue(property, Tag::IN_MEMORY_ONLY);
                // The data pointer is untyped, so the cast adjusts nothing: it must hold the
                // address of the AbstractOwnedCollection itself. The pointers gathered here do not
                // own the collections.
                owned.push_back(static_cast<qd::zero::AbstractOwnedCollection*>(value.data));
            }
        }
        return owned;
    }
};

// ---------------------------------------------------------------- identity

TEST_P(ElementClassTest, TheElementKnowsItsClassModelAndIdentifier)
{
    boost::uuids::uuid const id = newId();
    ModelElement const made = element().create(model, id);
    EXPECT_EQ(made->getMetaClass(), element().metaClass());
    EXPECT_EQ(made->getModel(), model);
    EXPECT_EQ(made->identifier(), id);
    EXPECT_TRUE(made);
}

TEST_P(ElementClassTest, ChangeRecordsAreSizedByThePropertyCount)
{
    ModelElement const made = create();
    std::unique_ptr<qd::zero::ModelElementImpl::Changes> const changes(made->createChanges());
    std::unique_ptr<qd::zero::ModelElementImpl::Storage> const storage(made->createStorage());
    EXPECT_EQ(changes->propertyCount, element().propertyCount);
    // A property's bit sits at its own index, which starts at 1, so a class with two properties
    // needs three bits: 0, 1 and 2.
    EXPECT_EQ(storage->bits.size(), element().propertyCount + 1);
    EXPECT_EQ(storage->metaClass, element().metaClass());
    EXPECT_EQ(storage->id, made->identifier());
}

// ---------------------------------------------------------------- the framework's part

TEST_P(ElementClassTest, IndicesOutsideTheClassGoToTheFramework)
{
    ModelElement const made = create();
    EXPECT_TRUE(made->getPropertyByIndex(0).isNull());
    // The valid range is 1 to propertyCount inclusive, so the first index past it is tested along
    // with 0. Both give a null property rather than an exception.
    EXPECT_TRUE(made->getPropertyByIndex(element().propertyCount + 1).isNull());
    for (std::size_t index = 1; index <= element().propertyCount; ++index) {
        qd::zero::meta::Property const property = made->getPropertyByIndex(index);
        ASSERT_FALSE(property.isNull()) << index;
        EXPECT_EQ(property->getIndex(), index);
        EXPECT_EQ(property->getOwningType(), element().metaClass());
    }
    for (PropertyCase const& row : rows()) {
        EXPECT_EQ(made->getPropertyByIndex(row.index), row.property()) << row.label;
    }
}

TEST_P(ElementClassTest, ANewElementHasAValueOfEveryValuePropertyAndOfNothingElse)
{
    std::unique_ptr<Builder> const empty = element().makeBuilder(model);
    // Two routes to a new element, direct creation and a builder with nothing recorded, must end
    // in the same state.
    for (ModelElement const& made : {create(), empty->create(newId())}) {
        for (std::size_t index = 1; index <= element().propertyCount; ++index) {
            qd::zero::meta::Property const property = made->getPropertyByIndex(index);
            // A value property counts as present even at its initial value, so an untouched
            // stopTime of 0.0 gives true, while an index without a row gives false.
            EXPECT_EQ(made->hasPropertyValue(property, Tag::PUBLIC_ACCESS), isValueProperty(index)) << index;
        }
    }
}

TEST_P(ElementClassTest, InvalidationShowsEachOwnedCollectionInPropertyOrder)
{
    // Static storage lets the callback below work without captures. It also lasts from one class's
    // run to the next, hence the clear.
    static std::vector<std::pair<qd::zero::ElementImpl*, qd::zero::AbstractOwnedCollection*>> seen;
    seen.clear();
    ModelElement const made = create();
    std::vector<qd::zero::AbstractOwnedCollection*> const owned = ownedCollections(made);
    qd::zero::ElementImpl::m_callback = [](qd::zero::ElementImpl* of, qd::zero::AbstractOwnedCollection* collection) {
        seen.emplace_back(of, collection);
    };
    made->destroy();
    // m_callback is a static member shared by all elements, so leaving it set would record the
    // destructions of later tests too.
    qd::zero::ElementImpl::m_callback = nullptr;
    std::vector<qd::zero::AbstractOwnedCollection*> shown;
    for (auto const& [of, collection] : seen) {
        EXPECT_EQ(of, made.getImpl());
        shown.push_back(collection);
    }
    // Vector equality checks the addresses, their order and their number at once, so a collection
    // shown twice or left out fails. A class without owned collections must show nothing.
    EXPECT_EQ(shown, owned);
}

TEST_P(ElementClassTest, APropertyOfAnotherClassGoesToTheFramework)
{
    ModelElement const made = create();
    // The local takes the method's name, so this-> is needed to reach the method in its own
    // initializer.
    qd::zero::meta::Property const& foreign = this->foreign();
    EXPECT_FALSE(made->hasPropertyValue(foreign, Tag::PUBLIC_ACCESS));
    EXPECT_EQ(made->getPropertyValue(foreign, Tag::PUBLIC_ACCESS).flags, ValueFlags::Empty);
    EXPECT_THROW(made->setPropertyValue(foreign, textValue(u"x"), Tag::PUBLIC_ACCESS), std::invalid_argument);
    EXPECT_FALSE(made->hasPropertyValue(qd::zero::meta::Property(), Tag::PUBLIC_ACCESS));

    std::unique_ptr<Builder> const builder = element().makeBuilder(model);
    EXPECT_THROW(builder->setOrAdd(foreign, textValue(u"x")), std::invalid_argument);
    std::unique_ptr<Builder> child = std::make_unique<SimulationSettings::Builder>(model);
    EXPECT_THROW(builder->setOrAdd(foreign, child), std::invalid_argument);
    // The child is passed as an lvalue unique_ptr, so setOrAdd could take it over; a refused call
    // must leave it with the caller and record no bit.
    EXPECT_NE(child, nullptr);
    EXPECT_TRUE(builder->bits.none());
}

TEST_P(ElementClassTest, OldValuesOfPropertiesThatDidNotChangeComeFromTheFramework)
{
    ModelElement const made = create();
    std::vector<PropertyCase> const own = rows();
    // Behavior and ScenarioDescriptor end here, since own.front() needs at least one row.
    if (own.empty()) {
        GTEST_SKIP() << "no value property";
    }
    // The sample differs from the initial value in each row, which is what makes this call a
    // change that gets reported.
    own.front().set(made, own.front().sample());
    auto const* change = lastChangeOf(made);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->storage->getOldValue(foreign(), Tag::PUBLIC_ACCESS).flags, ValueFlags::Empty);
    for (std::size_t i = 1; i < own.size(); ++i) {
        EXPECT_EQ(change->storage->getOldValue(own[i].property(), Tag::PUBLIC_ACCESS).flags, ValueFlags::Empty);
    }
}

// ---------------------------------------------------------------- creation

TEST_P(ElementClassTest, CreateWithoutAModelIsRefused)
{
    expectMessage("CannotCreateWithoutModel", [&] { element().create(Model(), newId()); });
    // Making a builder without a model succeeds; the refusal comes when create is called.
    std::unique_ptr<Builder> const builder = element().makeBuilder(Model());
    expectMessage("CannotCreateWithoutModel", [&] { builder->create(newId()); });
}

TEST_P(ElementClassTest, CreateReportsTheElementCreatedInOneTransaction)
{
    int const before = transactionsOpened();
    ModelElement const made = create();
    EXPECT_EQ(transactionsOpened(), before + 1);
    ASSERT_EQ(lastReport().created.size(), 1u);
    EXPECT_EQ(lastReport().created.front(), made);
    EXPECT_TRUE(lastReport().changed.empty());
}

TEST_P(ElementClassTest, ACreatedElementDiesWithAnAbandonedTransaction)
{
    ModelElement created;
    ModelElement built;
    {
        // No commit follows, so leaving the block abandons the transaction together with the two
        // creations inside it.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        created = create();
        built = element().makeBuilder(model)->create(newId());
        EXPECT_TRUE(created);
        EXPECT_TRUE(built);
    }
    EXPECT_FALSE(created);
    EXPECT_FALSE(built);
    // The handle still keeps the dead element's memory, so its identifier can be read, but the
    // model no longer finds it.
    EXPECT_TRUE(model->findElement(created->identifier()).isNull());
}

// ---------------------------------------------------------------- builders

TEST_P(ElementClassTest, ABuilderWithOneValueLeavesTheOthersInitial)
{
    for (PropertyCase const& recorded : rows()) {
        std::unique_ptr<Builder> const builder = element().makeBuilder(model);
        builder->setOrAdd(recorded.property(), recorded.sample());
        ModelElement const made = builder->create(newId());
        // With stopTime recorded, for example, made must read 12.5 there and still 0.0 for
        // synchronizationPeriod.
        expectAll(made, [&](PropertyCase const& row) { return row.index == recorded.index ? row.sample() : row.initial(); });
    }
}

TEST_P(ElementClassTest, DoCreateUnderOneOrchestratorGivesTheSameElement)
{
    std::unique_ptr<Builder> const builder = element().makeBuilder(model);
    qd::zero::Transaction transaction = model->beginTransaction(true);
    Builder::Orchestrator orchestrator;
    orchestrator.addBuilder(*builder);
    ModelElement const first = builder->doCreate(false, newId());
    // The second identifier goes unused: the orchestrator leads the builder back to the element
    // made first.
    ModelElement const second = builder->doCreate(false, newId());
    EXPECT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(orchestrator.isCommitted());

    // A dead element is not handed out again.
    first->destroy();
    ModelElement const third = builder->doCreate(false, newId());
    EXPECT_TRUE(third);
    EXPECT_NE(third, first);
    transaction.commit();
}

TEST_P(ElementClassTest, DoCreateWithoutOrchestratorUsesALocalOneAndLeavesNoneAttached)
{
    std::unique_ptr<Builder> const builder = element().makeBuilder(model);
    qd::zero::Transaction transaction = model->beginTransaction(true);
    ModelElement const first = builder->doCreate(false, newId());
    ModelElement const second = builder->doCreate(false, newId());
    // A pointer left behind would dangle, since the local orchestrator ends with each call. With
    // nothing kept between calls, two calls give two elements.
    EXPECT_EQ(builder->orchestrator, nullptr);
    EXPECT_NE(first, second);
    transaction.commit();
}

// ---------------------------------------------------------------- transactions

TEST_P(ElementClassTest, AnAbandonedNestedTransactionRestoresEveryPropertyExactly)
{
    ModelElement const made = create();
    {
        qd::zero::Transaction outer = model->beginTransaction(true);
        for (PropertyCase const& row : rows()) {
            row.set(made, row.sample());
        }
        {
            // Abandoning this level must go back to the values at its start, not to those before
            // outer began. For stopTime that is 12.5 here, and 0.0 only after outer is abandoned
            // too.
            qd::zero::Transaction inner = model->beginTransaction(true);
            for (PropertyCase const& row : rows()) {
                row.set(made, row.zero());
            }
        }
        expectAll(made, sampleOf);
    }
    expectAll(made, initialOf);
}

TEST_P(ElementClassTest, ACommitReportsEveryChangedPropertyWithItsOldValue)
{
    ModelElement const made = create();
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        for (PropertyCase const& row : rows()) {
            row.set(made, row.sample());
            // The second write must not replace the old value kept from the first, so the report
            // carries the initial value and not the sample.
            row.set(made, row.zero());
        }
        transaction.commit();
    }
    auto const* change = lastChangeOf(made);
    for (PropertyCase const& row : rows()) {
        // A property that ends where it began counts as unchanged, although it was written twice
        // on the way.
        bool const changed = !(row.zero() == row.initial());
        // If no property ended up changed there may be no record at all, so the null test comes
        // first and counts as unchanged.
        ASSERT_EQ(change != nullptr && change->storage->bits.test(row.index), changed) << row.label;
        if (changed) {
            EXPECT_EQ(change->storage->getOldValue(row.property(), Tag::PUBLIC_ACCESS), row.initial()) << row.label;
        }
    }
}

// ---------------------------------------------------------------- handles

TEST_P(ElementClassTest, HandlesCountReferencesByHand)
{
    ModelElement const made = create();
    int const count = made->refCount.load();
    made->addRef();
    EXPECT_EQ(made->refCount.load(), count + 1);
    made->removeRef();
    EXPECT_EQ(made->refCount.load(), count);
}

TEST_P(ElementClassTest, ADestroyedElementStillHeldReadsFalseAndALiveProxyTrue)
{
    ModelElement const proxy = create();
    makeProxy(proxy);
    EXPECT_TRUE(proxy);
    ModelElement const destroyed = create();
    // Being destroyed and being freed are separate: the handle still points at the object, so it
    // reads false but is not null.
    destroyed->destroy();
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(destroyed.isNull());
}

// The class name becomes the last part of the test name, so it must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(EveryClass, ElementClassTest, ::testing::ValuesIn(elementClassCases()),
                         [](auto const& info) { return info.param.name; });

// ---------------------------------------------------------------- typed handle operations

template <class H>
void expectTypedHandleOperations(Model const& model)
{
    // Counting references on an empty handle must do nothing, as there is no implementation to
    // count on.
    H const empty;
    empty.addRef();
    empty.removeRef();
    EXPECT_FALSE(empty);

    H const made = H::create(model, newId());
    EXPECT_EQ(&H::metaClass(), &H::metaClass());
    EXPECT_EQ(made.getImpl()->This().getImpl(), made.getImpl());
    EXPECT_EQ(&H::Uuid(), &H::Uuid());
    EXPECT_TRUE(H::Uuid().is_nil());
    int const count = made.getImpl()->refCount.load();
    made.addRef();
    EXPECT_EQ(made.getImpl()->refCount.load(), count + 1);
    made.removeRef();
    EXPECT_EQ(made.getImpl()->refCount.load(), count);
}

TEST_F(ModelTest, TypedHandlesShareTheHandleOperations)
{
    expectTypedHandleOperations<SimulationSettings>(model);
    expectTypedHandleOperations<BehaviorType>(model);
    expectTypedHandleOperations<Holder>(model);
    expectTypedHandleOperations<Actor>(model);
    expectTypedHandleOperations<ActorGenerator>(model);
    expectTypedHandleOperations<ScenarioDescriptor>(model);
    // Addresses go into the set, not values, so two classes sharing one Uuid object would leave
    // fewer than five entries. Holder is left out of this check.
    std::set<void const*> const uuids{&SimulationSettings::Uuid(), &BehaviorType::Uuid(), &Actor::Uuid(),
                                      &ActorGenerator::Uuid(), &ScenarioDescriptor::Uuid()};
    EXPECT_EQ(uuids.size(), 5u);
    EXPECT_EQ(&SimulationSettings::metaClass(), &package().m_SimulationSettingsClass);
    EXPECT_EQ(&BehaviorType::metaClass(), &package().m_BehaviorTypeClass);
    EXPECT_EQ(&Actor::metaClass(), &package().m_ActorClass);
    EXPECT_EQ(&ActorGenerator::metaClass(), &package().m_ActorGeneratorClass);
    EXPECT_EQ(&ScenarioDescriptor::metaClass(), &package().m_ScenarioDescriptorClass);
}

} // namespace
} // namespace vel::test
