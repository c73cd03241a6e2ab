/*
 * Checks messages as plain values, without raising them: their catalog, their key and their
 * argument slots. Each argument sits in a variant whose alternative records whether it is an
 * integer, narrow text or UTF-16 text, so the tests look at the alternative as well as the value.
 * The message classes are compared with rows written out by hand, and BaseMsgID is then built
 * directly to fix its starting slots, its equality and what it refuses.
 */
#include "values/messages/BaseMsgID.hpp"
#include "values/messages/OstrelClassMessages.hpp"
#include "values/messages/Qd0Messages.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using resource_core::BaseMsgID;
using resource_core::MsgArgument;
using namespace std::string_literals;

struct MessageCase {
    char const* name;
    // Held as the common BaseMsgID so that messages of different classes fit in one table.
    BaseMsgID message;
    std::string catalog;
    std::string key;
    std::vector<MsgArgument> arguments;
};

std::vector<MessageCase> messageCases()
{
    namespace m = qd0::messages;
    // The `s` suffix makes a std::string or a std::u16string, and so picks the variant alternative
    // that the expected argument must have.
    return {
        {"InvalidValue", m::InvalidValue(), "qd0:messages", "InvalidValue", {}},
        {"CannotCastIncompatibleTypes narrow", m::CannotCastIncompatibleTypes("vel.SimulationMode"s), "qd0:messages",
         "CannotCastIncompatibleTypes", {"vel.SimulationMode"s}},
        {"CannotCastIncompatibleTypes utf16", m::CannotCastIncompatibleTypes(u"vel.Variable"s), "qd0:messages",
         "CannotCastIncompatibleTypes", {u"vel.Variable"s}},
        {"CannotCreateWithoutModel", m::CannotCreateWithoutModel(), "qd0:messages", "CannotCreateWithoutModel", {}},
        {"CannotCreateCrossModelAssociation", m::CannotCreateCrossModelAssociation(), "qd0:messages",
         "CannotCreateCrossModelAssociation", {}},
        {"UniquenessConstraint", m::UniquenessConstraint(), "qd0:messages", "UniquenessConstraint", {}},
        {"CannotModifyProxy", m::CannotModifyProxy(), "qd0:messages", "CannotModifyProxy", {}},
        {"CannotAddIncompatibleTypes", m::CannotAddIncompatibleTypes(u"vel.Actor", u"vel.Variable"), "qd0:messages",
         "CannotAddIncompatibleTypes", {u"vel.Actor"s, u"vel.Variable"s}},
        {"CannotAddNonExistentObject", m::CannotAddNonExistentObject(), "qd0:messages", "CannotAddNonExistentObject",
         {}},
        {"CannotAddSecondObject", m::CannotAddSecondObject(), "qd0:messages", "CannotAddSecondObject", {}},
        {"InvalidHandle", component_Ostrel::catalog_class::key_InvalidHandle(), "Ostrel:class", "InvalidHandle", {}},
    };
}

// Comparing variants compares the alternative too, so narrow and UTF-16
// arguments of the same spelling are told apart.
TEST(Messages, EachClassFixesCatalogKeyAndArgumentsInOrder)
{
    for (MessageCase const& c : messageCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.catalog, c.catalog);
        EXPECT_EQ(c.message.key, c.key);
        EXPECT_EQ(c.message.arguments, c.arguments);
    }
}

TEST(Messages, ArgumentAlternativesAreInteger64NarrowUtf16InThatOrder)
{
    static_assert(std::is_same_v<MsgArgument, std::variant<long, std::string, std::u16string>>);
    // `digits` leaves out the sign bit, so 63 means a 64-bit long. A platform with a 32-bit long,
    // such as 64-bit Windows, stops compiling here.
    static_assert(std::numeric_limits<std::variant_alternative_t<resource_core::integerArgument, MsgArgument>>::digits
                  == 63);
    // A default-built variant holds its first alternative, so an argument that was never set
    // counts as an integer.
    EXPECT_EQ(MsgArgument().index(), resource_core::integerArgument);
    EXPECT_EQ(MsgArgument(std::string("a")).index(), resource_core::narrowTextArgument);
    EXPECT_EQ(MsgArgument(std::u16string(u"a")).index(), resource_core::utf16TextArgument);
    // The named constants serve as variant indices, so reordering the alternatives means changing
    // these numbers with them.
    EXPECT_EQ((std::vector<std::size_t>{resource_core::integerArgument, resource_core::narrowTextArgument,
                                        resource_core::utf16TextArgument}),
              (std::vector<std::size_t>{0, 1, 2}));
}

struct CastTextCase {
    char const* name;
    qd0::messages::CannotCastIncompatibleTypes message;
    std::size_t alternative;
};

TEST(Messages, CastMessageKeepsTheWidthOfTheTypeName)
{
    // Both widths come as an owning string and as a literal, and narrow text also as a view. The
    // form must not matter, only the width: "vel.Actor" stays narrow and u"vel.Actor" stays
    // UTF-16.
    std::vector<CastTextCase> const cases = {
        {"std::string", qd0::messages::CannotCastIncompatibleTypes(std::string("vel.Actor")), resource_core::narrowTextArgument},
        {"narrow literal", qd0::messages::CannotCastIncompatibleTypes("vel.Actor"), resource_core::narrowTextArgument},
        {"std::string_view", qd0::messages::CannotCastIncompatibleTypes(std::string_view("vel.Actor")), resource_core::narrowTextArgument},
        {"std::u16string", qd0::messages::CannotCastIncompatibleTypes(std::u16string(u"vel.Actor")), resource_core::utf16TextArgument},
        {"utf16 literal", qd0::messages::CannotCastIncompatibleTypes(u"vel.Actor"), resource_core::utf16TextArgument},
    };
    for (CastTextCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test before arguments[0] is read from an empty vector.
        ASSERT_EQ(c.message.arguments.size(), 1u);
        EXPECT_EQ(c.message.arguments[0].index(), c.alternative);
        EXPECT_EQ(c.message.catalog, "qd0:messages");
        EXPECT_EQ(c.message.key, "CannotCastIncompatibleTypes");
    }
}

TEST(BaseMsgID, SlotsStartAsIntegerZero)
{
    // The last constructor argument is the number of slots: 3 gives three arguments, each the
    // integer 0 until something is stored there.
    BaseMsgID const message("qd0:messages", "CannotAddIncompatibleTypes", 3);
    EXPECT_EQ(message.arguments, (std::vector<MsgArgument>{0L, 0L, 0L}));
}

TEST(BaseMsgID, BuiltDirectlyEqualsTheMessageClass)
{
    EXPECT_EQ(BaseMsgID("qd0:messages", "CannotModifyProxy", 0), qd0::messages::CannotModifyProxy());
    // Slots count towards equality even while they hold their starting value: one slot against
    // none is already a difference. The line below changes only the catalog.
    EXPECT_NE(BaseMsgID("qd0:messages", "CannotModifyProxy", 1), qd0::messages::CannotModifyProxy());
    EXPECT_NE(BaseMsgID("Ostrel:class", "CannotModifyProxy", 0), qd0::messages::CannotModifyProxy());
}

TEST(BaseMsgID, RejectsAnEmptyCatalogOrKey)
{
    // In each call only one part is empty and the other is valid, so a check that covered just the
    // catalog or just the key would fail one of the two.
    EXPECT_THROW(BaseMsgID("", "InvalidValue", 0), std::invalid_argument);
    EXPECT_THROW(BaseMsgID("qd0:messages", "", 0), std::invalid_argument);
}

} // namespace
