// The three text formats of an enumeration, found through the serializer
// registry by type and format name: one table of texts and values with the
// edge cases of each format, over a test enumeration and two of the package's,
// then the Values the common part builds and refuses.

#include "tests/values/support/TestEnumerations.hpp"
#include "tests/values/value/support/Incompatible.hpp"

#include "model/Enumerations.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "values/serializers/EnumPropertySerializers.hpp"

#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/PropertySerializerRegistry.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <boost/lexical_cast.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace kor::test {
namespace {

namespace zero = qd::zero;
using zero::Value;
using zero::ValueFlags;
using zero::meta::PropertySerializer;
using zero::meta::PropertySerializerRegistry;

// The three serializers of E, registered for `type` as the type registrations do.
template <class E>
void registerFormats(zero::meta::Type const& type)
{
    // The registry is shared by the whole process, while the fixture registers before each test.
    // The two package enumerations are thus registered repeatedly under the same format names, and
    // Shade is registered for a type made in the current test's own metamodel.
    auto& registry = PropertySerializerRegistry::getInstance();
    registry.registerPropertySerializer(
        type, std::make_unique<zero::meta::EnumPropertySerializerAsName<E>>(type), "");
    registry.registerPropertySerializer(
        type, std::make_unique<zero::meta::EnumPropertySerializerAsValue<E>>(type), "ID");
    registry.registerPropertySerializer(
        type, std::make_unique<zero::meta::EnumPropertySerializerAsPublicId<E>>(type), "PublicID");
}

PropertySerializer const& serializerOf(zero::meta::Type const& type, std::string const& format)
{
    PropertySerializer const* found = PropertySerializerRegistry::getInstance().getPropertySerializer(type, format);
    EXPECT_NE(found, nullptr) << format;
    return *found;
}

// What parsing a text gives: its value, or which bad_lexical_cast it raised.
enum class Refusal { None, Default, NarrowTextToInt32 };

// The value stays 0 whenever there is a refusal, so a table row can state both fields and have
// both compared.
struct Parsed {
    std::int32_t value = 0;
    Refusal refusal = Refusal::None;
};

// Turns the outcome of a parse into plain data, so that accepted and refused texts can share one
// table. Exceptions other than bad_lexical_cast pass through and fail the test.
Parsed parse(PropertySerializer const& serializer, std::u16string const& text, zero::meta::Type const& type)
{
    try {
        // The pointer is read within the same full expression, while the temporary Value that
        // holds the cell is still alive. Narrowing to 32 bits turns a sign-extended cell back into
        // its number, such as -4.
        return {static_cast<std::int32_t>(*static_cast<unsigned long const*>(serializer.parseValue(text, type).data)),
                Refusal::None};
    } catch (boost::bad_lexical_cast const& refused) {
        // A default-constructed bad_lexical_cast reports void for both types. The serializers
        // raise that form for a text that matches no literal, while a failed number conversion
        // names its real source and target types.
        if (refused.source_type() == typeid(void) && refused.target_type() == typeid(void)) {
            return {0, Refusal::Default};
        }
        EXPECT_EQ(refused.source_type(), typeid(std::string));
        EXPECT_EQ(refused.target_type(), typeid(std::int32_t));
        return {0, Refusal::NarrowTextToInt32};
    }
}

class EnumSerializerTest : public ::testing::Test {
protected:
    // Registration can stand in the constructor body because the members, and with them the three
    // types, are initialised before it runs.
    EnumSerializerTest()
    {
        registerFormats<Shade>(shade);
        registerFormats<vel::SimulationMode>(simulationMode);
        registerFormats<vel::CoSimulationOption>(coSimulationOption);
    }

    // Must be declared before shade, which is created in it, since members are initialised in
    // order of declaration.
    zero::Model metaModel = zero::Model::create();
    zero::meta::Enum shade = makeRegisteredShade(metaModel);
    zero::meta::Type simulationMode = MetaPackageKor_datamodel::getInstance()->m_SimulationModeEnum;
    zero::meta::Type coSimulationOption = MetaPackageKor_datamodel::getInstance()->m_CoSimulationOptionEnum;
};

// A row tests one direction only. With serialized set, that value is written and compared with
// text, and parsed is ignored; otherwise text is read and compared with parsed.
struct TextCase {
    char const* type; // "Shade", "SimulationMode" or "CoSimulationOption"
    std::string format;
    std::optional<std::int32_t> serialized; // a value to write...
    std::u16string text;                    // ...and the text it gives, or the text to read
    Parsed parsed;                          // what reading `text` gives, when `serialized` is empty
};

TEST_F(EnumSerializerTest, TextsAndValuesInTheThreeFormats)
{
    using enum Refusal;
    // Names must match exactly, so a lower-case initial or a leading space is refused. Reading an
    // ID takes two steps: "two", "2 " and 99999999999 fail as 32-bit numbers, while 3 and -1
    // convert but belong to no literal, which gives the other refusal. Writing an ID makes no such
    // lookup, so -1 is written as it is. In the PublicID format Teal is written as shade:teal,
    // while Amber, which has no identifier, falls back to its name.
    std::vector<TextCase> const cases = {
        // literal names
        {"SimulationMode", "", 1, u"Interpreted", {}},
        {"SimulationMode", "", 0, u"", {}},
        {"SimulationMode", "", 3, u"", {}},
        {"SimulationMode", "", {}, u"Accelerated", {2, None}},
        {"SimulationMode", "", {}, u"interpreted", {0, Default}},
        {"SimulationMode", "", {}, u" Interpreted", {0, Default}},
        {"SimulationMode", "", {}, u"", {0, Default}},
        {"Shade", "", -4, u"Umber", {}},
        {"Shade", "", {}, u"Cobalt", {7, None}},
        // decimal values
        {"SimulationMode", "ID", 2, u"2", {}},
        {"SimulationMode", "ID", 0, u"0", {}},
        {"SimulationMode", "ID", -1, u"-1", {}},
        {"SimulationMode", "ID", {}, u"2", {2, None}},
        {"SimulationMode", "ID", {}, u"+2", {2, None}},
        {"SimulationMode", "ID", {}, u"0", {0, Default}},
        {"SimulationMode", "ID", {}, u"3", {0, Default}},
        {"SimulationMode", "ID", {}, u"-1", {0, Default}},
        {"SimulationMode", "ID", {}, u"", {0, NarrowTextToInt32}},
        {"SimulationMode", "ID", {}, u"2 ", {0, NarrowTextToInt32}},
        {"SimulationMode", "ID", {}, u"two", {0, NarrowTextToInt32}},
        {"SimulationMode", "ID", {}, u"99999999999", {0, NarrowTextToInt32}},
        {"Shade", "ID", -4, u"-4", {}},
        {"Shade", "ID", {}, u"-4", {-4, None}},
        // public identifiers, else names (the package sets none; Shade's Teal has one)
        {"CoSimulationOption", "PublicID", 4, u"RemoteSession", {}},
        {"CoSimulationOption", "", 4, u"RemoteSession", {}},
        {"CoSimulationOption", "PublicID", {}, u"LocalSession", {3, None}},
        {"CoSimulationOption", "PublicID", 9, u"", {}},
        {"CoSimulationOption", "PublicID", {}, u"Nowhere", {0, Default}},
        {"Shade", "PublicID", 2, u"shade:teal", {}},
        {"Shade", "PublicID", 1, u"Amber", {}},
        {"Shade", "PublicID", {}, u"shade:teal", {2, None}},
        {"Shade", "", 2, u"Teal", {}},
        {"Shade", "", {}, u"shade:teal", {0, Default}},
    };
    // The expectations do not stop the loop, so one run reports all failing rows, and the label
    // tells them apart.
    for (TextCase const& c : cases) {
        std::string const type = c.type;
        zero::meta::Type const& enumType = type == "Shade" ? shade : type == "SimulationMode" ? simulationMode
                                                                                              : coSimulationOption;
        PropertySerializer const& serializer = serializerOf(enumType, c.format);
        std::string const label = type + " \"" + c.format + "\" " + kq::i18n::ustring_to_utf8(c.text);
        if (c.serialized) {
            // Widens with the sign: -4 becomes 0xFFFFFFFFFFFFFFFC where unsigned long has 64 bits,
            // the same form of cell that parsing produces.
            Value const value(enumType, static_cast<unsigned long>(static_cast<std::int64_t>(*c.serialized)),
                              ValueFlags::Single);
            EXPECT_EQ(serializer.serializeValue(value), c.text) << label << " from " << *c.serialized;
            continue;
        }
        Parsed const parsed = parse(serializer, c.text, enumType);
        EXPECT_EQ(parsed.refusal, c.parsed.refusal) << label;
        EXPECT_EQ(parsed.value, c.parsed.value) << label;
    }
}

TEST_F(EnumSerializerTest, ParsedValuesAreSingleManagedEightByteCells)
{
    PropertySerializer const& byName = serializerOf(simulationMode, "");
    // For a text that names a literal the optional variant must give the same kind of Value as the
    // plain one, flagged Single and not marked as optional in some way, so one loop checks both.
    for (Value const& value : {byName.parseValue(u"Accelerated", simulationMode),
                               byName.parseOptionalValue(u"Accelerated", simulationMode)}) {
        EXPECT_EQ(value.type, simulationMode);
        EXPECT_EQ(value.flags, ValueFlags::Single);
        EXPECT_EQ(value.isManaged, 1);
        // The cloner is that of unsigned long and not of the enumeration, because the cell has the
        // same type whatever the enumeration; getValue converts it back.
        EXPECT_EQ(value.cloner, &Value::genericCloner<unsigned long>);
        EXPECT_EQ(value.extractor, nullptr);
        EXPECT_EQ(value.getValue<vel::SimulationMode>(), vel::SimulationMode::Accelerated);
    }
    // A negative literal is needed to see the extension. Filling the upper half with zeros would
    // give 4294967292, which differs from -4 in a 64-bit cell.
    Value const negative = serializerOf(shade, "ID").parseValue(u"-4", shade);
    EXPECT_EQ(*static_cast<unsigned long const*>(negative.data), static_cast<unsigned long>(-4L)) << "sign-extended";

    // The default is made without the literal lookup of a parse: the ID format refuses the text 0,
    // yet 0 is the default value.
    Value const fallback = byName.createDefaultValue(simulationMode);
    EXPECT_EQ(fallback.flags, ValueFlags::Single);
    EXPECT_EQ(fallback.getValue<int>(), 0) << "0 is the value of no literal";
    // An empty optional still carries its type, so it can be told from an empty Value of another
    // enumeration.
    Value const empty = byName.createEmptyOptionalValue(simulationMode);
    EXPECT_EQ(empty.flags, ValueFlags::Empty);
    EXPECT_EQ(empty.type, simulationMode);
    EXPECT_FALSE(empty.hasData());
    EXPECT_THROW((void)byName.parseOptionalValue(u"", simulationMode), boost::bad_lexical_cast)
        << "empty text is no empty Value";
}

TEST_F(EnumSerializerTest, TheDefaultsOfTheBase)
{
    PropertySerializer const& byName = serializerOf(simulationMode, "");
    Value const value(simulationMode, 2UL, ValueFlags::Single);
    // 2 is the value of Accelerated, so the missing text is not due to an unknown literal.
    EXPECT_FALSE(byName.serializeOptionalValue(value).has_value());
    EXPECT_EQ(byName.toOptionalValue(value), value);
    // The value is const and cannot be given up, so a copy is released. No expectation follows;
    // the call just has to return without throwing.
    Value released = value;
    byName.releaseValue(std::move(released), simulationMode);
}

TEST_F(EnumSerializerTest, CombinedListsKeepRepetitionsAndSetsCollapseThemBothUnmanaged)
{
    PropertySerializer const& byName = serializerOf(shade, "");
    // Teal, Amber, Teal is neither sorted nor free of repetitions. The list must therefore come
    // back as 2, 1, 2, showing that order and count are kept, while the set shrinks to 1 and 2.
    std::vector<Value> const values = {Value(shade, 2UL, ValueFlags::Single), Value(shade, 1UL, ValueFlags::Single),
                                       Value(shade, 2UL, ValueFlags::Single)};
    Value const list = byName.combineAsUnmanagedSequenceValue(shade, values);
    EXPECT_EQ(list.flags, ValueFlags::Sequence);
    EXPECT_EQ(list.isManaged, 0);
    EXPECT_EQ(list.getValue<std::vector<Shade>>(), (std::vector<Shade>{Shade::Teal, Shade::Amber, Shade::Teal}));
    // Splitting gives one Value per element, the repeated Teal included.
    EXPECT_EQ(list.split().size(), 3u);

    Value const set = byName.combineAsUnmanagedSetValue(shade, values);
    EXPECT_EQ(set.flags, ValueFlags::Set);
    EXPECT_EQ(set.isManaged, 0);
    EXPECT_EQ(set.getValue<std::set<Shade>>(), (std::set<Shade>{Shade::Amber, Shade::Teal}));

    for (ValueFlags shape : {ValueFlags::Sequence, ValueFlags::Set}) {
        // Without elements the result still has the flag of its shape, Sequence or Set, and not
        // Empty, and its hash is 0.
        Value const none = shape == ValueFlags::Sequence ? byName.combineAsUnmanagedSequenceValue(shade, {})
                                                         : byName.combineAsUnmanagedSetValue(shade, {});
        EXPECT_EQ(none.flags, shape);
        EXPECT_EQ(none.isManaged, 0);
        EXPECT_EQ(none.hash(), 0u);
    }
}

TEST_F(EnumSerializerTest, ValuesOfAnotherTypeAreRefusedAndNothingIsBuilt)
{
    PropertySerializer const& byName = serializerOf(simulationMode, "");
    // 1 is also the value of a SimulationMode literal, Interpreted, so only the type can be the
    // ground for the refusal.
    Value const otherEnum(coSimulationOption, 1UL, ValueFlags::Single);
    Value const real(zero::meta::StandardTypes::real(), 1.0, ValueFlags::Single);
    // The message names the type of the refused value, not the type the serializer is for.
    EXPECT_EQ(raisedIncompatible([&] { (void)byName.serializeValue(otherEnum); }),
              incompatibleText("vel.CoSimulationOption"));
    EXPECT_EQ(raisedIncompatible([&] { (void)byName.serializeValue(real); }), incompatibleText("Real"));
    // Combining checks the type of the elements as well, so a Value that serializeValue would
    // refuse cannot enter a list or a set.
    EXPECT_EQ(raisedIncompatible([&] { (void)byName.combineAsUnmanagedSequenceValue(simulationMode, {real}); }),
              incompatibleText("Real"));
    EXPECT_EQ(raisedIncompatible([&] { (void)byName.combineAsUnmanagedSetValue(simulationMode, {otherEnum}); }),
              incompatibleText("vel.CoSimulationOption"));
    // Parsed into a type the serializer is not for: refused after the parse.
    EXPECT_EQ(raisedIncompatible([&] { (void)byName.parseValue(u"Accelerated", coSimulationOption); }),
              incompatibleText("vel.CoSimulationOption"));
}

TEST_F(EnumSerializerTest, TheRegistryHoldsThreeFormatsPerEnumeration)
{
    auto const& registry = PropertySerializerRegistry::getInstance();
    // The count is exact because the type belongs to this test's own metamodel, so registrations
    // made for earlier tests do not add to it.
    EXPECT_EQ(registry.serializerCount(shade), 3u);
    // An unknown format name gives a null pointer; there is no fallback to another format and no
    // exception.
    EXPECT_EQ(registry.getPropertySerializer(shade, "Name"), nullptr);
    EXPECT_NE(registry.getPropertySerializer(shade, "ID"), registry.getPropertySerializer(shade, ""));
}

} // namespace
} // namespace kor::test

// The instances a package's generated sources compile, built here once over the test enumeration.
#include "values/serializers/EnumSerializerInstances.hpp"
// registerFormats<Shade> above relies on these instances. The line stands outside the namespaces,
// so the enumeration is given by its full name.
KOR_ENUM_SERIALIZERS(kor::test::Shade)
