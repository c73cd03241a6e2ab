// The messages the framework detects itself reach a caller as this library's
// message exceptions, exactly as those the library raises: a caller that
// catches a message's class catches it from either side.

#include "tests/values/value/support/TestElements.hpp"

#include "model/SimulationSettings.hpp"
#include "values/messages/MessageException.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include "qd/zero/Builder.hpp"
#include "qd/zero/FrameworkMessage.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/meta/Property.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

namespace kor::test {
namespace {

template <class Msg>
using MessageOf = foundation::core::except::Exception<Msg, std::exception, void>;

// Runs `call` and passes only if it throws the exception type for `Msg` with the key that a
// default-built `Msg` has, so `Msg` must be default-constructible. A normal return or another
// std::exception is recorded as a failure without ending the test, so the caller's remaining paths
// are still checked.
template <class Msg>
void expectLibraryMessage(char const* name, std::function<void()> const& call)
{
    SCOPED_TRACE(name);
    try {
        call();
        ADD_FAILURE() << "nothing was raised";
    } catch (MessageOf<Msg> const& raised) {
        EXPECT_EQ(raised.GetBaseMsgIDObj().key, Msg().key);
    } catch (std::exception const& other) {
        ADD_FAILURE() << "raised as another type: " << other.what();
    }
}

TEST(FrameworkMessageTypeTest, EveryPathRaisesTheLibrarysMessageType)
{
    using qd0::messages::CannotCreateCrossModelAssociation;
    using qd0::messages::CannotCreateWithoutModel;
    vel(); // the metamodel, for the test elements' classes
    zero::Model const home = zero::Model::create();
    zero::Model const other = zero::Model::create();
    TestActor const here = makeElement(home);
    TestActor const there = makeElement(other);

    expectLibraryMessage<CannotCreateWithoutModel>("the framework's builder without model", [] {
        // The builder is made inside the callable, so a throw from its constructor counts as well
        // as one from create().
        vel::SimulationSettings::Builder builder{zero::Model()};
        (void)builder.create(zero::generateNewUuid());
    });
    expectLibraryMessage<CannotCreateWithoutModel>(
        "the library's creation without model",
        [] { (void)vel::SimulationSettings::create(zero::Model(), zero::generateNewUuid()); });
    expectLibraryMessage<CannotCreateWithoutModel>("the framework's raise",
                                                   [] { zero::raiseFrameworkMessage("CannotCreateWithoutModel"); });
    // `here` is made in `home` and `there` in `other`, so the check meets two different models.
    // Both are captured by reference and outlive the call.
    expectLibraryMessage<CannotCreateCrossModelAssociation>(
        "a reference into another model", [&] { here->checkCompatibleModel(there.getImpl(), zero::meta::Property()); });
    expectLibraryMessage<CannotCreateCrossModelAssociation>(
        "the library's raise", [] { zero::reportException(CannotCreateCrossModelAssociation()); });
}

TEST(FrameworkMessageTypeTest, KeysTheLibraryDoesNotKnowStayTheFrameworks)
{
    // EXPECT_THROW accepts the named type or a class derived from it, and fails on a normal return
    // or an unrelated type.
    EXPECT_THROW(zero::raiseFrameworkMessage("UniquenessConstraint"), zero::FrameworkMessageException);
}

} // namespace
} // namespace kor::test
