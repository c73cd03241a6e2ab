// The host's one-thread contract: callers on several threads take turns,
// and in a build with assertions a second thread entering while another is
// inside the host is refused.

#include "obel/HostThread.hpp"
#include "obel/OBXClass.hpp"
#include "obel/factory/basic/BindingRegistry.hpp"
#include "support/HostFixture.hpp"
#include "yx/UniqueArray.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace host_test;
using obel::factory::basic::BindingRegistry;
using obel::internal::makeInterned;

class HostThreads : public HostFixture {
protected:
    // What `call` made of a call on a thread of its own.
    static std::string onOtherThread(std::function<void()> const& call)
    {
        std::string outcome = "entered";
        std::thread other([&] {
            try {
                call();
            } catch (obel::detail::HostEnteredConcurrently const&) {
                outcome = "refused";
            }
        });
        other.join();
        return outcome;
    }
};

TEST_F(HostThreads, ThreadsThatTakeTurnsAreWithinTheContract)
{
    obel::OBXClass* c = addClass("Turns");
    int native = 0;
    std::vector<std::string> outcomes;
    for (int turn = 0; turn < 3; ++turn) {
        outcomes.push_back(onOtherThread([&] {
            c->ensureDefined();
            bool isNew = false;
            yx::UniqueArray const bound(BindingRegistry::announce(&native, makeInterned("pkg.Turns"), isNew));
        }));
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>(3, "entered")));
    EXPECT_EQ(journal.released, (std::vector<void*>(3, &native)));
}

TEST_F(HostThreads, ASecondThreadEnteringWhileAnotherIsInsideIsRefused)
{
    if (!obel::detail::hostThreadChecked) {
        GTEST_SKIP() << "the check is made in builds with assertions";
    }
    int native = 0;
    std::vector<std::string> outcomes;
    // The host defines the class on this thread, and the definition lets a
    // second thread at the host's tables meanwhile.
    obel::OBXClass* c = addClass("Busy", [&](obel::OBXClass*) {
        outcomes.push_back(onOtherThread([] { obel::OBXClass::getClass(makeInterned("pkg.Busy")); }));
        outcomes.push_back(onOtherThread([&] {
            bool isNew = false;
            yx::UniqueArray const bound(BindingRegistry::announce(&native, makeInterned("pkg.Busy"), isNew));
        }));
        // Going deeper on the host's own thread is no second entry.
        EXPECT_NE(obel::OBXClass::getClass(makeInterned("pkg.Busy")), nullptr);
    });
    c->ensureDefined();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"refused", "refused"}));
    EXPECT_EQ(onOtherThread([&] { c->ensureDefined(); }), "entered") << "once this thread is out, another may go in";
}

} // namespace
