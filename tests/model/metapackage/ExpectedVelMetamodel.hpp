/*
 * Holds the expected metamodel as constant tables, one row per element, together with small
 * helpers for text, URIs and identifiers. Most rows pair literal facts with a pointer to a member
 * of M, so a test can loop over a table, apply the pointer to the package instance and compare the
 * handle it finds with the row. The tables overlap on purpose of lookup: an element's identifier
 * stands both in kFixedElements and in the table for its kind, and the two must agree. Rows refer
 * to string literals, so they own no text, and PrintTo overloads make failing rows readable.
 */
#pragma once
// The metamodel of package vel as stored models and the host expect it: every
// fixed identifier, name, index, shape, mark and literal value, written out by
// hand. The tests compare what the library registered against these tables.

#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/Uuid.hpp"
#include "qd/zero/ValueFlags.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vel_expected {

using M = MetaPackageKor_datamodel;
namespace meta = qd::zero::meta;
using qd::zero::ValueFlags;

// ------------------------------------------------------------------ helpers

// The names of the schema are plain ASCII; this makes them printable.
inline std::string narrow(std::u16string_view text)
{
    // One output character is made per UTF-16 unit, so the result has the same length as the
    // input.
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // Anything from 0x80 up becomes a question mark instead of being cut to a wrong character.
        // A character stored as a surrogate pair gives two of them.
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

// Copies each char into one char16_t without decoding UTF-8, so only ASCII input comes out as the
// same text. For such input narrow turns the result back.
inline std::u16string widen(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

// The path of an absolute "scheme://host/path" URI; nothing when it has no such form.
inline std::optional<std::u16string> uriPath(std::u16string_view uri)
{
    // With a one-letter scheme and a one-letter host, schemeEnd is 1, the search for the path
    // starts at 4, just past the three separator characters, and the slash is found at 5.
    auto const schemeEnd = uri.find(u"://");
    // A separator at position 0 means the scheme is empty, which is refused just like a missing
    // separator.
    if (schemeEnd == std::u16string_view::npos || schemeEnd == 0) {
        return std::nullopt;
    }
    auto const pathStart = uri.find(u'/', schemeEnd + 3);
    // A slash right after the separator means the host is empty. A URI that ends after its host
    // has no slash to find and also gives nothing, not an empty path.
    if (pathStart == std::u16string_view::npos || pathStart == schemeEnd + 3) {
        return std::nullopt;
    }
    // The leading slash is kept, and so is everything to the end of the text, including a query or
    // fragment if there is one. The result is a copy, so it may outlive the argument.
    return std::u16string(uri.substr(pathStart));
}

// ------------------------------------------------------------------ handle members

// One handle member of the metamodel package, whatever its handle type.
using Member = std::variant<meta::Package M::*, meta::Class M::*, meta::Property M::*, meta::Enum M::*,
                            meta::EnumLiteral M::*>;

// Gives access to a handle through the common base type, whichever of the five pointer types the
// variant holds. The result refers to the handle inside package, so it must not be used after that
// package is gone.
inline qd::zero::ModelElement const& handleOf(M const& package, Member member)
{
    // The explicit return type is needed twice over: std::visit requires the same result type for
    // every alternative, and without the reference the lambda would return a copy of the handle.
    return std::visit([&](auto pointer) -> qd::zero::ModelElement const& { return package.*pointer; }, member);
}

// ------------------------------------------------------------------ packages

// The root package's identifier e910c900-f142-3dad-b758-1a527deb5d71, byte by byte.
inline constexpr std::uint8_t kRootIdBytes[16] = {0xe9, 0x10, 0xc9, 0x00, 0xf1, 0x42, 0x3d, 0xad,
                                                  0xb7, 0x58, 0x1a, 0x52, 0x7d, 0xeb, 0x5d, 0x71};
// The same identifier as kRootIdBytes in text form, used by the first row of kFixedElements. The
// bytes stand in the order of the text, so e910c900 is e9, 10, c9, 00; a change to one form needs
// the same change in the other.
inline constexpr char kRootIdText[] = "e910c900-f142-3dad-b758-1a527deb5d71";

// Builds the identifier from the raw bytes and not by parsing kRootIdText, so a comparison with it
// does not depend on a text parser.
inline qd::zero::Uuid rootId()
{
    qd::zero::Uuid id{};
    // Copies 16 bytes with no bounds check, so this relies on Uuid having room for 16 elements.
    std::copy(std::begin(kRootIdBytes), std::end(kRootIdBytes), id.begin());
    return id;
}

// Only the path is fixed here, in the form uriPath returns, with its leading slash and without
// scheme or host.
inline constexpr std::u16string_view kRootUriPath = u"/qd0/kor_datamodel/K1897d";
// Extends the root path by one segment. It is written out in full, so a change to kRootUriPath has
// to be repeated here.
inline constexpr std::u16string_view kVelUriPath = u"/qd0/kor_datamodel/K1897d/vel";

// ------------------------------------------------------------------ fixed identifiers

enum class Kind { Package, Class, Property, Enum, Literal };

// Used for messages only. The switch has no default, which lets a compiler warn when a new Kind is
// not handled; the question mark is reached only by a value outside the enumerators.
inline char const* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Package: return "package";
    case Kind::Class: return "class";
    case Kind::Property: return "property";
    case Kind::Enum: return "enum";
    case Kind::Literal: return "literal";
    }
    return "?";
}

// The kind repeats what the type of the member pointer already says, and nothing makes the
// compiler compare them. A new row must therefore name the Kind that fits its handle, such as
// Kind::Enum with a meta::Enum member.
struct FixedElement {
    Kind kind;
    // Unqualified, so it is not unique: type names a property in Actor, ActorGenerator, Behavior
    // and BehaviorType. It is empty for the root package.
    std::u16string_view name;
    // Lower-case text with hyphens. Compare it as text or parse it first, since == on this field
    // would compare addresses.
    char const* id;
    Member member;
};

// GoogleTest finds this overload through the row's namespace, so it has to stay in vel_expected
// beside the type. Without it a failure message would fall back to the raw bytes of the row.
inline void PrintTo(FixedElement const& row, std::ostream* os)
{
    *os << kindName(row.kind) << " \"" << narrow(row.name) << "\" " << row.id;
}

// The 55 schema elements that carry a fixed identifier, in the member order of
// the metamodel package (which has the package vel, with no fixed identifier,
// as its second member).
inline std::array<FixedElement, 55> const kFixedElements = {{
    {Kind::Package, u"", kRootIdText, &M::m_rootPackage},

    {Kind::Class, u"Actor", "45946828-c462-3791-8233-4ac759e5ff62", &M::m_ActorClass},
    {Kind::Property, u"type", "a1386872-eada-3821-90e7-f34b31d64035", &M::m_Actor_type},
    {Kind::Property, u"birthTime", "8e2d6af0-185e-3ab6-b33f-547ef95c7178", &M::m_Actor_birthTime},
    {Kind::Property, u"lifespan", "c135b424-fd0a-360a-ada7-b59b72d55439", &M::m_Actor_lifespan},
    {Kind::Property, u"parent", "3be58bde-2285-3143-825f-511fdae8b852", &M::m_Actor_parent},
    {Kind::Property, u"pose", "a9cca1c6-7f3e-3577-abe2-f9dceaf8a8ed", &M::m_Actor_pose},
    {Kind::Property, u"attributes", "0b42ca59-99c1-39d4-9d89-680cb4e4a2b6", &M::m_Actor_attributes},
    {Kind::Property, u"selfBehavior", "9f93c5a2-25b6-3958-b05b-6b3d20617df6", &M::m_Actor_selfBehavior},
    {Kind::Property, u"isComposite", "fde86679-6b23-334a-a5c0-fa8459950c9a", &M::m_Actor_isComposite},
    {Kind::Property, u"inhabitants", "293237e8-0f16-3d45-a088-426708466c29", &M::m_Actor_inhabitants},
    {Kind::Property, u"scenarios", "42422fab-7a54-3534-9771-2c64100ee584", &M::m_Actor_scenarios},
    {Kind::Property, u"actorGenerators", "0bb9a9f6-bce3-331e-9061-8aa49ac48308", &M::m_Actor_actorGenerators},

    {Kind::Class, u"ActorGenerator", "36839df3-9e80-37b2-b7f4-ba9ab55b8482", &M::m_ActorGeneratorClass},
    {Kind::Property, u"name", "c9e7ba09-4a7a-385d-a177-29352cd453a5", &M::m_ActorGenerator_name},
    {Kind::Property, u"type", "abda9ed3-629e-3caa-b357-4b3623dca1d0", &M::m_ActorGenerator_type},
    {Kind::Property, u"functionName", "0c86a9fd-f160-3aed-85ef-a56c8699594d", &M::m_ActorGenerator_functionName},
    {Kind::Property, u"specifiedActors", "e7403bc7-25be-33b8-a7e7-a4aabef81c43",
     &M::m_ActorGenerator_specifiedActors},

    {Kind::Class, u"Behavior", "cbee0be3-0599-3ff4-9bc5-9f1dd52baf4e", &M::m_BehaviorClass},
    {Kind::Property, u"type", "7d23beb9-dabd-3db8-949e-4fa8056fdf56", &M::m_Behavior_type},
    {Kind::Property, u"parameters", "a1e4a266-fac9-38ac-aeb1-6f079abcaeac", &M::m_Behavior_parameters},

    {Kind::Class, u"BehaviorType", "a422e535-9c28-3f30-baef-259f697be816", &M::m_BehaviorTypeClass},
    {Kind::Property, u"type", "04f4367d-4b87-3d31-8217-e4d5f88db703", &M::m_BehaviorType_type},
    {Kind::Property, u"modelType", "e10ad4a1-52db-38de-b766-e96b5c3ed0fa", &M::m_BehaviorType_modelType},
    {Kind::Property, u"artifactLocation", "7cc90a77-e8c3-3f5b-ae5d-6b5c484ba5d6",
     &M::m_BehaviorType_artifactLocation},
    {Kind::Property, u"simulationMode", "86955e15-9ea0-3cec-8ef4-2533a25aee02", &M::m_BehaviorType_simulationMode},
    {Kind::Property, u"coSimulationOption", "4f0d609a-0ce9-3ea4-8933-c00bd7d09400",
     &M::m_BehaviorType_coSimulationOption},

    {Kind::Class, u"ScenarioDescriptor", "7d023257-9a0f-319e-b6a5-c54233a115ca", &M::m_ScenarioDescriptorClass},
    {Kind::Property, u"world", "957b5d8a-3279-32da-8825-853b81839d94", &M::m_ScenarioDescriptor_world},
    {Kind::Property, u"simulationSettings", "9c0b9ae5-ef3c-3e83-958f-8dff6a0cd10b",
     &M::m_ScenarioDescriptor_simulationSettings},

    {Kind::Class, u"SimulationSettings", "6a99a5fb-7ef8-3bf1-83bc-990a8ffb7813", &M::m_SimulationSettingsClass},
    {Kind::Property, u"synchronizationPeriod", "91e221b7-4577-3a21-8107-301fde82fd97",
     &M::m_SimulationSettings_synchronizationPeriod},
    {Kind::Property, u"stopTime", "6c457b73-b18c-3493-9335-0b48e1cc171f", &M::m_SimulationSettings_stopTime},

    {Kind::Class, u"Variable", "c493bba1-76bb-36a1-855a-6b36b65292bb", &M::m_VariableClass},
    {Kind::Property, u"name", "fcfc8b94-fee2-34b5-aafc-cd1b449274d3", &M::m_Variable_name},
    {Kind::Property, u"dataType", "5f7324e5-57c4-3c3a-852c-39dac18ea0b9", &M::m_Variable_dataType},
    {Kind::Property, u"busObjLocation", "365bb733-9e63-3ea9-a9ef-5b966e992720", &M::m_Variable_busObjLocation},
    {Kind::Property, u"dimensions", "4f722933-a272-365f-9348-5a0c38fdc849", &M::m_Variable_dimensions},
    {Kind::Property, u"value", "5b18cee4-8416-3a23-bc5c-51b3c336a84f", &M::m_Variable_value},

    {Kind::Enum, u"ActorGeneratorType", "56b9df2c-d31d-30f8-8a27-b6db6b0040e8", &M::m_ActorGeneratorTypeEnum},
    {Kind::Literal, u"Specified", "cde1178b-3567-3f17-bb2c-c7b2e4e09857", &M::m_ActorGeneratorType_Specified},
    {Kind::Literal, u"Function", "7e1c056d-d480-3d80-89a0-3de05de4c649", &M::m_ActorGeneratorType_Function},

    {Kind::Enum, u"BehaviorModelType", "aaf9e032-013c-3633-801f-34c743d8e0d3", &M::m_BehaviorModelTypeEnum},
    {Kind::Literal, u"Flumoria", "4273064d-ef34-3d6c-8b50-e44605c0af87", &M::m_BehaviorModelType_Flumoria},
    {Kind::Literal, u"Zanthobex", "df06a9fb-e6ba-3c76-85a6-4f0a8b8fed9b", &M::m_BehaviorModelType_Zanthobex},
    {Kind::Literal, u"Caskadeen", "95cddc79-918f-31e4-ba35-3aecf09f78d8", &M::m_BehaviorModelType_Caskadeen},
    {Kind::Literal, u"Marlivet", "28ba2d8d-c94c-36f4-9d43-c86788eb979a", &M::m_BehaviorModelType_Marlivet},

    {Kind::Enum, u"CoSimulationOption", "a1fa1808-c2b9-3091-8a6d-e8c70cc004ce", &M::m_CoSimulationOptionEnum},
    {Kind::Literal, u"InModel", "22545713-da5d-386e-b389-8803040ab7bc", &M::m_CoSimulationOption_InModel},
    {Kind::Literal, u"InSession", "1cb3f211-02b0-3874-9aad-7e8c1760fedd", &M::m_CoSimulationOption_InSession},
    {Kind::Literal, u"LocalSession", "74668ecb-6f6d-379f-b06f-1c924061f53b", &M::m_CoSimulationOption_LocalSession},
    {Kind::Literal, u"RemoteSession", "bbd06cef-1639-386d-80a3-90b6e83d542b",
     &M::m_CoSimulationOption_RemoteSession},

    {Kind::Enum, u"SimulationMode", "3ca36a1e-a2ce-3b70-8a64-e19abad40f4d", &M::m_SimulationModeEnum},
    {Kind::Literal, u"Interpreted", "8dccf21d-c920-342b-972e-b6977b65b1df", &M::m_SimulationMode_Interpreted},
    {Kind::Literal, u"Accelerated", "f52f683a-7b28-3ff5-8123-7485a77c3f68", &M::m_SimulationMode_Accelerated},
}};

// All 56 handle members of the metamodel package, in member order.
inline std::vector<Member> allHandleMembers()
{
    // The result has 56 entries: the root package, the package vel and the 54 rows that follow the
    // root in kFixedElements.
    std::vector<Member> members;
    // Relies on the root package being row 0 of the table.
    members.push_back(kFixedElements[0].member);
    // The package vel has no row to take its member from, so it is put in by hand, between the
    // root and the classes, to keep the member order.
    members.push_back(&M::m_velPackage);
    // Starts at 1 because row 0 was added above; starting at 0 would list the root twice.
    for (std::size_t i = 1; i < kFixedElements.size(); ++i) {
        members.push_back(kFixedElements[i].member);
    }
    return members;
}

// ------------------------------------------------------------------ classes

struct ExpectedClass {
    // The three name forms are spelled out separately and not derived from each other: for one
    // class they are Actor, vel::Actor and vel.Actor.
    std::u16string_view name;
    char const* scopedName;
    char const* dottedName;
    // Must equal the identifier in the kFixedElements row that has the same member.
    char const* id;
    // Counts the rows that kProperties has for this class. The counts 11, 4, 2, 5, 2, 2 and 5 add
    // up to the 31 rows of that table, so a new property changes both places.
    std::size_t propertyCount;
    meta::Class M::* member;
};

// The dotted name alone identifies the row, since it includes the package.
inline void PrintTo(ExpectedClass const& row, std::ostream* os)
{
    *os << row.dottedName;
}

// The array size is fixed in the type. A row too many does not compile, but a row too few leaves a
// value-initialised entry with null pointers at the end, so change the 7 together with the rows.
inline std::array<ExpectedClass, 7> const kClasses = {{
    {u"Actor", "vel::Actor", "vel.Actor", "45946828-c462-3791-8233-4ac759e5ff62", 11, &M::m_ActorClass},
    {u"ActorGenerator", "vel::ActorGenerator", "vel.ActorGenerator", "36839df3-9e80-37b2-b7f4-ba9ab55b8482", 4,
     &M::m_ActorGeneratorClass},
    {u"Behavior", "vel::Behavior", "vel.Behavior", "cbee0be3-0599-3ff4-9bc5-9f1dd52baf4e", 2, &M::m_BehaviorClass},
    {u"BehaviorType", "vel::BehaviorType", "vel.BehaviorType", "a422e535-9c28-3f30-baef-259f697be816", 5,
     &M::m_BehaviorTypeClass},
    {u"ScenarioDescriptor", "vel::ScenarioDescriptor", "vel.ScenarioDescriptor",
     "7d023257-9a0f-319e-b6a5-c54233a115ca", 2, &M::m_ScenarioDescriptorClass},
    {u"SimulationSettings", "vel::SimulationSettings", "vel.SimulationSettings",
     "6a99a5fb-7ef8-3bf1-83bc-990a8ffb7813", 2, &M::m_SimulationSettingsClass},
    {u"Variable", "vel::Variable", "vel.Variable", "c493bba1-76bb-36a1-855a-6b36b65292bb", 5, &M::m_VariableClass},
}};

// ------------------------------------------------------------------ properties

// A property's default: never given, given as absent, or a literal's name.
struct ExpectedDefault {
    // NeverSet and Absent are different expectations. In kProperties, single values of type
    // String, Real and Boolean use Absent, single enumeration values use Literal, and references
    // to classes and all collections use NeverSet.
    enum class State { NeverSet, Absent, Literal };
    State state;
    // Has a meaning only when state is Literal; the two constants below leave it empty.
    std::u16string_view literal;
};

// Expects that no default was registered at all.
inline constexpr ExpectedDefault kNeverSet{ExpectedDefault::State::NeverSet, {}};
// Expects that a default was registered and that it holds no value.
inline constexpr ExpectedDefault kAbsent{ExpectedDefault::State::Absent, {}};
// Keeps a view and not a copy, so the name must outlive the result. The table passes string
// literals, which last for the whole run. Each name used there is the literal with value 1 in its
// enumeration, such as Flumoria for modelType.
inline constexpr ExpectedDefault literal(std::u16string_view name)
{
    return {ExpectedDefault::State::Literal, name};
}

// Shape, ordered and unique move together in the table: Single rows are ordered and unique,
// Sequence rows are ordered but not unique, and Map rows are neither. A row that departs from this
// pattern deserves a second look.
struct ExpectedProperty {
    // Matches ExpectedClass::name, but as narrow text, so one side needs widen or narrow before
    // the two are compared.
    char const* owner; // the class's name
    // Counts from 1 within each class and has no gaps, so Actor runs from 1 to 11 and
    // ActorGenerator starts at 1 again.
    std::size_t index;
    std::u16string_view name;
    // Types of this package carry the prefix, as in vel.Variable, while String, Real, Boolean and
    // Integer stand without one. For a collection this is the type of one element: dimensions is
    // an Integer row with the shape Sequence.
    char const* type; // qualified name of the type
    ValueFlags shape;
    // True only for Actor's attributes and Behavior's parameters. Other references to model
    // classes, such as inhabitants, point at elements without containing them.
    bool contains;
    bool ordered;
    bool unique;
    ExpectedDefault defaultValue;
    // True for the same two rows that contain their values, the Map rows. Their key is the
    // property whose identifier is kVariableNameId.
    bool keyedByVariableName;
    char const* id;
    // Typed as a property handle, unlike the variant in FixedElement, so a class or enumeration
    // member in this column does not compile.
    meta::Property M::* member;
};

// Prints the first row as Actor.type [1]. The owner is needed because property names repeat
// between classes.
inline void PrintTo(ExpectedProperty const& row, std::ostream* os)
{
    *os << row.owner << "." << narrow(row.name) << " [" << row.index << "]";
}

// Short names for the shape column of the table below. They are visible in the whole namespace, so
// code that imports vel_expected also gets Single, Sequence and Map.
inline constexpr ValueFlags Single = ValueFlags::Single;
inline constexpr ValueFlags Sequence = ValueFlags::Sequence;
inline constexpr ValueFlags Map = ValueFlags::Map;

// owner, index, name, type, shape, contains, ordered, unique, default, keyed, identifier, member
inline std::array<ExpectedProperty, 31> const kProperties = {{
    {"Actor", 1, u"type", "String", Single, false, true, true, kAbsent, false, "a1386872-eada-3821-90e7-f34b31d64035", &M::m_Actor_type},
    {"Actor", 2, u"birthTime", "Real", Single, false, true, true, kAbsent, false, "8e2d6af0-185e-3ab6-b33f-547ef95c7178", &M::m_Actor_birthTime},
    {"Actor", 3, u"lifespan", "Real", Single, false, true, true, kAbsent, false, "c135b424-fd0a-360a-ada7-b59b72d55439", &M::m_Actor_lifespan},
    {"Actor", 4, u"parent", "vel.Actor", Single, false, true, true, kNeverSet, false, "3be58bde-2285-3143-825f-511fdae8b852", &M::m_Actor_parent},
    {"Actor", 5, u"pose", "vel.Variable", Single, false, true, true, kNeverSet, false, "a9cca1c6-7f3e-3577-abe2-f9dceaf8a8ed", &M::m_Actor_pose},
    {"Actor", 6, u"attributes", "vel.Variable", Map, true, false, false, kNeverSet, true, "0b42ca59-99c1-39d4-9d89-680cb4e4a2b6", &M::m_Actor_attributes},
    {"Actor", 7, u"selfBehavior", "vel.Behavior", Single, false, true, true, kNeverSet, false, "9f93c5a2-25b6-3958-b05b-6b3d20617df6", &M::m_Actor_selfBehavior},
    {"Actor", 8, u"isComposite", "Boolean", Single, false, true, true, kAbsent, false, "fde86679-6b23-334a-a5c0-fa8459950c9a", &M::m_Actor_isComposite},
    {"Actor", 9, u"inhabitants", "vel.Actor", Sequence, false, true, false, kNeverSet, false, "293237e8-0f16-3d45-a088-426708466c29", &M::m_Actor_inhabitants},
    {"Actor", 10, u"scenarios", "vel.Behavior", Sequence, false, true, false, kNeverSet, false, "42422fab-7a54-3534-9771-2c64100ee584", &M::m_Actor_scenarios},
    {"Actor", 11, u"actorGenerators", "vel.ActorGenerator", Sequence, false, true, false, kNeverSet, false, "0bb9a9f6-bce3-331e-9061-8aa49ac48308", &M::m_Actor_actorGenerators},
    {"ActorGenerator", 1, u"name", "String", Single, false, true, true, kAbsent, false, "c9e7ba09-4a7a-385d-a177-29352cd453a5", &M::m_ActorGenerator_name},
    {"ActorGenerator", 2, u"type", "vel.ActorGeneratorType", Single, false, true, true, literal(u"Specified"), false, "abda9ed3-629e-3caa-b357-4b3623dca1d0", &M::m_ActorGenerator_type},
    {"ActorGenerator", 3, u"functionName", "String", Single, false, true, true, kAbsent, false, "0c86a9fd-f160-3aed-85ef-a56c8699594d", &M::m_ActorGenerator_functionName},
    {"ActorGenerator", 4, u"specifiedActors", "vel.Actor", Sequence, false, true, false, kNeverSet, false, "e7403bc7-25be-33b8-a7e7-a4aabef81c43", &M::m_ActorGenerator_specifiedActors},
    {"Behavior", 1, u"type", "vel.BehaviorType", Single, false, true, true, kNeverSet, false, "7d23beb9-dabd-3db8-949e-4fa8056fdf56", &M::m_Behavior_type},
    {"Behavior", 2, u"parameters", "vel.Variable", Map, true, false, false, kNeverSet, true, "a1e4a266-fac9-38ac-aeb1-6f079abcaeac", &M::m_Behavior_parameters},
    {"BehaviorType", 1, u"type", "String", Single, false, true, true, kAbsent, false, "04f4367d-4b87-3d31-8217-e4d5f88db703", &M::m_BehaviorType_type},
    {"BehaviorType", 2, u"modelType", "vel.BehaviorModelType", Single, false, true, true, literal(u"Flumoria"), false, "e10ad4a1-52db-38de-b766-e96b5c3ed0fa", &M::m_BehaviorType_modelType},
    {"BehaviorType", 3, u"artifactLocation", "String", Single, false, true, true, kAbsent, false, "7cc90a77-e8c3-3f5b-ae5d-6b5c484ba5d6", &M::m_BehaviorType_artifactLocation},
    {"BehaviorType", 4, u"simulationMode", "vel.SimulationMode", Single, false, true, true, literal(u"Interpreted"), false, "86955e15-9ea0-3cec-8ef4-2533a25aee02", &M::m_BehaviorType_simulationMode},
    {"BehaviorType", 5, u"coSimulationOption", "vel.CoSimulationOption", Single, false, true, true, literal(u"InModel"), false, "4f0d609a-0ce9-3ea4-8933-c00bd7d09400", &M::m_BehaviorType_coSimulationOption},
    {"ScenarioDescriptor", 1, u"world", "vel.Actor", Single, false, true, true, kNeverSet, false, "957b5d8a-3279-32da-8825-853b81839d94", &M::m_ScenarioDescriptor_world},
    {"ScenarioDescriptor", 2, u"simulationSettings", "vel.SimulationSettings", Single, false, true, true, kNeverSet, false, "9c0b9ae5-ef3c-3e83-958f-8dff6a0cd10b", &M::m_ScenarioDescriptor_simulationSettings},
    {"SimulationSettings", 1, u"synchronizationPeriod", "Real", Single, false, true, true, kAbsent, false, "91e221b7-4577-3a21-8107-301fde82fd97", &M::m_SimulationSettings_synchronizationPeriod},
    {"SimulationSettings", 2, u"stopTime", "Real", Single, false, true, true, kAbsent, false, "6c457b73-b18c-3493-9335-0b48e1cc171f", &M::m_SimulationSettings_stopTime},
    {"Variable", 1, u"name", "String", Single, false, true, true, kAbsent, false, "fcfc8b94-fee2-34b5-aafc-cd1b449274d3", &M::m_Variable_name},
    {"Variable", 2, u"dataType", "String", Single, false, true, true, kAbsent, false, "5f7324e5-57c4-3c3a-852c-39dac18ea0b9", &M::m_Variable_dataType},
    {"Variable", 3, u"busObjLocation", "String", Single, false, true, true, kAbsent, false, "365bb733-9e63-3ea9-a9ef-5b966e992720", &M::m_Variable_busObjLocation},
    {"Variable", 4, u"dimensions", "Integer", Sequence, false, true, false, kNeverSet, false, "4f722933-a272-365f-9348-5a0c38fdc849", &M::m_Variable_dimensions},
    {"Variable", 5, u"value", "String", Single, false, true, true, kAbsent, false, "5b18cee4-8416-3a23-bc5c-51b3c336a84f", &M::m_Variable_value},
}};

// The property that keys the members of both keyed maps: Variable's name.
inline constexpr char kVariableNameId[] = "fcfc8b94-fee2-34b5-aafc-cd1b449274d3";

// ------------------------------------------------------------------ enumerations

struct ExpectedEnum {
    // Wide like the names in the other tables, while the two qualified forms are narrow.
    std::u16string_view name;
    char const* scopedName;
    // Also the key that ties an enumeration to its rows in kLiterals, whose enumeration field
    // holds this text.
    char const* dottedName;
    char const* id;
    meta::Enum M::* member;
    // The literal names as the enumeration's literal map orders them (by name).
    std::vector<std::u16string_view> literalsByName;
    // Values run from 1 without gaps, so this is also the number of literals: BehaviorModelType
    // has four and ends at 4. A literal added at the end raises it by one.
    std::int32_t highestValue;
};

// Leaves out the literals; a failing check on one of them is better shown by an ExpectedLiteral
// row.
inline void PrintTo(ExpectedEnum const& row, std::ostream* os)
{
    *os << row.dottedName;
}

// The literal lists are in alphabetical order, which is not value order. BehaviorModelType lists
// Caskadeen, Flumoria, Marlivet and Zanthobex, whose values are 3, 1, 4 and 2. Insert a new name
// by its spelling, or a comparison with an ordered map fails.
inline std::array<ExpectedEnum, 4> const kEnums = {{
    {u"ActorGeneratorType", "vel::ActorGeneratorType", "vel.ActorGeneratorType",
     "56b9df2c-d31d-30f8-8a27-b6db6b0040e8", &M::m_ActorGeneratorTypeEnum, {u"Function", u"Specified"}, 2},
    {u"BehaviorModelType", "vel::BehaviorModelType", "vel.BehaviorModelType", "aaf9e032-013c-3633-801f-34c743d8e0d3",
     &M::m_BehaviorModelTypeEnum, {u"Caskadeen", u"Flumoria", u"Marlivet", u"Zanthobex"}, 4},
    {u"CoSimulationOption", "vel::CoSimulationOption", "vel.CoSimulationOption",
     "a1fa1808-c2b9-3091-8a6d-e8c70cc004ce", &M::m_CoSimulationOptionEnum,
     {u"InModel", u"InSession", u"LocalSession", u"RemoteSession"}, 4},
    {u"SimulationMode", "vel::SimulationMode", "vel.SimulationMode", "3ca36a1e-a2ce-3b70-8a64-e19abad40f4d",
     &M::m_SimulationModeEnum, {u"Accelerated", u"Interpreted"}, 2},
}};

// One row per literal, tied to its enumeration by name, so a test can pick the rows of one
// enumeration by comparing that text.
struct ExpectedLiteral {
    // Compare the characters and not the pointers: equal string literals in two tables need not
    // share an address.
    char const* enumeration; // the enumeration's dotted name
    std::u16string_view name;
    // Starts at 1 in each enumeration, so 0 belongs to no literal.
    std::int32_t value;
    char const* id;
    meta::EnumLiteral M::* member;
};

// Prints, for example, vel.SimulationMode.Accelerated = 2, which shows the expected number beside
// the name.
inline void PrintTo(ExpectedLiteral const& row, std::ostream* os)
{
    *os << row.enumeration << "." << narrow(row.name) << " = " << row.value;
}

// Grouped by enumeration and ordered by value within each group, unlike the lists in kEnums. The
// groups have 2, 4, 4 and 2 rows, which makes 12.
inline std::array<ExpectedLiteral, 12> const kLiterals = {{
    {"vel.ActorGeneratorType", u"Specified", 1, "cde1178b-3567-3f17-bb2c-c7b2e4e09857", &M::m_ActorGeneratorType_Specified},
    {"vel.ActorGeneratorType", u"Function", 2, "7e1c056d-d480-3d80-89a0-3de05de4c649", &M::m_ActorGeneratorType_Function},
    {"vel.BehaviorModelType", u"Flumoria", 1, "4273064d-ef34-3d6c-8b50-e44605c0af87", &M::m_BehaviorModelType_Flumoria},
    {"vel.BehaviorModelType", u"Zanthobex", 2, "df06a9fb-e6ba-3c76-85a6-4f0a8b8fed9b", &M::m_BehaviorModelType_Zanthobex},
    {"vel.BehaviorModelType", u"Caskadeen", 3, "95cddc79-918f-31e4-ba35-3aecf09f78d8", &M::m_BehaviorModelType_Caskadeen},
    {"vel.BehaviorModelType", u"Marlivet", 4, "28ba2d8d-c94c-36f4-9d43-c86788eb979a", &M::m_BehaviorModelType_Marlivet},
    {"vel.CoSimulationOption", u"InModel", 1, "22545713-da5d-386e-b389-8803040ab7bc", &M::m_CoSimulationOption_InModel},
    {"vel.CoSimulationOption", u"InSession", 2, "1cb3f211-02b0-3874-9aad-7e8c1760fedd", &M::m_CoSimulationOption_InSession},
    {"vel.CoSimulationOption", u"LocalSession", 3, "74668ecb-6f6d-379f-b06f-1c924061f53b", &M::m_CoSimulationOption_LocalSession},
    {"vel.CoSimulationOption", u"RemoteSession", 4, "bbd06cef-1639-386d-80a3-90b6e83d542b", &M::m_CoSimulationOption_RemoteSession},
    {"vel.SimulationMode", u"Interpreted", 1, "8dccf21d-c920-342b-972e-b6977b65b1df", &M::m_SimulationMode_Interpreted},
    {"vel.SimulationMode", u"Accelerated", 2, "f52f683a-7b28-3ff5-8123-7485a77c3f68", &M::m_SimulationMode_Accelerated},
}};

// The dotted names of the eleven types of the package.
inline std::vector<std::string> allTypeNames()
{
    // Classes come first and enumerations after them, each in table order, so the whole list is
    // not sorted: vel.Variable stands before vel.ActorGeneratorType. Sort it, or compare without
    // regard to order, against a sorted list.
    std::vector<std::string> names;
    for (auto const& c : kClasses) {
        // Makes a std::string from the table's pointer, so callers compare the text itself and own
        // what they get.
        names.emplace_back(c.dottedName);
    }
    for (auto const& e : kEnums) {
        names.emplace_back(e.dottedName);
    }
    return names;
}

// The build creates exactly the 55 elements with fixed identifiers and the package vel.
inline constexpr std::size_t kElementsPerBuild = 56;

} // namespace vel_expected
