// Failure injection: an armed point throws on exactly the call it was armed for.

#include "qd/zero/Model.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

using namespace qd::zero::testing;

// Calls named failure points in a row and records which calls threw. Arming and call counts are
// kept per name outside the fixture, so they would carry over from test to test if they were not
// cleared. An armed point fires once, on the chosen call counted from the arming, and then lets
// calls through again.
class FailureInjectionTest : public ::testing::Test {
protected:
    // Runs after a failed test as well, so a point left armed cannot throw in the next one.
    void TearDown() override { clearInjectedFailures(); }

    // Runs `calls` calls of `point`; true where the call threw.
    static std::vector<bool> run(char const* point, int calls)
    {
        std::vector<bool> threw;
        for (int i = 0; i < calls; ++i) {
            // Caught inside the loop, so the calls after a throw are still made and show that the
            // point fires only once.
            try {
                failurePoint(point);
                threw.push_back(false);
            } catch (InjectedFailure const& failure) {
                EXPECT_NE(std::string(failure.what()).find(point), std::string::npos);
                threw.push_back(true);
            }
        }
        return threw;
    }
};

TEST_F(FailureInjectionTest, TheNthCallFromNowThrowsOnce)
{
    struct Case {
        int nth;
        std::vector<bool> threw;
    };
    // With nth 2, the three calls made before arming are ignored; of the four after it, the first
    // passes, the second throws and the last two pass.
    Case const cases[] = {
        {1, {true, false, false, false}},
        {2, {false, true, false, false}},
        {4, {false, false, false, true}},
        {0, {true, false, false, false}},  // anything below 1 means the next call
        {-3, {true, false, false, false}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.nth);
        run("test.nth", 3); // counting starts from the arming, not from the first call
        injectFailure("test.nth", c.nth);
        EXPECT_EQ(run("test.nth", 4), c.threw);
    }
}

TEST_F(FailureInjectionTest, CallsAreCountedPerPointUntilCleared)
{
    // A point that was never called counts as 0.
    EXPECT_EQ(callCount("test.count.a"), 0);
    injectFailure("test.count.a", 2);
    run("test.count.a", 3);
    run("test.count.b", 1);
    EXPECT_EQ(callCount("test.count.a"), 3) << "the throwing call counts too";
    EXPECT_EQ(callCount("test.count.b"), 1);

    // Armed for the very next call, so the run below would throw if clearing reset only the
    // counts.
    injectFailure("test.count.a", 1);
    clearInjectedFailures();
    EXPECT_EQ(callCount("test.count.a"), 0);
    EXPECT_EQ(run("test.count.a", 1), std::vector<bool>{false}) << "clearing also disarms";
}

TEST_F(FailureInjectionTest, AScopedFailureDisarmsWhenItEnds)
{
    {
        // Armed for the second call, but the scope ends after one. If it stayed armed, the first
        // call of the next run would throw.
        ScopedFailure failure("test.scoped", 2);
        EXPECT_EQ(run("test.scoped", 1), std::vector<bool>{false});
    }
    EXPECT_EQ(run("test.scoped", 2), (std::vector<bool>{false, false}));
}

TEST_F(FailureInjectionTest, PlatformCallsNameThemselves)
{
    Model model = Model::create();
    // Only the difference is checked, so calls made earlier do not matter.
    int const before = callCount("Model::findElement");
    model->findElement(generateNewUuid());
    model->findElement(generateNewUuid());
    EXPECT_EQ(callCount("Model::findElement"), before + 2);

    // Without a number the next call is the one that throws. The one after it passes although the
    // scoped failure still exists.
    ScopedFailure failure("Model::findElement");
    EXPECT_THROW(model->findElement(generateNewUuid()), InjectedFailure);
    EXPECT_NO_THROW(model->findElement(generateNewUuid()));
}

} // namespace
} // namespace qd::zero::test
