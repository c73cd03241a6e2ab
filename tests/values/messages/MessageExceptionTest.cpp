/*
 * Raises messages through reportException and yxErrMsgId and checks what a handler gets: the type,
 * the id, the text, the attached error information and the copies. One table pairs each way of
 * raising with its expected outcome, and catchEach runs a check over that table for a chosen
 * handler type. The fixture makes the legacy hook return before each test, which the yxErrMsgId
 * rows need to reach their own throw. What the base interfaces do not offer is checked by tests
 * that name the concrete exception type.
 */
#include "values/messages/MessageException.hpp"
#include "values/messages/OstrelClassMessages.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"
#include "values/messages/YxErrMsgId.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "matrix/testing/LegacyErrorHook.hpp"

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_errno.hpp>
#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace except = foundation::core::except;
namespace m = qd0::messages;
using resource_core::BaseMsgID;

template <class Msg>
using Raised = except::Exception<Msg, std::exception, void>;

// One way of raising one message, with what must come out of it.
struct Raiser {
    std::string name;
    std::function<void()> raise;
    BaseMsgID message;
    // A type_info cannot be copied, so the row points at it; the object lives until the program
    // ends.
    std::type_info const* thrownType;
    std::string errorId;
    // UTF-8. It is compared as it stands with what(), and after conversion with the Unicode text.
    std::string text;
};

// Builds the row for raising `message` through reportException. The callable keeps its own copy,
// because the rows are built from temporaries that are gone by the time a test runs them.
template <class Msg>
Raiser reported(Msg const& message, std::string text)
{
    // The id is catalog, colon, key: "qd0:messages" and "InvalidValue" give
    // "qd0:messages:InvalidValue". Arguments appear only in the text, which is why the text is
    // passed in separately.
    std::string id = message.catalog + ":" + message.key;
    return {"reportException " + message.key, [message] { qd::zero::reportException(message); }, message,
            &typeid(Raised<Msg>), std::move(id), std::move(text)};
}

// The same row for yxErrMsgId. It expects the same exception type as reportException gives, which
// holds only while the legacy hook is set to return.
template <class Msg>
Raiser legacyReported(Msg const& message, std::string text)
{
    std::string id = message.catalog + ":" + message.key;
    return {"yxErrMsgId " + message.key, [message] { yxErrMsgId(message); }, message, &typeid(Raised<Msg>),
            std::move(id), std::move(text)};
}

std::vector<Raiser> const& raisers()
{
    static std::vector<Raiser> const all = {
        reported(m::InvalidValue(), "qd0:messages:InvalidValue"),
        reported(m::CannotCastIncompatibleTypes(std::string("vel.SimulationMode")),
                 "qd0:messages:CannotCastIncompatibleTypes(vel.SimulationMode)"),
        reported(m::CannotCastIncompatibleTypes(std::u16string(u"vel.Gr\u00F6\u00DFe")),
                 "qd0:messages:CannotCastIncompatibleTypes(vel.Gr\xC3\xB6\xC3\x9F" "e)"),
        reported(m::CannotCreateWithoutModel(), "qd0:messages:CannotCreateWithoutModel"),
        reported(m::CannotCreateCrossModelAssociation(), "qd0:messages:CannotCreateCrossModelAssociation"),
        reported(m::UniquenessConstraint(), "qd0:messages:UniquenessConstraint"),
        reported(m::CannotModifyProxy(), "qd0:messages:CannotModifyProxy"),
        reported(m::CannotAddIncompatibleTypes(u"vel.Actor", u"vel.Variable"),
                 "qd0:messages:CannotAddIncompatibleTypes(vel.Actor, vel.Variable)"),
        reported(m::CannotAddNonExistentObject(), "qd0:messages:CannotAddNonExistentObject"),
        reported(m::CannotAddSecondObject(), "qd0:messages:CannotAddSecondObject"),
        reported(component_Ostrel::catalog_class::key_InvalidHandle(), "Ostrel:class:InvalidHandle"),
        legacyReported(component_Ostrel::catalog_class::key_InvalidHandle(), "Ostrel:class:InvalidHandle"),
    };
    return all;
}

// Raises each message of the table and hands what was caught as `Catch` to `check`.
template <class Catch, class Check>
void catchEach(Check check)
{
    for (Raiser const& r : raisers()) {
        SCOPED_TRACE(r.name);
        // An exception that does not match `Catch` is swallowed below, so this stays false, the
        // row fails under its name and the loop goes on to the next row.
        bool caught = false;
        try {
            r.raise();
        } catch (Catch const& e) {
            caught = true;
            check(r, e);
        } catch (...) {
        }
        EXPECT_TRUE(caught) << "not caught as " << typeid(Catch).name();
    }
}

class RaisedMessage : public ::testing::Test {
protected:
    // The legacy path returns, so that what yxErrMsgId throws is the message's own exception.
    void SetUp() override
    {
        // The reset has to come first: after a plain reset the legacy path leaves by its own host
        // error, so resetting last could undo the returning mode.
        matrix::testing::resetLegacyErrorHook();
        matrix::testing::setLegacyErrorReturns(true);
    }
    // The hook's state outlives the fixture, so it is put back for whichever test runs next.
    void TearDown() override { matrix::testing::resetLegacyErrorHook(); }
};

// Inherits the hook set-up, so the legacy rows behave the same for each handler type in `Bases`.
template <class Catch>
class RaisedMessageCaughtAs : public RaisedMessage {};

using Bases = ::testing::Types<except::IMsgIDException, except::IUserException, except::IException, boost::exception,
                               std::exception>;
TYPED_TEST_SUITE(RaisedMessageCaughtAs, Bases);

TYPED_TEST(RaisedMessageCaughtAs, EveryRaiser)
{
    // typeid looks at the dynamic type, so catching through a base must still reach the complete
    // exception named in the row.
    catchEach<TypeParam>([](Raiser const& r, TypeParam const& e) { EXPECT_EQ(typeid(e), *r.thrownType); });
}

// Caught through the widest interface, everything the message exception answers.
TEST_F(RaisedMessage, CarriesTheMessageItsIdAndItsText)
{
    catchEach<except::IMsgIDException>([](Raiser const& r, except::IMsgIDException const& e) {
        // For the row with vel.Actor and vel.Variable, the id ends at
        // "CannotAddIncompatibleTypes", while the text goes on with "(vel.Actor, vel.Variable)".
        EXPECT_EQ(e.GetID(), r.errorId);
        EXPECT_EQ(e.GetUnicodeMessageTxt(), kq::i18n::utf8_to_ustring(r.text));
        EXPECT_EQ(e.ToUstringImpl(), kq::i18n::utf8_to_ustring(r.text));
        EXPECT_STREQ(e.what(), r.text.c_str());
        // what() must give the same text when it is reached through std::exception. The reference
        // cast throws std::bad_cast if the object has no such base.
        EXPECT_STREQ(dynamic_cast<std::exception const&>(e).what(), r.text.c_str());
    });
}

TEST_F(RaisedMessage, HasNoThrowLocation)
{
    catchEach<boost::exception>([](Raiser const&, boost::exception const& e) {
        // get_error_info returns null when nothing of that kind is attached, so these checks fail
        // as soon as a raise starts to record its line, file or function.
        EXPECT_EQ(boost::get_error_info<boost::throw_line>(e), nullptr);
        EXPECT_EQ(boost::get_error_info<boost::throw_file>(e), nullptr);
        EXPECT_EQ(boost::get_error_info<boost::throw_function>(e), nullptr);
    });
}

// GetBaseMsgIDObj is only on the concrete exception; each message is checked
// through its own type.
template <class Msg>
void expectOwnTypeCarries(Msg const& message)
{
    SCOPED_TRACE(message.key);
    try {
        qd::zero::reportException(message);
    } catch (Raised<Msg> const& e) {
        EXPECT_EQ(e.GetBaseMsgIDObj(), message);
        // Equal addresses mean that the getter refers to the public member itself and not to a
        // copy, so a later change to `message` shows through the getter.
        EXPECT_EQ(&e.GetBaseMsgIDObj(), &e.message);
        EXPECT_EQ(e.errorId, message.catalog + ":" + message.key);
        // Leaving here reserves the failure below for the other two outcomes: reportException
        // returned, or it threw another type.
        return;
    } catch (...) {
    }
    ADD_FAILURE() << "not caught as its own type";
}

TEST_F(RaisedMessage, CaughtAsItsOwnTypeGivesBackTheMessage)
{
    expectOwnTypeCarries(m::InvalidValue());
    expectOwnTypeCarries(m::CannotCastIncompatibleTypes("vel.SimulationMode"));
    expectOwnTypeCarries(m::CannotCastIncompatibleTypes(u"vel.Variable"));
    expectOwnTypeCarries(m::CannotCreateWithoutModel());
    expectOwnTypeCarries(m::CannotCreateCrossModelAssociation());
    expectOwnTypeCarries(m::UniquenessConstraint());
    expectOwnTypeCarries(m::CannotModifyProxy());
    expectOwnTypeCarries(m::CannotAddIncompatibleTypes(u"vel.Actor", u"vel.Variable"));
    expectOwnTypeCarries(m::CannotAddNonExistentObject());
    expectOwnTypeCarries(m::CannotAddSecondObject());
    expectOwnTypeCarries(component_Ostrel::catalog_class::key_InvalidHandle());
}

TEST_F(RaisedMessage, FailureWhileBuildingReplacesTheRaisedOne)
{
    // The key is cleared after construction because the BaseMsgID constructor refuses an empty
    // one. Building the exception then fails inside reportException, and that
    // std::invalid_argument reaches the caller in place of the message.
    m::CannotModifyProxy unlookupable;
    unlookupable.key.clear();
    EXPECT_THROW(qd::zero::reportException(unlookupable), std::invalid_argument);
}

// Copies of a raised exception, each way one can be made.
using Incompatible = Raised<m::CannotAddIncompatibleTypes>;
using CopyCheck = std::function<void(Incompatible const&)>;

// One way of copying a raised exception. `withCopy` calls `check` while the copy is still alive; a
// callback is needed because the rethrown copies exist only inside their handler.
struct CopyWay {
    char const* name;
    std::function<void(Incompatible const& original, CopyCheck const& check)> withCopy;
};

std::vector<CopyWay> const copyWays = {
    {"copy constructor",
     [](Incompatible const& original, CopyCheck const& check) {
         Incompatible const copy(original);
         check(copy);
     }},
    {"clone",
     [](Incompatible const& original, CopyCheck const& check) {
         // Called through the interface, so the clone must keep the concrete type although the
         // call site knows only IException.
         except::IException const& base = original;
         // The clone is a heap object that the caller owns; clone_base has a virtual destructor,
         // so it can be deleted through this pointer.
         std::unique_ptr<boost::exception_detail::clone_base const> const copy(base.clone());
         boost::exception_detail::clone_base const& copied = *copy;
         // A failed ASSERT returns from this lambda only, so the cast below is not reached with a
         // wrong type.
         ASSERT_EQ(typeid(copied), typeid(Incompatible));
         check(dynamic_cast<Incompatible const&>(*copy));
     }},
    {"rethrow",
     [](Incompatible const& original, CopyCheck const& check) {
         except::IException const& base = original;
         try {
             base.rethrow();
         } catch (Incompatible const& copy) {
             // If the original itself were thrown, the checks that follow would compare an object
             // with itself and prove nothing.
             EXPECT_NE(&copy, &original);
             check(copy);
             return;
         } catch (...) {
         }
         ADD_FAILURE() << "rethrow did not throw the same type";
     }},
    {"exception_ptr",
     [](Incompatible const& original, CopyCheck const& check) {
         try {
             // make_exception_ptr copies by static type, which is already the concrete type here,
             // so nothing is sliced off.
             std::rethrow_exception(std::make_exception_ptr(original));
         } catch (Incompatible const& copy) {
             check(copy);
         }
     }},
};

TEST_F(RaisedMessage, CopiesKeepTypeMessageIdAndSharedErrorInformation)
{
    m::CannotAddIncompatibleTypes const message(u"vel.Behavior", u"vel.Actor");
    for (CopyWay const& way : copyWays) {
        SCOPED_TRACE(way.name);
        try {
            // Raised anew for each way, so error information added in one round cannot satisfy the
            // checks of the next.
            qd::zero::reportException(message);
        } catch (Incompatible& original) {
            // Attached before copying, to show that a copy takes along what the original already
            // holds.
            original << boost::errinfo_errno(5);
            way.withCopy(original, [&](Incompatible const& copy) {
                // Added after copying: only visible in the copy through a shared holder.
                original << boost::errinfo_api_function("after copy");
                EXPECT_EQ(typeid(copy), typeid(Incompatible));
                EXPECT_EQ(copy.GetBaseMsgIDObj(), message);
                EXPECT_EQ(copy.GetID(), "qd0:messages:CannotAddIncompatibleTypes");
                EXPECT_EQ(copy.errorId, original.errorId);
                EXPECT_STREQ(copy.what(), original.what());
                // ASSERT rather than EXPECT, because the next line dereferences the pointer.
                ASSERT_NE(boost::get_error_info<boost::errinfo_errno>(copy), nullptr);
                EXPECT_EQ(*boost::get_error_info<boost::errinfo_errno>(copy), 5);
                ASSERT_NE(boost::get_error_info<boost::errinfo_api_function>(copy), nullptr);
                EXPECT_STREQ(*boost::get_error_info<boost::errinfo_api_function>(copy), "after copy");
                EXPECT_EQ(boost::get_error_info<boost::throw_line>(copy), nullptr);
            });
        }
    }
}

TEST_F(RaisedMessage, ErrorIdIsFixedAtRaiseTime)
{
    try {
        qd::zero::reportException(m::UniquenessConstraint());
    } catch (Raised<m::UniquenessConstraint>& e) {
        // The id is stored as a string when the exception is made, so a new key reaches the
        // message but not GetID. The copy takes both as they stand: the old id
        // "qd0:messages:UniquenessConstraint" beside the new key "SomethingElse".
        e.message.key = "SomethingElse";
        Raised<m::UniquenessConstraint> const copy(e);
        EXPECT_EQ(e.GetID(), "qd0:messages:UniquenessConstraint");
        EXPECT_EQ(copy.GetID(), "qd0:messages:UniquenessConstraint");
        EXPECT_EQ(copy.GetBaseMsgIDObj().key, "SomethingElse");
    }
}

} // namespace
