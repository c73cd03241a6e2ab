// A destroyed element takes no change: every setter, reflective write and
// collection edit that would change it raises "InvalidHandle" and leaves it,
// its collections and its model as they were. What the library itself does to
// a dying element goes on working: destruction cascades into the containment
// maps, and abandoning the transaction that destroyed an element brings it
// back whole, able to change again.

#include "tests/model/elements/ReferenceCases.hpp"

#include "collections/base/GenericInterfaces.hpp"
#include "collections/map/ElementMap.hpp"
#include "model/Variable.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vel::test {
namespace {

// What a refused change must leave untouched besides the element itself.
class Untouched {
public:
    // Takes its snapshot here, so construct it after the preparation and after `destroy()`;
    // otherwise their reports and transactions would count against the refused edits.
    Untouched(qd::zero::test::Reports const& reports, Model const& model)
        : m_reports(reports), m_model(model), m_commits(reports.size()), m_transactions(transactionsOpened())
    {
    }
    // The checks run at the end of the enclosing scope and cover what happens after the
    // declaration. The object therefore needs a name: a temporary would be checked at once, before
    // the edits.
    ~Untouched()
    {
        EXPECT_EQ(m_reports.size(), m_commits) << "nothing was committed";
        EXPECT_EQ(m_model->transactionDepth(), 0u);
        EXPECT_EQ(transactionsOpened(), m_transactions) << "no transaction was opened";
    }

private:
    // A reference, so that the destructor sees reports added later; the fixture's list has to
    // outlive this object.
    qd::zero::test::Reports const& m_reports;
    Model m_model;
    std::size_t m_commits;
    // A running count, compared with a later reading. It catches a transaction that was opened and
    // closed again, which a depth of zero would not show.
    int m_transactions;
};

// ---------------------------------------------------------------- value properties

class DestroyedValuePropertyTest : public ModelTest, public ::testing::WithParamInterface<PropertyCase> {
protected:
    PropertyCase const& row() const { return GetParam(); }
    qd::zero::meta::Property const& property() const { return row().property(); }

    ModelElement element = row().element.create(model, newId());
};

TEST_P(DestroyedValuePropertyTest, TheSetterAndTheReflectiveWriteAreRefusedAndTheValueStays)
{
    // Taken before the destruction, so a throw further down can only come from the write itself.
    Value const sample = row().sample();
    element->destroy();
    ASSERT_FALSE(element);
    Untouched const untouched(reports, model);
    expectInvalidHandle([&] { row().set(element, sample); });
    expectInvalidHandle([&] { element->setPropertyValue(property(), sample, Tag::PUBLIC_ACCESS); });
    // Reading a destroyed element still works. The value was never set, so the initial one shows
    // that neither write got through.
    EXPECT_EQ(row().get(element), row().initial());
}

TEST_P(DestroyedValuePropertyTest, AnAbandonedDestroyBringsBackAnElementThatChangesAgain)
{
    Value const sample = row().sample();
    row().set(element, sample);
    {
        // Never committed, so the end of this block undoes the destruction. Untouched does not fit
        // here, since it expects a depth of zero while this transaction is still open.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        element->destroy();
        expectInvalidHandle([&] { row().set(element, row().initial()); });
        // Unlike a reference, a plain value outlives the destruction, and the refused write has
        // not replaced it.
        EXPECT_EQ(row().get(element), sample);
        EXPECT_EQ(model->transactionDepth(), 1u) << "the refusal leaves the enclosing transaction alone";
    }
    // The same handle is valid again after the rollback; nobody has to look the element up anew.
    ASSERT_TRUE(element);
    EXPECT_EQ(row().get(element), sample);
    // A write that goes through shows that the refusal ended with the rollback and did not stick
    // to the element.
    row().set(element, row().initial());
    EXPECT_EQ(row().get(element), row().initial());
}

INSTANTIATE_TEST_SUITE_P(EveryValueProperty, DestroyedValuePropertyTest, ::testing::ValuesIn(valuePropertyCases()),
                         [](auto const& info) { return testName(info.param.label); });

// ---------------------------------------------------------------- single references

class DestroyedReferenceTest : public ReferenceRowTest {};

TEST_P(DestroyedReferenceTest, TheSetterAndTheReflectiveWritesAreRefused)
{
    owner->destroy();
    Untouched const untouched(reports, model);
    expectInvalidHandle([&] { row().set(owner, target); });
    // Reflection is tried with both access tags, so that neither offers a way round the refusal.
    // The loop goes over addresses and copies no Tag.
    for (Tag const* tag : {&Tag::PUBLIC_ACCESS, &Tag::NO_PROXY_RESOLVE}) {
        expectInvalidHandle([&] { owner->setPropertyValue(property(), row().valueOf(target), *tag); });
    }
    // The getter answers null on a destroyed owner instead of throwing; only changes are refused.
    EXPECT_FALSE(row().has(owner));
    EXPECT_TRUE(row().get(owner).isNull());
}

TEST_P(DestroyedReferenceTest, AnAbandonedDestroyRestoresTheReferenceItDropped)
{
    row().set(owner, target);
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        owner->destroy();
        EXPECT_FALSE(row().has(owner)) << "destruction drops what the element references";
        // The refusal must also hold inside the transaction that destroyed the owner, where the
        // change could still be undone.
        expectInvalidHandle([&] { row().set(owner, target); });
    }
    // The rollback has to bring back two things, the element and the reference it dropped on the
    // way out.
    ASSERT_TRUE(owner);
    EXPECT_EQ(row().get(owner), target);
    // An empty handle clears the reference, which shows that the restored owner takes changes
    // again.
    row().set(owner, ModelElement());
    EXPECT_FALSE(row().has(owner));
}

INSTANTIATE_TEST_SUITE_P(EverySingleReference, DestroyedReferenceTest, ::testing::ValuesIn(referenceCases()),
                         [](auto const& info) { return testName(info.param.label); });

// ---------------------------------------------------------------- reference collections

class DestroyedCollectionTest : public ModelTest, public ::testing::WithParamInterface<CollectionCase> {
protected:
    CollectionCase const& row() const { return GetParam(); }
    std::vector<ModelElement> members() const { return membersOf(row(), owner); }
    qd::zero::GenericCollectionInterface& generic() const
    {
        return *liveCollection(row(), owner).getGenericInterface();
    }

    // An element the collection takes: a free Variable named `name` for a map,
    // a new element of the list's class for a list.
    ModelElement candidate(std::u16string const& name)
    {
        // The name is set before the Variable is offered, because the map files its members by
        // name.
        if (row().contains) {
            Variable const variable = Variable::create(model, newId());
            variable->setName(name);
            return variable;
        }
        // The row can only make a list member by adding it to some owner, so a scratch element
        // serves as one. Clearing its list afterwards leaves the member alive but in no list, free
        // to be offered to `owner`.
        ModelElement const scratch = row().element.create(model, newId());
        ModelElement const made = row().add(scratch, name);
        liveCollection(row(), scratch).getGenericInterface()->genericClear();
        return made;
    }

    // Every edit of the collection that would change it, by name; the
    // elements they offer are made first.
    std::vector<std::pair<std::string, std::function<void()>>> edits()
    {
        // Making the candidate changes the model, so call this before taking an Untouched snapshot
        // or an element count. The lambdas hold their own copy of the handle and stay usable after
        // this method returns.
        ModelElement const entering = candidate(u"x");
        std::vector<std::pair<std::string, std::function<void()>>> all;
        if (row().contains) {
            // This edit would create its member itself, so a refusal that came too late would
            // leave a stray element in the model.
            all.emplace_back("createInto", [this] { row().add(owner, u"y"); });
            all.emplace_back("insert into the map", [this, entering] {
                // The unchecked cast relies on every row with `contains` having a map from string
                // to Variable. A row with another map type would need a branch of its own.
                auto& map = static_cast<qd::zero::ElementMap<std::u16string, Variable>&>(liveCollection(row(), owner));
                map.insert(qd::zero::handleCast<Variable>(entering), qd::zero::CollisionResolution::REJECT);
            });
            all.emplace_back("genericAdd", [this, entering] { generic().genericAdd(entering); });
        } else {
            all.emplace_back("push_back", [this, entering] { generic().genericAdd(entering); });
            all.emplace_back("insert at a position", [this, entering] {
                // A cast to a reference throws `std::bad_cast` if the list is no sequence.
                // Position 0 is valid even in an empty list, so the position gives no reason for a
                // refusal.
                dynamic_cast<qd::zero::GenericSequenceInterface&>(generic()).genericInsert(entering, 0);
            });
        }
        // Refused as well, although the destruction has already emptied the collection and
        // clearing it would remove nothing.
        all.emplace_back("clear", [this] { generic().genericClear(); });
        return all;
    }

    ModelElement owner = row().element.create(model, newId());
};

TEST_P(DestroyedCollectionTest, EveryEditIsRefusedAndTheCollectionStaysEmpty)
{
    // The order of these four steps matters: the edits make their elements while the owner lives,
    // the destruction follows, and only then are the count and the snapshot taken.
    auto const refused = edits();
    owner->destroy();
    std::size_t const elements = model->elementCount();
    Untouched const untouched(reports, model);
    for (auto const& [name, edit] : refused) {
        SCOPED_TRACE(name);
        expectInvalidHandle(edit);
        EXPECT_TRUE(members().empty());
    }
    // Catches an element made on the way to a refusal, as "createInto" could leave behind: the
    // count would be one higher.
    EXPECT_EQ(model->elementCount(), elements) << "nothing was made";
}

TEST_P(DestroyedCollectionTest, DestroyingTheOwnerStillEmptiesItAndTakesAMapsMembersAlong)
{
    std::vector<ModelElement> const held{row().add(owner, u"a"), row().add(owner, u"b")};
    owner->destroy();
    EXPECT_TRUE(members().empty());
    for (ModelElement const& member : held) {
        EXPECT_EQ(static_cast<bool>(member), !row().contains);
        // Asked of dead map members and living list members alike: neither may go on naming the
        // destroyed owner as its container.
        EXPECT_EQ(member->getContainer(), nullptr);
    }
}

TEST_P(DestroyedCollectionTest, AnAbandonedDestroyRestoresTheMembersAndTheOwnerEditsAgain)
{
    std::vector<ModelElement> const held{row().add(owner, u"a"), row().add(owner, u"b")};
    std::vector<ModelElement> const before = members();
    // In the nested pass the destruction is already committed to the outer level, and abandoning
    // that level must undo it just the same. The second pass also destroys an owner that was
    // restored once before.
    for (bool const nested : {false, true}) {
        SCOPED_TRACE(nested ? "destroyed in a committed inner level" : "destroyed in the abandoned level");
        {
            qd::zero::Transaction outer = model->beginTransaction(true);
            if (nested) {
                qd::zero::Transaction inner = model->beginTransaction(true);
                owner->destroy();
                inner.commit();
            } else {
                owner->destroy();
            }
            // Here the edits are made after the destruction, within the open transaction, so the
            // candidates they create vanish with its rollback.
            for (auto const& [name, edit] : edits()) {
                SCOPED_TRACE(name);
                expectInvalidHandle(edit);
            }
            EXPECT_TRUE(members().empty());
        }
        ASSERT_TRUE(owner);
        EXPECT_EQ(members(), before);
        for (ModelElement const& member : held) {
            EXPECT_TRUE(member);
            // Being listed again is not enough: a map's member must also name its owner and the
            // property that holds it, while a list's member had no container to begin with.
            EXPECT_EQ(member->getContainer(), row().contains ? owner.getImpl() : nullptr);
            if (row().contains) {
                EXPECT_EQ(member->containmentFeature(), row().property());
            }
        }
    }
    // An ordinary addition outside any transaction: the two restored members become three.
    row().add(owner, u"c");
    EXPECT_EQ(members().size(), before.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryReferenceCollection, DestroyedCollectionTest, ::testing::ValuesIn(collectionCases()),
                         [](auto const& info) { return testName(info.param.label); });

// ---------------------------------------------------------------- the integer list

// A destroyed Variable keeps its dimensions (nothing of it is referenced), and
// every edit of them is refused, removals too.
TEST_F(ModelTest, TheDimensionsOfADestroyedVariableRefuseEveryEdit)
{
    Variable const variable = Variable::create(model, newId());
    // The reference is taken while the Variable lives and used after its destruction; the handle
    // in `variable` stays in scope throughout.
    auto& dimensions = variable->getDimensionsMutable();
    dimensions.push_back(3);
    dimensions.push_back(4);
    variable->destroy();
    // Reading is still allowed after the destruction. Index 1 holds the 4, so `genericRemove` is
    // offered a value that is really there and cannot pass for a removal without effect.
    Value const four = dimensions.getAllValues().at(1);
    // The lambdas evaluate `begin()` only when they run, so each edit works with a position valid
    // at that time.
    std::vector<std::pair<std::string, std::function<void()>>> const edits{
        {"push_back", [&] { dimensions.push_back(5); }},
        {"insert", [&] { dimensions.insert(dimensions.begin(), 5); }},
        {"erase", [&] { dimensions.erase(dimensions.begin()); }},
        {"replaceAt", [&] { dimensions.replaceAt(0, 5); }},
        {"genericAdd", [&] { dimensions.genericAdd(four); }},
        {"genericRemove", [&] { dimensions.genericRemove(four); }},
        {"clear", [&] { dimensions.clear(); }},
    };
    Untouched const untouched(reports, model);
    for (auto const& [name, edit] : edits) {
        SCOPED_TRACE(name);
        expectInvalidHandle(edit);
        // Checked after each edit, so a change made before the throw shows under that edit's name.
        // An `insert` that got through, for instance, would leave 5, 3, 4 and fail on the size.
        EXPECT_EQ(dimensions.getValues().size(), 2u);
        EXPECT_EQ(dimensions.valueAt(0), 3);
        EXPECT_EQ(dimensions.valueAt(1), 4);
    }
}

} // namespace
} // namespace vel::test
