// What sets Variable apart from the other classes: its integer dimensions, and
// its name, the key of the two maps that contain Variables (an actor's
// attributes, a behavior's parameters), with their creation paths.

#include "model/Actor.hpp"
#include "model/Behavior.hpp"
#include "model/Variable.hpp"
#include "tests/model/elements/ReferenceCases.hpp"

#include "matrix/HostError.hpp"
#include "qd/zero/ElementImpl.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace vel::test {
namespace {

// Checks the integer list of a Variable and its name as a map key. This fixture supplies a free
// Variable for the tests on dimensions, and ContainedVariableTest builds on it and runs once for
// each row of containmentCases(), with `owner` as the element whose map is tested. There Variables
// enter the map through createInto(), are renamed or moved, and are looked up again by
// memberUnder(), while the reports and the transaction count show whether an operation was refused
// before it began. Blocks without commit() abandon their transaction and so test the way back.
class VariableBehaviorTest : public ModelTest {
protected:
    static std::vector<int> valuesOf(qd::zero::PrimitiveSequence<int> const& list)
    {
        return {list.getValues().begin(), list.getValues().end()};
    }

    std::unique_ptr<Variable::Builder> variableBuilder(std::u16string const& name)
    {
        auto builder = std::make_unique<Variable::Builder>(model);
        builder->setName(name);
        return builder;
    }

    // The base class is constructed first, so `model` is there to create it in.
    Variable variable = Variable::create(model, newId());
};

// ---------------------------------------------------------------- Variable

TEST_F(VariableBehaviorTest, ANewVariableHasEmptyTextsAndAPresentEmptyDimensions)
{
    Variable::Builder empty(model);
    Variable const built = qd::zero::handleCast<Variable>(empty.create(newId()));
    for (Variable const& each : {variable, built}) {
        EXPECT_FALSE(each->hasDimensions());
        EXPECT_TRUE(each->getDimensions().empty());
        EXPECT_FALSE(each->hasPropertyValue(package().m_Variable_dimensions, Tag::PUBLIC_ACCESS));
        // The value property counts as present on a new Variable, while an empty list does not.
        EXPECT_TRUE(each->hasPropertyValue(package().m_Variable_value, Tag::PUBLIC_ACCESS));
        Value const dimensions = each->getPropertyValue(package().m_Variable_dimensions, Tag::PUBLIC_ACCESS);
        // The reflective read points at the element's own list and owns nothing, unlike a read
        // that carries a copy.
        EXPECT_EQ(dimensions.data, &each->getDimensions());
        EXPECT_FALSE(dimensions.ownsData());
    }
}

TEST_F(VariableBehaviorTest, ABuilderAppendsOneDimensionPerValue)
{
    Variable::Builder builder(model);
    Value const three(qd::zero::meta::StandardTypes::integer(), 3, ValueFlags::Single);
    // On a list property setOrAdd appends, so the same value twice gives 3, 3, and doAddDimensions
    // adds 4, 5 behind them.
    builder.setOrAdd(package().m_Variable_dimensions, three);
    builder.setOrAdd(package().m_Variable_dimensions, three);
    builder.doAddDimensions({4, 5});
    EXPECT_EQ(valuesOf(qd::zero::handleCast<Variable>(builder.create(newId()))->getDimensions()),
              (std::vector<int>{3, 3, 4, 5}));

    // The builder can be used again after `create`; the second Variable sees the cleared list.
    builder.doClearDimensions();
    EXPECT_TRUE(qd::zero::handleCast<Variable>(builder.create(newId()))->getDimensions().empty());
    expectMessage("CannotCastIncompatibleTypes",
                  [&] { builder.setOrAdd(package().m_Variable_dimensions, textValue(u"3")); });
}

TEST_F(VariableBehaviorTest, TheDimensionsOfAProxyAreStillReadable)
{
    makeProxy(variable);
    // Getting the list is no write, not even the mutable one; setting the name is.
    EXPECT_NO_THROW(variable->getDimensions());
    EXPECT_NO_THROW(variable->getDimensionsMutable());
    expectMessage("CannotModifyProxy", [&] { variable->setName(u"x"); });
}

TEST_F(VariableBehaviorTest, DimensionsChangedBackKeepTheChangeUnlessTheyWereEmpty)
{
    // Runs one edit in a committed transaction and tells whether the Variable was reported with
    // bit 4, its dimensions. No change at all gives a null `change` and so false.
    auto changedIn = [&](std::function<void()> const& edit) {
        {
            qd::zero::Transaction transaction = model->beginTransaction(false);
            edit();
            transaction.commit();
        }
        auto const* change = lastChangeOf(variable);
        return change && change->storage->bits.test(4);
    };
    auto& dimensions = variable->getDimensionsMutable();
    // From empty to {1} and back to empty: the list is again what it was, and no bit stays.
    EXPECT_FALSE(changedIn([&] {
        dimensions.push_back(1);
        dimensions.erase(dimensions.begin());
    }));
    dimensions.push_back(2);
    // From {2} to {2, 1} and back to {2}: the content is equal again, yet the bit stays set.
    EXPECT_TRUE(changedIn([&] {
        dimensions.push_back(1);
        dimensions.erase(dimensions.begin() + 1);
    }));
}

TEST_F(VariableBehaviorTest, AnAbandonedTransactionRestoresTheDimensionsOrEmptiesThem)
{
    auto& dimensions = variable->getDimensionsMutable();
    // Appends at the end and removes from the front: an empty list ends empty, {7, 8} becomes {8,
    // 9}, and {9, 9} when the nested round runs it twice.
    auto edit = [&] {
        dimensions.push_back(9);
        dimensions.erase(dimensions.begin());
    };
    for (bool const nested : {false, true}) {
        for (std::vector<int> const& before : {std::vector<int>{}, std::vector<int>{7, 8}}) {
            SCOPED_TRACE(nested ? "nested" : "flat");
            dimensions.clear();
            for (int each : before) {
                dimensions.push_back(each);
            }
            {
                qd::zero::Transaction outer = model->beginTransaction(true);
                if (nested) {
                    qd::zero::Transaction inner = model->beginTransaction(true);
                    edit();
                    // Committed into `outer` only, so abandoning `outer` has to undo this edit
                    // too.
                    inner.commit();
                }
                edit();
            }
            EXPECT_EQ(valuesOf(dimensions), before);
        }
    }
}

// A level that made the variable takes it away with all its edits when it is
// abandoned, so an edit of its dimensions needs no level of its own there; a
// level opened inside, or a variable made before, still gets one per edit.
TEST_F(VariableBehaviorTest, DimensionEditsOfAVariableTheInnermostLevelMadeOpenNoLevelOfTheirOwn)
{
    auto& older = variable->getDimensionsMutable();
    int const before = transactionsOpened();
    older.push_back(1);
    EXPECT_EQ(transactionsOpened(), before + 1) << "outside a transaction, an edit is one";
    Variable made;
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        made = Variable::create(model, newId());
        auto& dimensions = made->getDimensionsMutable();
        // Counted after the creation, so that only the edits are measured.
        int const opened = transactionsOpened();
        dimensions.push_back(1);
        dimensions.push_back(2);
        dimensions.erase(dimensions.begin());
        EXPECT_EQ(transactionsOpened(), opened);
        // `older` was made before this level, so its edit opens one: opened + 1, though the three
        // edits of `dimensions` added none.
        older.push_back(2);
        EXPECT_EQ(transactionsOpened(), opened + 1) << "the level did not make this one";
        {
            qd::zero::Transaction inner = model->beginTransaction(true);
            int const inside = transactionsOpened();
            dimensions.push_back(3);
            EXPECT_EQ(transactionsOpened(), inside + 1) << "the inner level did not make it either";
            EXPECT_EQ(valuesOf(dimensions), (std::vector<int>{2, 3}));
        }
        EXPECT_EQ(valuesOf(dimensions), (std::vector<int>{2})) << "the inner level undid its edit";
    }
    EXPECT_FALSE(made) << "the abandoned level took away what it made";
    EXPECT_EQ(valuesOf(older), (std::vector<int>{1}));
}

// ---------------------------------------------------------------- contained variables

// A Variable contained in either map, the actor's attributes or the behavior's
// parameters: its creation into the map, its key and the rename that keeps it.
class ContainedVariableTest : public VariableBehaviorTest, public ::testing::WithParamInterface<CollectionCase> {
protected:
    CollectionCase const& row() const { return GetParam(); }
    qd::zero::meta::Property const& property() const { return row().property(); }

    // Creates a Variable of that name in the map of `into`, or of `owner` when `into` is null. A
    // caller that passes its own id can look for the element afterwards, even if the creation was
    // refused.
    Variable createInto(std::u16string const& name, ModelElement const& into = {}, boost::uuids::uuid const& id = newId())
    {
        std::unique_ptr<Variable::Builder> builder = variableBuilder(name);
        return qd::zero::handleCast<Variable>(row().createInto(into ? into : owner, *builder, id));
    }

    // The member stored under `key`, read without a proxy check or resolution.
    Variable memberUnder(std::u16string const& key, ModelElement const& of = {})
    {
        // The cast holds because both kinds of map are keyed by name and contain Variables. A key
        // that is absent has to give a null handle, as the rename and move tests check.
        auto& map = static_cast<qd::zero::ElementMap<std::u16string, Variable>&>(liveCollection(row(), of ? of : owner));
        return map[key];
    }

    ModelElement owner = row().element.create(model, newId());
};

TEST_P(ContainedVariableTest, CreateIntoMakesTheVariableInOneTransactionAndFilesItByName)
{
    std::size_t const commits = reports.size();
    Variable const speed = createInto(u"speed");
    // Creation, filing and the owner's change belong to one commit, so exactly one report is
    // added.
    EXPECT_EQ(reports.size(), commits + 1);
    EXPECT_EQ(memberUnder(u"speed"), speed);
    EXPECT_EQ(speed->getContainer(), owner.getImpl());
    EXPECT_EQ(speed->getModel(), model);
    ASSERT_EQ(lastReport().created.size(), 1u);
    EXPECT_EQ(lastReport().created.front(), speed);
    ASSERT_NE(lastChangeOf(owner), nullptr);
    EXPECT_TRUE(lastChangeOf(owner)->storage->bits.test(row().index));
}

TEST_P(ContainedVariableTest, ARefusedCreateIntoLeavesTheModelAsItWas)
{
    struct Refusal {
        char const* name;
        std::u16string taken;   // the name of a Variable created into the map first
        std::u16string created; // the name of the refused one
        bool proxyOwner;
        char const* message;
    };
    // An empty name is a key like another, so two unnamed Variables collide just as two called
    // speed do.
    std::vector<Refusal> const refusals{
        {"two unnamed variables", u"", u"", false, "UniquenessConstraint"},
        {"a taken name", u"speed", u"speed", false, "UniquenessConstraint"},
        {"a proxy owner", u"speed", u"heading", true, "CannotModifyProxy"},
    };
    for (Refusal const& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ModelElement const fresh = row().element.create(model, newId());
        // Has to come before makeProxy, as a proxy refuses the creation.
        Variable const first = createInto(refusal.taken, fresh);
        if (refusal.proxyOwner) {
            makeProxy(fresh);
        }
        std::vector<ModelElement> const before = membersOf(row(), fresh);
        std::size_t const commits = reports.size();
        boost::uuids::uuid const id = newId();
        expectMessage(refusal.message, [&] { createInto(refusal.created, fresh, id); });
        EXPECT_EQ(membersOf(row(), fresh), before);
        EXPECT_EQ(reports.size(), commits);
        // Either answer will do: no element was made under the id, or one was made and is dead
        // again.
        ModelElement const refused = model->findElement(id, Model::FindBehavior::IncludeDestroyed);
        EXPECT_TRUE(refused.isNull() || !refused->alive);
        EXPECT_TRUE(first);
        EXPECT_EQ(first->getName(), refusal.taken);
    }
}

TEST_P(ContainedVariableTest, CreateIntoADestroyedOwnerIsRefusedBeforeAnythingIsMade)
{
    owner->destroy();
    std::size_t const reported = reports.size();
    int const before = transactionsOpened();
    // A builder made for another model shows the caller's builder left as it was too.
    Model const elsewhere = Model::create();
    for (Model const& of : {model, elsewhere}) {
        auto const builder = std::make_unique<Variable::Builder>(of);
        builder->setName(u"a");
        try {
            row().createInto(owner, *builder, newId());
            ADD_FAILURE() << "expected Ostrel:class:InvalidHandle";
        } catch (matrix::HostError const& raised) {
            EXPECT_EQ(raised.key(), "InvalidHandle");
        }
        // The refused call must not have moved the builder to the owner's model.
        EXPECT_EQ(builder->getModel(), of);
    }
    EXPECT_EQ(reports.size(), reported);
    // The owner is checked before a transaction is opened, so neither count moves.
    EXPECT_EQ(transactionsOpened(), before);
}

TEST_P(ContainedVariableTest, ABuilderRefusesTwoChildrenOfOneName)
{
    for (std::u16string const name : {u"a", u""}) {
        std::unique_ptr<Builder> const builder = row().element.makeBuilder(model);
        row().addToBuilder(*builder, model, name);
        row().addToBuilder(*builder, model, name);
        // Both children are accepted when added; the clash surfaces only when the element is
        // created. The empty name is refused like "a".
        expectMessage("UniquenessConstraint", [&] { builder->create(newId()); });
    }
}

TEST_P(ContainedVariableTest, ARenameMovesTheEntryAndKeepsTheMapUnique)
{
    Variable const a = createInto(u"A");
    Variable const b = createInto(u"B");
    int const before = transactionsOpened();
    expectMessage("UniquenessConstraint", [&] { b->setName(u"A"); });
    // The key is checked for a clash before the rename opens a transaction, so nothing has to be
    // undone.
    EXPECT_EQ(transactionsOpened(), before);
    EXPECT_EQ(b->getName(), u"B");
    EXPECT_EQ(memberUnder(u"A"), a);
    EXPECT_EQ(memberUnder(u"B"), b);

    b->setName(u"C");
    EXPECT_EQ(memberUnder(u"C"), b);
    EXPECT_TRUE(memberUnder(u"B").isNull());
    // Still two members: the entry moved from B to C and was not added a second time.
    EXPECT_EQ(membersOf(row(), owner).size(), 2u);
    ASSERT_NE(lastChangeOf(owner), nullptr);
    EXPECT_TRUE(lastChangeOf(owner)->storage->bits.test(row().index));
}

TEST_P(ContainedVariableTest, ANameIsUniqueOnlyWithinItsOwnMap)
{
    createInto(u"A");
    ModelElement const other = row().element.create(model, newId());
    // Created as X and then renamed, so that the check made by a rename is what is tested here.
    Variable const elsewhere = createInto(u"X", other);
    elsewhere->setName(u"A");
    EXPECT_EQ(memberUnder(u"A", other), elsewhere);

    // A Variable of the other kind of map, and a free one, may take the name too.
    CollectionCase const otherMap = containmentCases()[row().index == 6 ? 1 : 0];
    ModelElement const otherOwner = otherMap.element.create(model, newId());
    Variable const inOtherMap = qd::zero::handleCast<Variable>(otherMap.add(otherOwner, u"Y"));
    inOtherMap->setName(u"A");
    variable->setName(u"A");
    EXPECT_EQ(inOtherMap->getName(), u"A");
    EXPECT_EQ(variable->getName(), u"A");
}

TEST_P(ContainedVariableTest, AnAbandonedRenameRestoresTheNameAndTheKey)
{
    Variable const a = createInto(u"A");
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        a->setName(u"B");
        {
            qd::zero::Transaction inner = model->beginTransaction(true);
            a->setName(u"C");
            inner.commit();
        }
    }
    // The committed inner rename falls with the outer one: A, B, C, then A again for name and key
    // alike.
    EXPECT_EQ(a->getName(), u"A");
    EXPECT_EQ(memberUnder(u"A"), a);
    EXPECT_TRUE(memberUnder(u"C").isNull());
}

// The move from one map into the map of the other class (an actor's attributes
// and a behavior's parameters): a change of the Variable's container and of
// the property that holds it, both reported and both undone.
TEST_P(ContainedVariableTest, AMoveIntoTheOtherKindOfMapIsReportedWithTheOldPropertyAndUndoneWithIt)
{
    // Picks the map the row is not about: index 6, an actor's attributes, is taken to be entry 0,
    // so it gets entry 1, and the other row gets entry 0.
    CollectionCase const otherMap = containmentCases()[row().index == 6 ? 1 : 0];
    ModelElement const otherOwner = otherMap.element.create(model, newId());
    Variable const moved = createInto(u"a");
    // The assertions return from this lambda and not from the test, so the checks after a call run
    // even when one failed.
    auto moveIntoTheOtherMap = [&] {
        // Adding to one map has to take the Variable out of the other, since it has one container.
        liveCollection(otherMap, otherOwner).getGenericInterface()->genericAdd(moved);
        ASSERT_EQ(moved->getContainer(), otherOwner.getImpl());
        ASSERT_EQ(moved->containmentFeature(), otherMap.property());
        ASSERT_TRUE(memberUnder(u"a").isNull());
    };
    {
        qd::zero::Transaction abandoned = model->beginTransaction(true);
        moveIntoTheOtherMap();
    }
    EXPECT_EQ(moved->getContainer(), owner.getImpl());
    EXPECT_EQ(moved->containmentFeature(), row().property()) << "back under the property it left";
    EXPECT_EQ(memberUnder(u"a"), moved);
    EXPECT_TRUE(membersOf(otherMap, otherOwner).empty());
    // A rename consults the containment property to keep its map unique and keyed.
    moved->setName(u"b");
    EXPECT_EQ(memberUnder(u"b"), moved);
    EXPECT_TRUE(memberUnder(u"a").isNull());

    {
        qd::zero::Transaction committed = model->beginTransaction(true);
        moveIntoTheOtherMap();
        committed.commit();
    }
    ASSERT_FALSE(reports.empty());
    qd::zero::ChangeReport::Change const* change = lastChangeOf(moved);
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->storage->containerRecorded);
    // Both describe the state before the commit: the owner the Variable left and the property of
    // the row that held it there.
    EXPECT_EQ(change->storage->oldContainer.getImpl(), owner.getImpl());
    EXPECT_EQ(change->storage->oldContainmentProperty, row().property());
}

INSTANTIATE_TEST_SUITE_P(EitherMap, ContainedVariableTest, ::testing::ValuesIn(containmentCases()),
                         [](auto const& info) { return testName(info.param.label); });

} // namespace
} // namespace vel::test
