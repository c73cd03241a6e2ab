// Copies of a sequence: the change storage's snapshot and undo, the
// framework's copyContents, and refusals of collections of another kind.

#include "tests/collections/sequence/support/SequenceTesting.hpp"

#include "qd/zero/collections/AbstractOwnedCollection.hpp"

#include <functional>
#include <stdexcept>
#include <vector>

namespace vel::test {
namespace {

using SequenceCopyTest = SequenceTest;

// Each edit runs in a transaction that goes out of scope without a commit. Inside it the owner's
// record must hold {a, b} while the list already differs; after it the list must be {a, b} again.
TEST_F(SequenceCopyTest, EditInsideAnAbandonedTransactionIsUndone)
{
    struct Case {
        char const* name;
        std::function<void(SettingsSequence&)> edit;
    };
    std::vector<Case> const cases = {
        {"push_back", [&](SettingsSequence& s) { s.push_back(c); }},
        {"insert", [&](SettingsSequence& s) { s.insert(s.begin(), c); }},
        {"erase", [](SettingsSequence& s) { s.erase(s.begin()); }},
        {"erase all", [](SettingsSequence& s) { s.erase(s.begin(), s.end()); }},
        {"set", [&](SettingsSequence& s) { (s.begin() + 1).set(c); }},
        {"genericEnsureAt", [&](SettingsSequence& s) { adaptorOf(s).genericEnsureAt(b, 0); }},
        {"basicClear", [](SettingsSequence& s) { s.basicClear(); }},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.name);
        // The rows share the owner's list, so it is emptied and refilled for each of them.
        list().basicClear();
        fill(list(), {a, b});
        // Without this, the first snapshot could be one recorded before the edit under test. It
        // must come after the fill and before the transaction.
        owner->forgetSnapshot();
        {
            qd::zero::Transaction transaction = model->beginTransaction();
            each.edit(list());
            // The owner's change record keeps the list as it was.
            auto const* snapshot = owner->firstSnapshot();
            ASSERT_NE(snapshot, nullptr);
            ASSERT_NE(snapshot->oldList, nullptr);
            EXPECT_EQ(contentsOf(*snapshot->oldList), contentsOf({a, b}));
            // Guards the test itself: an edit that changed nothing would make the check after the
            // transaction pass without an undo.
            EXPECT_NE(contentsOf(list()), contentsOf({a, b}));
        }
        EXPECT_EQ(contentsOf(list()), contentsOf({a, b}));
    }
}

// Edits of a list of many chunks move its handles in place; the snapshot the
// change record took keeps the old order, and abandoning brings it back.
TEST_F(SequenceCopyTest, EditsOfALongListInsideAnAbandonedTransactionAreUndone)
{
    std::vector<SimulationSettings> original;
    for (int i = 0; i < 100; ++i) {
        original.push_back(element());
    }
    auto const implsOf = [](std::vector<SimulationSettings> const& elements) {
        Contents contents;
        for (SimulationSettings const& each : elements) {
            contents.push_back(each.getImpl());
        }
        return contents;
    };
    // An edit makes the same change to the list and to a plain vector, which serves as the model
    // for the expected order.
    struct Case {
        char const* name;
        std::function<void(SettingsSequence&, std::vector<SimulationSettings>&)> edit;
    };
    // The edits cover shifts in both directions. The erase across chunks removes positions 10 to
    // 69, 60 handles, and leaves 40 of the 100, so the handles from 70 on move down to 10.
    std::vector<Case> const cases = {
        {"insert in the middle",
         [&](SettingsSequence& s, std::vector<SimulationSettings>& v) {
             s.insert(s.begin() + 40, c);
             v.insert(v.begin() + 40, c);
         }},
        {"insert at the front twice",
         [&](SettingsSequence& s, std::vector<SimulationSettings>& v) {
             s.insert(s.begin(), c);
             s.insert(s.begin(), e);
             v.insert(v.begin(), c);
             v.insert(v.begin(), e);
         }},
        {"erase across chunks",
         [](SettingsSequence& s, std::vector<SimulationSettings>& v) {
             s.erase(s.begin() + 10, s.begin() + 70);
             v.erase(v.begin() + 10, v.begin() + 70);
         }},
        {"erase the front",
         [](SettingsSequence& s, std::vector<SimulationSettings>& v) {
             s.erase(s.begin());
             v.erase(v.begin());
         }},
        {"ensure at the front",
         [](SettingsSequence& s, std::vector<SimulationSettings>& v) {
             // Taken from far down the list. As the list is not unique, the edit leaves 101
             // handles with this element at index 0 and again at 91, its old index 90 shifted by
             // one.
             SimulationSettings const moved = v[90];
             adaptorOf(s).genericEnsureAt(moved, 0); // not unique: a second copy at the front
             v.insert(v.begin(), moved);
         }},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.name);
        list().basicClear();
        for (SimulationSettings const& element : original) {
            list().push_back(element);
        }
        owner->forgetSnapshot();
        {
            qd::zero::Transaction transaction = model->beginTransaction();
            // Starts as the original order and is changed along with the list. The original stays
            // untouched, so it can be compared with both the snapshot and the list after the
            // transaction.
            std::vector<SimulationSettings> expected = original;
            each.edit(list(), expected);
            EXPECT_EQ(contentsOf(list()), implsOf(expected));
            auto const* snapshot = owner->firstSnapshot();
            ASSERT_NE(snapshot, nullptr);
            ASSERT_NE(snapshot->oldList, nullptr);
            EXPECT_EQ(contentsOf(*snapshot->oldList), implsOf(original));
        }
        EXPECT_EQ(contentsOf(list()), implsOf(original));
    }
}

// For an empty list the owner still records a snapshot, but its list pointer is null. Code that
// reads a snapshot has to take that null as an empty list, not as a missing record; the undo does
// so and brings the list back to empty.
TEST_F(SequenceCopyTest, EditOfAnEmptyListInsideAnAbandonedTransactionLeavesItEmpty)
{
    owner->forgetSnapshot();
    {
        qd::zero::Transaction transaction = model->beginTransaction();
        fill(list(), {a, b});
        ASSERT_NE(owner->firstSnapshot(), nullptr);
        EXPECT_EQ(owner->firstSnapshot()->oldList, nullptr) << "an empty list leaves no copy";
    }
    EXPECT_TRUE(list().empty());
}

// Copying replaces the contents handle by handle. The unique target ends up with a twice, the
// proxy is copied unresolved, and no container is set. One target has an owner and the other has
// none, and both get the same result.
TEST_F(SequenceCopyTest, CopyTakesEveryHandleAsItIsWhateverTheUniqueFlag)
{
    SimulationSettings const p = proxyResolvingTo(c);
    auto const source = makeSequence(owner.getImpl(), false);
    fill(*source, {a, a, p});
    auto const unique = makeSequence(owner.getImpl(), true);
    fill(*unique, {b});
    auto const detached = makeSequence(nullptr, false);
    for (SettingsSequence* target : {unique.get(), detached.get()}) {
        CollectionRecorder recorder;
        target->copyContents(*source);
        EXPECT_EQ(contentsOf(*target), contentsOf({a, a, p}));
        EXPECT_EQ(recorder.count(CollectionEvent::ProxyResolved), 0u);
        EXPECT_EQ(recorder.count(CollectionEvent::ContainerSet), 0u);
    }
    // Clearing the target before reading the source would lose everything here, since they are the
    // same object.
    unique->copyContents(*unique);
    EXPECT_EQ(contentsOf(*unique), contentsOf({a, a, p})) << "a copy from itself keeps the contents";
}

// A collection of element references of another family: the same element
// class, kept otherwise than in a vector.
class OtherFamily : public qd::zero::TypedReferenceCollection<SimulationSettings, std::vector<ModelElement>> {
public:
    OtherFamily() : TypedReferenceCollection(nullptr, nullptr, nullptr) {}
    // Only this method and basicAdd do any work. The other overrides are empty, because the test
    // just stores one element and offers the collection as a source.
    std::vector<ModelElement> getAllValues() const override { return elements; }
    void replaceProxy(ModelElement const&, unsigned long) override {}
    void resolveAll() override {}
    void resolveLocal() override {}
    void basicAdd(ModelElement const& element) override { elements.push_back(element); }
    void basicRemove(ModelElement const&) override {}
    bool basicContainsProxyTo(ModelElement const&) override { return false; }
};

// A collection that holds no element references at all.
class NoReferences : public qd::zero::AbstractOwnedCollection {
public:
    // Built without an owner and with an empty property; the test uses it only as a source that is
    // not a collection of references.
    NoReferences() : AbstractOwnedCollection(nullptr, qd::zero::meta::Property()) {}
    qd::zero::meta::Type getCollectionType() const override { return {}; }
    bool empty() const override { return true; }
    void copyContents(AbstractOwnedCollection const&) override {}
};

TEST_F(SequenceCopyTest, CopyFromACollectionOfAnotherKindIsRefused)
{
    OtherFamily otherFamily;
    // The source holds an element of the class that the list accepts, so the refusal comes from
    // the kind of collection and not from its contents. It is also not empty, which rules out a
    // copy that passes because there is nothing to copy.
    otherFamily.basicAdd(c);
    // The same template with another element class, built on the same owner and property as the
    // list, so that the element class is what sets it apart.
    auto const otherClass = std::make_unique<qd::zero::ElementSequence<BehaviorType>>(
        qd::zero::ModelElement::CollectionPrivateTag(), owner.getImpl(), false, listProperty().getImpl(), nullptr);
    otherClass->push_back(BehaviorType::create(model, newId()));
    NoReferences noReferences;
    fill(list(), {a});

    std::vector<std::pair<char const*, std::function<void()>>> const copies = {
        {"copyContents, another family", [&] { list().copyContents(otherFamily); }},
        {"basicCopyValues, another family", [&] { list().basicCopyValues(otherFamily); }},
        {"copyContents, another element class", [&] { list().copyContents(*otherClass); }},
    };
    for (auto const& [name, copy] : copies) {
        SCOPED_TRACE(name);
        CollectionRecorder recorder;
        expectMessage("CannotCastIncompatibleTypes", copy);
        EXPECT_TRUE(recorder.events().empty());
        EXPECT_EQ(contentsOf(list()), contentsOf({a}));
    }
    // Kept out of the table because the failure differs: a source without element references
    // raises std::invalid_argument instead of the message for incompatible types.
    EXPECT_THROW(list().copyContents(noReferences), std::invalid_argument);
    EXPECT_EQ(contentsOf(list()), contentsOf({a}));
}

// Elements in the owner's contained list have the owner as their container. A sequence made for
// the same property but without an owner must leave that link alone while it is filled, when a is
// erased from it and when it is destroyed; otherwise a working copy would detach elements of the
// real list.
TEST_F(SequenceCopyTest, DetachedSequenceIsFilledReadAndDestroyedWithoutOtherEnds)
{
    fill(owner->contained(), {a, b});
    auto detached = makeSequence(nullptr, false, containedProperty());
    detached->basicCopyValues(owner->contained());
    detached->erase(detached->begin());
    EXPECT_EQ(contentsOf(*detached), contentsOf({b}));
    EXPECT_EQ(a->getContainer(), owner.getImpl()) << "a sequence without owner keeps no other end";
    // Destroyed while it still holds b, so the next check covers the destructor as well as the
    // erase.
    detached.reset();
    EXPECT_EQ(b->getContainer(), owner.getImpl());
}

} // namespace
} // namespace vel::test
