// Every rule of a reference collection, against every reference list and
// containment map of the package: present and empty in a new element,
// reflection over the live collection, the proxy refusal of every getter,
// builders that add one member per call, destruction (a map's members die
// with their owner, a list's are only detached), the three disassociations and
// an abandoned transaction.

#include "tests/model/elements/ReferenceCases.hpp"

#include "model/Variable.hpp"

#include <boost/optional.hpp>

#include <stdexcept>

namespace vel::test {
namespace {

// Runs each test once for every row of `collectionCases()`, where a row supplies the element
// class, the property and the calls that add to, read or build the collection. The tests use a
// fresh `owner` and compare its members before and after an operation. The row's `contains` flag
// picks the expected result: a containment map owns its members and orders them by key, while a
// list only refers to them and keeps the order of insertion.
class CollectionPropertyTest : public ModelTest, public ::testing::WithParamInterface<CollectionCase> {
protected:
    CollectionCase const& row() const { return GetParam(); }
    qd::zero::meta::Property const& property() const { return row().property(); }
    // An empty handle stands for the fixture's `owner`. A destroyed element also converts to false
    // and would read `owner` instead, so pass live elements.
    std::vector<ModelElement> members(ModelElement const& of = {}) const { return membersOf(row(), of ? of : owner); }

    // Casts each member to Variable, so it is meant for the map rows, whose members are Variables.
    static std::vector<std::u16string> namesOf(std::vector<ModelElement> const& variables)
    {
        std::vector<std::u16string> names;
        for (ModelElement const& each : variables) {
            names.push_back(qd::zero::handleCast<Variable>(each)->getName());
        }
        return names;
    }

    // Created while the fixture is constructed, so it relies on the base class's `model` and on
    // the test parameter being available by then.
    ModelElement owner = row().element.create(model, newId());
};

TEST_P(CollectionPropertyTest, ANewElementHasItPresentAndEmptyAndReflectionHandsOutTheLiveCollection)
{
    std::unique_ptr<Builder> const empty = row().element.makeBuilder(model);
    // An element can come from `create` or from a builder on which nothing was set; both must have
    // the collection in place without a member.
    for (ModelElement const& made : {owner, empty->create(newId())}) {
        EXPECT_FALSE(made->hasPropertyValue(property(), Tag::PUBLIC_ACCESS));
        Value const value = made->getPropertyValue(property(), Tag::PUBLIC_ACCESS);
        // Comparing addresses shows that the Value points at the element's own collection. It owns
        // no data, so it must not be used after the element's collection is gone.
        EXPECT_EQ(value.data, &liveCollection(row(), made));
        EXPECT_FALSE(value.ownsData());
        EXPECT_EQ(value.property, property());
        EXPECT_TRUE(members(made).empty());
    }
    row().add(owner, u"a");
    EXPECT_TRUE(owner->hasPropertyValue(property(), Tag::PUBLIC_ACCESS));
}

TEST_P(CollectionPropertyTest, AProxyElementRefusesEveryGetter)
{
    makeProxy(owner);
    for (auto const& [name, getter] : row().getters) {
        SCOPED_TRACE(name);
        auto const& get = getter; // clang 14 does not capture structured bindings
        expectMessage("CannotModifyProxy", [&] { get(owner); });
    }
}

TEST_P(CollectionPropertyTest, WritingItByReflectionGoesToTheFramework)
{
    // The value offered was read from the same property of the same element, so the throw is about
    // writing a collection at all and not about a value of the wrong type.
    Value const anything = owner->getPropertyValue(property(), Tag::IN_MEMORY_ONLY);
    EXPECT_THROW(owner->setPropertyValue(property(), anything, Tag::PUBLIC_ACCESS), std::invalid_argument);
}

TEST_P(CollectionPropertyTest, ABuilderAddsOneMemberPerCallInOrderUnderOneBit)
{
    std::unique_ptr<Builder> const builder = row().element.makeBuilder(model);
    std::vector<ModelElement> listed;
    // The names are out of order on purpose: a list must give back c, a, b as added, and a map a,
    // b, c by key.
    for (std::u16string const name : {u"c", u"a", u"b"}) {
        listed.push_back(row().addToBuilder(*builder, model, name));
    }
    // Three calls set the same bit, the one at the row's index, so the bits tell that the
    // collection was given and not how many members it got.
    EXPECT_EQ(builder->bits.count(), 1u);
    EXPECT_TRUE(builder->bits.test(row().index));
    ModelElement const made = builder->create(newId());
    if (row().contains) {
        // A map is in key order; its members were created with the element.
        EXPECT_EQ(namesOf(members(made)), (std::vector<std::u16string>{u"a", u"b", u"c"}));
        for (ModelElement const& member : members(made)) {
            EXPECT_EQ(member->getContainer(), made.getImpl());
        }
    } else {
        EXPECT_EQ(members(made), listed);
    }
}

TEST_P(CollectionPropertyTest, DestroyingTheOwnerDestroysTheMembersOfAMapOnly)
{
    // The handles are kept outside the collection, so the members can still be asked whether they
    // live once the owner is gone.
    std::vector<ModelElement> const held{row().add(owner, u"a"), row().add(owner, u"b")};
    owner->destroy();
    for (ModelElement const& member : held) {
        EXPECT_EQ(static_cast<bool>(member), !row().contains);
    }
}

TEST_P(CollectionPropertyTest, DisassociationEmptiesAListAndOnlyTheBasicFormEmptiesAMap)
{
    struct Form {
        char const* name;
        std::function<void(ModelElement const&)> run;
        bool emptiesMap;
        bool notifies;
    };
    // The flags describe a map's members and a list's report: all three forms empty a list, only
    // `basicDisassociateAll` empties a map, and only `disassociateIncoming` leads to a commit
    // report.
    std::vector<Form> const forms{
        {"disassociateIncoming", [](ModelElement const& e) { e->disassociateIncoming(); }, false, true},
        {"basicDisassociateAll", [](ModelElement const& e) { e->basicDisassociateAll(); }, true, false},
        {"convertReferencesToProxies", [](ModelElement const& e) { e->convertReferencesToProxies(false, boost::none); },
         false, false},
    };
    for (Form const& form : forms) {
        SCOPED_TRACE(form.name);
        ModelElement const fresh = row().element.create(model, newId());
        row().add(fresh, u"a");
        row().add(fresh, u"b");
        // Counted after the two additions, so their own reports do not pass for one of the
        // disassociation.
        std::size_t const commits = reports.size();
        form.run(fresh);
        bool const emptied = row().contains ? form.emptiesMap : true;
        EXPECT_EQ(members(fresh).empty(), emptied);
        // A map under `disassociateIncoming` keeps its members and so has nothing to report:
        // `notifies` is true, but `!contains` makes the expected value false.
        EXPECT_EQ(reports.size() > commits, form.notifies && !row().contains);
    }
}

TEST_P(CollectionPropertyTest, AnAbandonedTransactionRestoresTheMembers)
{
    row().add(owner, u"a");
    ModelElement const kept = row().add(owner, u"b");
    std::vector<ModelElement> const before = members();
    // Both passes use the same owner, so the second also shows that the first rollback left it fit
    // for further edits.
    for (bool const nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "flat");
        {
            qd::zero::Transaction outer = model->beginTransaction(true);
            liveCollection(row(), owner).genericRemove(kept);
            if (nested) {
                // The inner commit only hands its changes to the outer level. When `outer` goes
                // out of scope uncommitted, "c" disappears along with "d", and `kept` returns to
                // its old place.
                qd::zero::Transaction inner = model->beginTransaction(true);
                row().add(owner, u"c");
                inner.commit();
            }
            row().add(owner, u"d");
        }
        EXPECT_EQ(members(), before);
    }
}

TEST_P(CollectionPropertyTest, AnEndedTransactionsRecordLetsGoOfTheMembersItCopied)
{
    for (Ending const ending : everyEnding) {
        // Each ending gets a member of its own, named after it, so the rounds do not depend on one
        // another's member.
        ModelElement const leaving = row().add(owner, nameOf(ending));
        expectAnEndedRecordLetsGo(leaving, ending, [&] { liveCollection(row(), owner).genericRemove(leaving); });
    }
}

// The label goes through `testName` because GoogleTest accepts only letters, digits and
// underscores in a parameter's name.
INSTANTIATE_TEST_SUITE_P(EveryReferenceCollection, CollectionPropertyTest, ::testing::ValuesIn(collectionCases()),
                         [](auto const& info) { return testName(info.param.label); });

} // namespace
} // namespace vel::test
