/*
 * Constant tables describe the seven classes and four enumerations of the package, and two of
 * them, kClasses and kEnums, lead to all the rest. Each class row spans its table of properties
 * and each enumeration row its table of literals. Rows name their targets by pointers to members
 * of the metapackage, so the tables need no instance of it, and code walking them applies each
 * pointer to the instance being filled. Property types use the same pointers, which lets classes
 * refer to themselves and to one another in whatever order they are listed.
 */
#pragma once
// The schema of package vel as data: what MetaPackageKor_datamodel creates,
// in the order it creates it. Stored models name these elements by the fixed
// identifiers below, so every entry is part of the package's contract.

#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/ValueFlags.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

namespace vel::schema {

using M = MetaPackageKor_datamodel;
using qd::zero::ValueFlags;

// A primitive type of the registry, looked up by name.
struct PrimitiveRef {
    // Matched as text, so a misspelling compiles, unlike a wrong member pointer. The tables below
    // use String, Real, Boolean and Integer.
    char const* name;
};

// What a property is typed by: a primitive, or a class or enumeration of the package.
using TypeRef = std::variant<PrimitiveRef, qd::zero::meta::Class M::*, qd::zero::meta::Enum M::*>;

// A property's default: never given, given as absent, or a literal's name.
struct DefaultSpec {
    // In the tables the kind follows from the property's type and shape: a single primitive is
    // Absent, a single enumeration value names a Literal, and references and collections are
    // NotSet.
    enum class Kind { NotSet, Absent, Literal };
    Kind kind;
    // Null unless the kind is Literal, so check the kind before reading it. It points at a string
    // literal and owns nothing.
    char16_t const* literal;

    static constexpr DefaultSpec notSet() { return {Kind::NotSet, nullptr}; }
    static constexpr DefaultSpec absent() { return {Kind::Absent, nullptr}; }
    // The name must be spelled as in the enumeration's own literal table: type of ActorGenerator
    // gives u"Specified", which kActorGeneratorTypeLiterals lists with value 1. The compiler does
    // not compare the two.
    static constexpr DefaultSpec literalName(char16_t const* name) { return {Kind::Literal, name}; }
};

// Rows fill this aggregate by position, so the order of the fields is the order of the columns.
// Swapping two neighbouring flags, such as ordered and unique, would still compile and silently
// change the meaning of every row.
struct PropertySpec {
    // Says which member of the metapackage stands for this property; it holds no handle itself.
    qd::zero::meta::Property M::* handle;
    char16_t const* name;
    // Counts from 1 within its class, without gaps, in row order. Builders and change storage keep
    // one bit per index and are sized as the property count plus one: for the 11 properties of
    // Actor that is 12 bits, so index 11 still fits and bit 0 stands for none of them.
    std::size_t index;
    TypeRef type;
    // Goes together with the flags that follow: Single rows are ordered and unique, Sequence rows
    // ordered but not unique, Map rows neither. Keep these combinations when adding a row.
    ValueFlags shape;
    // True only in the two Map rows, attributes of Actor and parameters of Behavior; the other
    // properties typed by a class merely refer to their elements.
    bool containment;
    // The mark by which createCollection chooses a sequence over an unordered set; only the
    // sequence is then told whether it is unique.
    bool ordered;
    bool unique;
    DefaultSpec defaultValue;
    // Set in exactly the rows whose shape is Map, and both of those are typed by the Variable
    // class.
    bool keyedByVariableName;
    char const* id;
};

// The scoped and dotted names are narrow strings, in the form registerClassType takes, while the
// plain name is UTF-16.
struct ClassSpec {
    qd::zero::meta::Class M::* handle;
    char16_t const* name;
    char const* scopedName;
    char const* dottedName;
    char const* id;
    // A view, not a copy: the table it points into must outlive it, which the namespace-scope
    // arrays below do. The count comes from the array, so an added property row needs no other
    // change here.
    std::span<PropertySpec const> properties;
};

struct LiteralSpec {
    qd::zero::meta::EnumLiteral M::* handle;
    char16_t const* name;
    // Numbered from 1 in each enumeration, so a zero-initialized value matches no literal.
    std::int32_t value;
    char const* id;
};

// Has the same columns as ClassSpec, with literals in place of properties.
struct EnumSpec {
    qd::zero::meta::Enum M::* handle;
    char16_t const* name;
    char const* scopedName;
    char const* dottedName;
    char const* id;
    std::span<LiteralSpec const> literals;
};

// The root package's identifier, e910c900-f142-3dad-b758-1a527deb5d71, as its 16 bytes.
inline constexpr std::uint8_t kRootPackageId[16] = {0xe9, 0x10, 0xc9, 0x00, 0xf1, 0x42, 0x3d, 0xad,
                                                    0xb7, 0x58, 0x1a, 0x52, 0x7d, 0xeb, 0x5d, 0x71};
inline constexpr char16_t kRootUri[] = u"http://qd0.schemas/qd0/kor_datamodel/K1897d";
// Repeats the root URI with the package name appended; nothing derives one from the other, so
// change both together.
inline constexpr char16_t kVelUri[] = u"http://qd0.schemas/qd0/kor_datamodel/K1897d/vel";

// Of the class-typed properties only attributes contains its elements. The three sequences are not
// unique, so the same actor may stand in inhabitants twice.
inline constexpr PropertySpec kActorProperties[] = {
    {&M::m_Actor_type, u"type", 1, PrimitiveRef{"String"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "a1386872-eada-3821-90e7-f34b31d64035"},
    {&M::m_Actor_birthTime, u"birthTime", 2, PrimitiveRef{"Real"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "8e2d6af0-185e-3ab6-b33f-547ef95c7178"},
    {&M::m_Actor_lifespan, u"lifespan", 3, PrimitiveRef{"Real"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "c135b424-fd0a-360a-ada7-b59b72d55439"},
    {&M::m_Actor_parent, u"parent", 4, &M::m_ActorClass, ValueFlags::Single, false, true, true, DefaultSpec::notSet(), false, "3be58bde-2285-3143-825f-511fdae8b852"},
    {&M::m_Actor_pose, u"pose", 5, &M::m_VariableClass, ValueFlags::Single, false, true, true, DefaultSpec::notSet(), false, "a9cca1c6-7f3e-3577-abe2-f9dceaf8a8ed"},
    {&M::m_Actor_attributes, u"attributes", 6, &M::m_VariableClass, ValueFlags::Map, true, false, false, DefaultSpec::notSet(), true, "0b42ca59-99c1-39d4-9d89-680cb4e4a2b6"},
    {&M::m_Actor_selfBehavior, u"selfBehavior", 7, &M::m_BehaviorClass, ValueFlags::Single, false, true, true, DefaultSpec::notSet(), false, "9f93c5a2-25b6-3958-b05b-6b3d20617df6"},
    {&M::m_Actor_isComposite, u"isComposite", 8, PrimitiveRef{"Boolean"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "fde86679-6b23-334a-a5c0-fa8459950c9a"},
    {&M::m_Actor_inhabitants, u"inhabitants", 9, &M::m_ActorClass, ValueFlags::Sequence, false, true, false, DefaultSpec::notSet(), false, "293237e8-0f16-3d45-a088-426708466c29"},
    {&M::m_Actor_scenarios, u"scenarios", 10, &M::m_BehaviorClass, ValueFlags::Sequence, false, true, false, DefaultSpec::notSet(), false, "42422fab-7a54-3534-9771-2c64100ee584"},
    {&M::m_Actor_actorGenerators, u"actorGenerators", 11, &M::m_ActorGeneratorClass, ValueFlags::Sequence, false, true, false, DefaultSpec::notSet(), false, "0bb9a9f6-bce3-331e-9061-8aa49ac48308"},
};

// The type property and the two alternatives it names are independent here: the schema does not
// tie functionName to Function or specifiedActors to Specified.
inline constexpr PropertySpec kActorGeneratorProperties[] = {
    {&M::m_ActorGenerator_name, u"name", 1, PrimitiveRef{"String"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "c9e7ba09-4a7a-385d-a177-29352cd453a5"},
    {&M::m_ActorGenerator_type, u"type", 2, &M::m_ActorGeneratorTypeEnum, ValueFlags::Single, false, true, true, DefaultSpec::literalName(u"Specified"), false, "abda9ed3-629e-3caa-b357-4b3623dca1d0"},
    {&M::m_ActorGenerator_functionName, u"functionName", 3, PrimitiveRef{"String"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "0c86a9fd-f160-3aed-85ef-a56c8699594d"},
    {&M::m_ActorGenerator_specifiedActors, u"specifiedActors", 4, &M::m_ActorClass, ValueFlags::Sequence, false, true, false, DefaultSpec::notSet(), false, "e7403bc7-25be-33b8-a7e7-a4aabef81c43"},
};

inline constexpr PropertySpec kBehaviorProperties[] = {
    {&M::m_Behavior_type, u"type", 1, &M::m_BehaviorTypeClass, ValueFlags::Single, false, true, true, DefaultSpec::notSet(), false, "7d23beb9-dabd-3db8-949e-4fa8056fdf56"},
    {&M::m_Behavior_parameters, u"parameters", 2, &M::m_VariableClass, ValueFlags::Map, true, false, false, DefaultSpec::notSet(), true, "a1e4a266-fac9-38ac-aeb1-6f079abcaeac"},
};

// Each of the three enumeration defaults is the literal with value 1 in its table: Flumoria,
// Interpreted and InModel. Renaming one of those literals means changing its default here too.
inline constexpr PropertySpec kBehaviorTypeProperties[] = {
    {&M::m_BehaviorType_type, u"type", 1, PrimitiveRef{"String"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "04f4367d-4b87-3d31-8217-e4d5f88db703"},
    {&M::m_BehaviorType_modelType, u"modelType", 2, &M::m_BehaviorModelTypeEnum, ValueFlags::Single, false, true, true, DefaultSpec::literalName(u"Flumoria"), false, "e10ad4a1-52db-38de-b766-e96b5c3ed0fa"},
    {&M::m_BehaviorType_artifactLocation, u"artifactLocation", 3, PrimitiveRef{"String"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "7cc90a77-e8c3-3f5b-ae5d-6b5c484ba5d6"},
    {&M::m_BehaviorType_simulationMode, u"simulationMode", 4, &M::m_SimulationModeEnum, ValueFlags::Single, false, true, true, DefaultSpec::literalName(u"Interpreted"), false, "86955e15-9ea0-3cec-8ef4-2533a25aee02"},
    {&M::m_BehaviorType_coSimulationOption, u"coSimulationOption", 5, &M::m_CoSimulationOptionEnum, ValueFlags::Single, false, true, true, DefaultSpec::literalName(u"InModel"), false, "4f0d609a-0ce9-3ea4-8933-c00bd7d09400"},
};

inline constexpr PropertySpec kScenarioDescriptorProperties[] = {
    {&M::m_ScenarioDescriptor_world, u"world", 1, &M::m_ActorClass, ValueFlags::Single, false, true, true, DefaultSpec::notSet(), false, "957b5d8a-3279-32da-8825-853b81839d94"},
    {&M::m_ScenarioDescriptor_simulationSettings, u"simulationSettings", 2, &M::m_SimulationSettingsClass, ValueFlags::Single, false, true, true, DefaultSpec::notSet(), false, "9c0b9ae5-ef3c-3e83-958f-8dff6a0cd10b"},
};

// Neither number gets a default of zero; both are declared absent.
inline constexpr PropertySpec kSimulationSettingsProperties[] = {
    {&M::m_SimulationSettings_synchronizationPeriod, u"synchronizationPeriod", 1, PrimitiveRef{"Real"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "91e221b7-4577-3a21-8107-301fde82fd97"},
    {&M::m_SimulationSettings_stopTime, u"stopTime", 2, PrimitiveRef{"Real"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "6c457b73-b18c-3493-9335-0b48e1cc171f"},
};

// The only sequence of primitives is dimensions. Being ordered it tells 2, 3 from 3, 2, and not
// being unique it can keep both entries of 3, 3. The value is a String whatever dataType says, and
// the schema does not check one against the other.
inline constexpr PropertySpec kVariableProperties[] = {
    {&M::m_Variable_name, u"name", 1, PrimitiveRef{"String"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "fcfc8b94-fee2-34b5-aafc-cd1b449274d3"},
    {&M::m_Variable_dataType, u"dataType", 2, PrimitiveRef{"String"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "5f7324e5-57c4-3c3a-852c-39dac18ea0b9"},
    {&M::m_Variable_busObjLocation, u"busObjLocation", 3, PrimitiveRef{"String"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "365bb733-9e63-3ea9-a9ef-5b966e992720"},
    {&M::m_Variable_dimensions, u"dimensions", 4, PrimitiveRef{"Integer"}, ValueFlags::Sequence, false, true, false, DefaultSpec::notSet(), false, "4f722933-a272-365f-9348-5a0c38fdc849"},
    {&M::m_Variable_value, u"value", 5, PrimitiveRef{"String"}, ValueFlags::Single, false, true, true, DefaultSpec::absent(), false, "5b18cee4-8416-3a23-bc5c-51b3c336a84f"},
};

inline constexpr LiteralSpec kActorGeneratorTypeLiterals[] = {
    {&M::m_ActorGeneratorType_Specified, u"Specified", 1, "cde1178b-3567-3f17-bb2c-c7b2e4e09857"},
    {&M::m_ActorGeneratorType_Function, u"Function", 2, "7e1c056d-d480-3d80-89a0-3de05de4c649"},
};

inline constexpr LiteralSpec kBehaviorModelTypeLiterals[] = {
    {&M::m_BehaviorModelType_Flumoria, u"Flumoria", 1, "4273064d-ef34-3d6c-8b50-e44605c0af87"},
    {&M::m_BehaviorModelType_Zanthobex, u"Zanthobex", 2, "df06a9fb-e6ba-3c76-85a6-4f0a8b8fed9b"},
    {&M::m_BehaviorModelType_Caskadeen, u"Caskadeen", 3, "95cddc79-918f-31e4-ba35-3aecf09f78d8"},
    {&M::m_BehaviorModelType_Marlivet, u"Marlivet", 4, "28ba2d8d-c94c-36f4-9d43-c86788eb979a"},
};

inline constexpr LiteralSpec kCoSimulationOptionLiterals[] = {
    {&M::m_CoSimulationOption_InModel, u"InModel", 1, "22545713-da5d-386e-b389-8803040ab7bc"},
    {&M::m_CoSimulationOption_InSession, u"InSession", 2, "1cb3f211-02b0-3874-9aad-7e8c1760fedd"},
    {&M::m_CoSimulationOption_LocalSession, u"LocalSession", 3, "74668ecb-6f6d-379f-b06f-1c924061f53b"},
    {&M::m_CoSimulationOption_RemoteSession, u"RemoteSession", 4, "bbd06cef-1639-386d-80a3-90b6e83d542b"},
};

inline constexpr LiteralSpec kSimulationModeLiterals[] = {
    {&M::m_SimulationMode_Interpreted, u"Interpreted", 1, "8dccf21d-c920-342b-972e-b6977b65b1df"},
    {&M::m_SimulationMode_Accelerated, u"Accelerated", 2, "f52f683a-7b28-3ff5-8123-7485a77c3f68"},
};

// Must stay below the property tables, since each row takes a span of one. Actor comes first
// although it refers to Behavior, ActorGenerator and Variable further down, so those handles have
// to be filled before its property types are read through them.
inline constexpr ClassSpec kClasses[] = {
    {&M::m_ActorClass, u"Actor", "vel::Actor", "vel.Actor", "45946828-c462-3791-8233-4ac759e5ff62", kActorProperties},
    {&M::m_ActorGeneratorClass, u"ActorGenerator", "vel::ActorGenerator", "vel.ActorGenerator", "36839df3-9e80-37b2-b7f4-ba9ab55b8482", kActorGeneratorProperties},
    {&M::m_BehaviorClass, u"Behavior", "vel::Behavior", "vel.Behavior", "cbee0be3-0599-3ff4-9bc5-9f1dd52baf4e", kBehaviorProperties},
    {&M::m_BehaviorTypeClass, u"BehaviorType", "vel::BehaviorType", "vel.BehaviorType", "a422e535-9c28-3f30-baef-259f697be816", kBehaviorTypeProperties},
    {&M::m_ScenarioDescriptorClass, u"ScenarioDescriptor", "vel::ScenarioDescriptor", "vel.ScenarioDescriptor", "7d023257-9a0f-319e-b6a5-c54233a115ca", kScenarioDescriptorProperties},
    {&M::m_SimulationSettingsClass, u"SimulationSettings", "vel::SimulationSettings", "vel.SimulationSettings", "6a99a5fb-7ef8-3bf1-83bc-990a8ffb7813", kSimulationSettingsProperties},
    {&M::m_VariableClass, u"Variable", "vel::Variable", "vel.Variable", "c493bba1-76bb-36a1-855a-6b36b65292bb", kVariableProperties},
};

// These handles, too, must be filled before the properties typed by them are resolved, and the
// literals before a default is looked up by name.
inline constexpr EnumSpec kEnums[] = {
    {&M::m_ActorGeneratorTypeEnum, u"ActorGeneratorType", "vel::ActorGeneratorType", "vel.ActorGeneratorType", "56b9df2c-d31d-30f8-8a27-b6db6b0040e8", kActorGeneratorTypeLiterals},
    {&M::m_BehaviorModelTypeEnum, u"BehaviorModelType", "vel::BehaviorModelType", "vel.BehaviorModelType", "aaf9e032-013c-3633-801f-34c743d8e0d3", kBehaviorModelTypeLiterals},
    {&M::m_CoSimulationOptionEnum, u"CoSimulationOption", "vel::CoSimulationOption", "vel.CoSimulationOption", "a1fa1808-c2b9-3091-8a6d-e8c70cc004ce", kCoSimulationOptionLiterals},
    {&M::m_SimulationModeEnum, u"SimulationMode", "vel::SimulationMode", "vel.SimulationMode", "3ca36a1e-a2ce-3b70-8a64-e19abad40f4d", kSimulationModeLiterals},
};
} // namespace vel::schema
