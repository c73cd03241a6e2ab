// Which Values can be read as which types, and what a refusal says.

#include "support/Incompatible.hpp"
#include "support/TestElements.hpp"

#include "model/Enumerations.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "values/value/ValueHelpers.hpp"

#include <boost/optional.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

// An enumeration the registry does not know: its lookup gives an empty type.
namespace kor::test {
enum class UnregisteredEnum : int { One = 1 };
}
// The specialization has to be visible before as<UnregisteredEnum>() is instantiated, because
// checkCompatible takes the name to look up from it.
template <>
struct qd::zero::payload::EnumTypeName<kor::test::UnregisteredEnum> {
    static constexpr std::string_view value = "test.NotRegistered";
};

namespace kor::test {
namespace {

using zero::Value;
using zero::ValueFlags;
using zero::meta::StandardTypes;
using zero::meta::Type;

// A head only: checkCompatible reads nothing else.
Value head(Type const& type, ValueFlags flags, bool managed = true)
{
    Value value;
    value.type = type;
    value.flags = flags;
    // Managed is the default because a Value made from a property or an element starts that way
    // too. List and set cases have to pass false to be accepted.
    value.isManaged = managed ? 1 : 0;
    return value;
}

// Hides T behind one function type, so a single table can hold checks for enumerations,
// containers, text and elements. The check has no result to return: a refusal leaves it as an
// exception, which raisedIncompatible turns into text.
template <class T>
std::function<void(Value const&)> as()
{
    return [](Value const& value) { value.checkCompatible<T>(); };
}

TEST(CheckCompatibleTest, FollowsTheRulesOfEachKind)
{
    MetaPackageKor_datamodel const& m = vel();
    Type const mode = m.m_SimulationModeEnum;
    Type const option = m.m_CoSimulationOptionEnum;
    Type const actor = m.m_ActorClass;
    Type const variable = m.m_VariableClass;
    Type const element = zero::ModelElement::metaClass();
    // An empty type handle, for the rows in which the Value has no type at all.
    Type const none;
    using vel::SimulationMode;
    using Modes = std::vector<SimulationMode>;
    using ModeSet = std::set<SimulationMode>;
    auto const S = ValueFlags::Single, E = ValueFlags::Empty, Q = ValueFlags::Sequence, T = ValueFlags::Set;
    // Passed as the managed argument of head(), so the name says what the row means while its
    // value is false.
    bool const unmanaged = false;

    struct Case {
        char const* name;
        std::function<void(Value const&)> check;
        Value value;
        // The type name expected in the refusal, which is the type the Value has, not the one
        // asked for: reading a vel.CoSimulationOption as SimulationMode reports
        // "vel.CoSimulationOption". An empty string is still a refusal, that of a Value without a
        // type.
        char const* refusedAs; // null: accepted
    };
    // The rows vary type, shape and the managed flag one at a time. Empty is accepted for
    // optionals and elements, which can express absence, but refused for a plain enumeration or
    // text. Lists and sets need their own shape and an unmanaged Value. The refusal names the type
    // even when the shape or the flag is at fault, so a managed Sequence of the right enumeration
    // reports "vel.SimulationMode". The unregistered enumeration shows that two empty types do not
    // match: the failed lookup and the typeless Value are both empty, and the read is refused.
    Case const cases[] = {
        {"enumeration: its own type", as<SimulationMode>(), head(mode, S), nullptr},
        {"enumeration: another enumeration", as<SimulationMode>(), head(option, S), "vel.CoSimulationOption"},
        {"enumeration: Integer", as<SimulationMode>(), head(StandardTypes::integer(), S), "Integer"},
        {"enumeration: Empty", as<SimulationMode>(), head(mode, E), "vel.SimulationMode"},
        {"optional enumeration: Empty", as<boost::optional<SimulationMode>>(), head(mode, E), nullptr},
        {"optional enumeration: Single", as<boost::optional<SimulationMode>>(), head(mode, S), nullptr},
        {"optional enumeration: another type", as<boost::optional<SimulationMode>>(), head(option, E),
         "vel.CoSimulationOption"},
        {"optional enumeration: Sequence", as<boost::optional<SimulationMode>>(), head(mode, Q, unmanaged),
         "vel.SimulationMode"},
        {"list: unmanaged Sequence", as<Modes>(), head(mode, Q, unmanaged), nullptr},
        {"list: managed Sequence", as<Modes>(), head(mode, Q), "vel.SimulationMode"},
        {"list: unmanaged Set", as<Modes>(), head(mode, T, unmanaged), "vel.SimulationMode"},
        {"list: another enumeration", as<Modes>(), head(option, Q, unmanaged), "vel.CoSimulationOption"},
        {"set: unmanaged Set", as<ModeSet>(), head(mode, T, unmanaged), nullptr},
        {"set: managed Set", as<ModeSet>(), head(mode, T), "vel.SimulationMode"},
        {"set: unmanaged Sequence", as<ModeSet>(), head(mode, Q, unmanaged), "vel.SimulationMode"},
        {"text: String", as<std::u16string>(), head(StandardTypes::string(), S), nullptr},
        {"text: Empty String", as<std::u16string>(), head(StandardTypes::string(), E), "String"},
        {"text: Real", as<std::u16string>(), head(StandardTypes::real(), S), "Real"},
        {"real: Real", as<double>(), head(StandardTypes::real(), S), nullptr},
        {"real: Integer", as<double>(), head(StandardTypes::integer(), S), "Integer"},
        {"boolean: Boolean", as<bool>(), head(StandardTypes::boolean(), S), nullptr},
        {"boolean: String", as<bool>(), head(StandardTypes::string(), S), "String"},
        {"int: Integer", as<int>(), head(StandardTypes::integer(), S), nullptr},
        {"int: any enumeration", as<int>(), head(mode, S), nullptr},
        {"int: another enumeration", as<int>(), head(option, S), nullptr},
        {"int: Real", as<int>(), head(StandardTypes::real(), S), "Real"},
        {"int: unmanaged list of an enumeration", as<int>(), head(mode, Q, unmanaged), "vel.SimulationMode"},
        {"element: Single of its class", as<TestActor>(), head(actor, S), nullptr},
        {"element: Empty of its class", as<TestActor>(), head(actor, E), nullptr},
        {"element: another class", as<TestActor>(), head(variable, S), "vel.Variable"},
        {"element: its superclass", as<TestActor>(), head(element, S), "qd.zero.ModelElement"},
        {"element: a Sequence of its class", as<TestActor>(), head(actor, Q, unmanaged), "vel.Actor"},
        {"element: a type that is no class", as<TestActor>(), head(StandardTypes::string(), S), "String"},
        {"any element: Actor", as<zero::ModelElement>(), head(actor, S), nullptr},
        {"any element: Variable", as<zero::ModelElement>(), head(variable, E), nullptr},
        {"any element: the root class", as<zero::ModelElement>(), head(element, S), nullptr},
        {"any element: an enumeration", as<zero::ModelElement>(), head(mode, S), "vel.SimulationMode"},
        {"typeless: enumeration", as<SimulationMode>(), head(none, S), ""},
        {"typeless: text", as<std::u16string>(), head(none, S), ""},
        {"typeless: int", as<int>(), head(none, S), ""},
        {"typeless: element", as<zero::ModelElement>(), head(none, E), ""},
        {"unregistered enumeration: typeless Value", as<UnregisteredEnum>(), head(none, S), ""},
        {"unregistered enumeration: a registered type", as<UnregisteredEnum>(), head(mode, S),
         "vel.SimulationMode"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> const raised = raisedIncompatible([&] { c.check(c.value); });
        // Tests the pointer, not the text, so the typeless rows with "" take the refusal branch.
        if (c.refusedAs) {
            // Compares the complete message; an accepted Value gives nullopt here and fails too.
            EXPECT_EQ(raised, incompatibleText(c.refusedAs));
        } else {
            EXPECT_EQ(raised, std::nullopt);
        }
    }
}

// Another load of the library registers a fresh type under the same name;
// from then on only that one is the enumeration.
TEST(CheckCompatibleTest, TheEnumerationIsTheTypeRegisteredAtTheTimeOfTheCall)
{
    zero::meta::MetaRegistry& registry = zero::meta::MetaRegistry::getInstance();
    // A handle of its own, so the first type stays at hand for the comparison and for putting it
    // back.
    Type const original = vel().m_SimulationModeEnum;
    // Declared outside the block because it is needed after the thaw has ended.
    Type replacement;
    {
        // The registry's model is frozen, so creating a type in it needs a thaw. The Thawer lives
        // for this block alone, which keeps the thaw to the one creation.
        zero::Model::Thawer thawed = registry.getFreezer().thaw();
        replacement = zero::meta::createMetaElement<zero::meta::EnumImpl>(registry.getModel(),
                                                                          zero::generateNewUuid(), u"SimulationMode");
    }
    // The registry is shared by the whole process, so a replacement left behind would make later
    // tests refuse the real enumeration. A destructor restores it even if the ASSERT below returns
    // early. It holds references, so registry and original have to be declared before it and thus
    // outlive it.
    struct Restore {
        zero::meta::MetaRegistry& registry;
        Type const& original;
        ~Restore() { registry.registerTypeNames(original, "vel::SimulationMode", "vel.SimulationMode", "test.Spare"); }
    } restore{registry, original};
    // The two heads differ in the type object alone; both types are called SimulationMode.
    Value const before = head(original, ValueFlags::Single);
    Value const after = head(replacement, ValueFlags::Single);
    auto const check = [](Value const& value) { value.checkCompatible<vel::SimulationMode>(); };
    // Shows that the original is accepted at first, without which the later refusal would prove
    // nothing. It also makes one lookup before the change, so a result cached from the first call
    // would be caught below.
    ASSERT_EQ(raisedIncompatible([&] { check(before); }), std::nullopt);

    // Of the three names, "vel.SimulationMode" is the one shared with the original registration,
    // so that is the name that changes hands.
    registry.registerTypeNames(replacement, "test::SimulationMode", "vel.SimulationMode", "test.Spare");

    // The refusal names the very type that was asked for: types are matched by identity, and an
    // equal name does not help.
    EXPECT_EQ(raisedIncompatible([&] { check(before); }), incompatibleText("vel.SimulationMode"));
    EXPECT_EQ(raisedIncompatible([&] { check(after); }), std::nullopt);
}

} // namespace
} // namespace kor::test
