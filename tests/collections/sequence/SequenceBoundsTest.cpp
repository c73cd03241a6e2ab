// Positions and indices outside a sequence are refused before anything
// opens, and nothing is read or written outside the stored handles.

#include "tests/collections/sequence/support/SequenceTesting.hpp"

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vel::test {
namespace {

// Gives each test a unique sequence holding {a, b}, so 0 and 1 are the readable indices and 2 is
// valid only for adding.
class SequenceBoundsTest : public SequenceTest {
protected:
    // The member's initializer has run by the time the constructor body starts, so the sequence
    // exists when it is filled.
    SequenceBoundsTest() { fill(*unique, {a, b}); }

    std::unique_ptr<SettingsSequence> unique = makeSequence(owner.getImpl(), true);
};

TEST_F(SequenceBoundsTest, OutOfRangeIndexRaisesAndChangesNothing)
{
    SettingsSequence& s = *unique;
    auto& adaptor = adaptorOf(s);
    // Has the same contents as s, so its position 0 would be a valid index in s as well. Only a
    // check of which sequence a position belongs to can refuse it.
    auto const other = makeSequence(owner.getImpl(), false);
    fill(*other, {a, b});
    // The largest index catches checks that add to it: huge + 1 wraps to 0, so a test such as
    // index + 1 > size would let it pass.
    unsigned long const huge = ULONG_MAX;
    // The limit depends on the call. Reading, replacing and removing need an index below 2, while
    // inserting also accepts 2. Ensuring a held element at 2 is refused, because an exchange needs
    // a handle to exchange with. The range is checked before the element, so even an empty handle
    // raises at a bad index.
    std::vector<std::pair<std::string, std::function<void()>>> const calls = {
        {"genericAt(size)", [&] { adaptor.genericAt(2); }},
        {"genericAt(max)", [&] { adaptor.genericAt(huge); }},
        {"genericReplace(size)", [&] { adaptor.genericReplace(c, 2); }},
        {"genericReplace(max), empty element", [&] { adaptor.genericReplace(SimulationSettings(), huge); }},
        {"genericRemoveAt(size)", [&] { adaptor.genericRemoveAt(2); }},
        {"genericRemoveAt(max)", [&] { adaptor.genericRemoveAt(huge); }},
        {"genericInsert(size + 1)", [&] { adaptor.genericInsert(c, 3); }},
        {"genericInsert(max)", [&] { adaptor.genericInsert(c, huge); }},
        {"genericEnsureAt(size + 1)", [&] { adaptor.genericEnsureAt(c, 3); }},
        {"genericEnsureAt(size), element held", [&] { adaptor.genericEnsureAt(a, 2); }},
        {"genericEnsureAt(max), element held", [&] { adaptor.genericEnsureAt(b, huge); }},
        {"replaceProxy(size)", [&] { s.replaceProxy(c, 2); }},
        {"replaceProxy(max)", [&] { s.replaceProxy(c, huge); }},
        {"erase(end)", [&] { s.erase(s.end()); }},
        {"erase(begin - 1)", [&] { s.erase(s.begin() - 1); }},
        {"erase(end, begin)", [&] { s.erase(s.end(), s.begin()); }},
        {"erase(begin, end + 1)", [&] { s.erase(s.begin(), s.end() + 1); }},
        {"erase of another sequence's position", [&] { s.erase(other->begin()); }},
        {"insert(end + 1)", [&] { s.insert(s.end() + 1, c); }},
        {"insert of another sequence's position", [&] { s.insert(other->begin(), c); }},
        {"replaceAt(end)", [&] { s.replaceAt(s.end(), c); }},
        {"set at end", [&] { s.end().set(c); }},
        {"read at end", [&] { (void)s.end().value(); }},
        {"resolveAt of another vector's slot", [&] { s.resolveAt(&a); }},
        {"resolveAt of a null slot", [&] { s.resolveAt(nullptr); }},
    };
    for (auto const& [name, call] : calls) {
        SCOPED_TRACE(name);
        CollectionRecorder recorder;
        EXPECT_THROW(call(), std::out_of_range);
        EXPECT_TRUE(recorder.events().empty()) << "something was opened or announced";
        EXPECT_EQ(contentsOf(s), contentsOf({a, b}));
    }
    EXPECT_EQ(contentsOf(*other), contentsOf({a, b}));
}

// The counterpart to the refused call at the size: c is not held, so index 2 is a place to insert
// and the result is {a, b, c}.
TEST_F(SequenceBoundsTest, EnsureAtTheEndAppendsAnElementNotYetHeld)
{
    adaptorOf(*unique).genericEnsureAt(c, 2);
    EXPECT_EQ(contentsOf(*unique), contentsOf({a, b, c}));
}

// A position stands for an index and does not follow its element. After the front is erased, b
// moves from 1 to 0 and the size drops to 1, so the position with index 1 lies outside and is
// refused for reading and erasing alike.
TEST_F(SequenceBoundsTest, IndexOfAPositionAfterTheSequenceShrankIsRefused)
{
    auto const last = unique->begin() + 1;
    unique->erase(unique->begin());
    EXPECT_THROW((void)last.value(), std::out_of_range);
    EXPECT_THROW(unique->erase(last), std::out_of_range);
    EXPECT_EQ(contentsOf(*unique), contentsOf({b}));
}

} // namespace
} // namespace vel::test
