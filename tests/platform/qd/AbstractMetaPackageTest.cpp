// The creation operations of a metamodel package: what they create, and the
// identifier texts and indices they refuse.

#include "support/RegistryScratch.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace qd::zero::test {
namespace {

// Keeps the creation operations in a table so that the identifier tests put each of them through
// the same checks. Package creation is not in the table because it takes no identifier text.
class AbstractMetaPackageTest : public RegistryScratch {
protected:
    // Each creation operation that takes an identifier text, as one call.
    struct Creator {
        char const* name;
        // The common return type ModelElement lets the differently typed handles be checked by the
        // same code.
        std::function<ModelElement(ScratchMetaPackage&, std::string const&)> create;
    };
    // The other arguments are fixed, so within one creator only the identifier text differs from
    // call to call.
    std::vector<Creator> const creators = {
        {"class", [](ScratchMetaPackage& m, std::string const& id) { return m.createClass(u"C", u"t.C", false, id); }},
        {"property",
         [](ScratchMetaPackage& m, std::string const& id) { return m.createProperty(u"p", ValueFlags::Sequence, true, id); }},
        {"enumeration", [](ScratchMetaPackage& m, std::string const& id) { return m.createEnum(u"E", id); }},
        {"literal", [](ScratchMetaPackage& m, std::string const& id) { return m.createEnumLiteral(u"L", 7, id); }},
    };
};

TEST_F(AbstractMetaPackageTest, OnlyTheCanonicalIdentifierTextIsAccepted)
{
    // An accepted text has 36 characters: 32 hex digits with dashes at offsets 8, 13, 18 and 23.
    // Five entries also have 36 characters, so a length check alone would pass them. Boost's
    // string_generator reads the dashless and the braced 32-digit forms, so parsing without an
    // error would not be enough either.
    char const* const invalid[] = {
        "",
        "0123456789abcdef0123456789abcdef",           // no dashes
        "01234567-89ab-cdef-0123-456789abcde",        // one digit short
        "01234567-89ab-cdef-0123-456789abcdef0",      // one digit long
        "{01234567-89ab-cdef-0123-456789abcdef}",     // braces
        "{01234567-89ab-cdef-0123-456789abcd}",       // braces, canonical length
        "0123456789ab-cdef-0123-456789abcdef-",       // dashes moved
        "01234567-89ab-cdef-0123-456789abcdeg",       // not hex
        "01234567 89ab cdef 0123 456789abcdef",       // blanks for dashes
        " 1234567-89ab-cdef-0123-456789abcdef",       // leading blank
    };
    for (Creator const& creator : creators) {
        for (char const* text : invalid) {
            SCOPED_TRACE(std::string(creator.name) + " with \"" + text + "\"");
            EXPECT_THROW(creator.create(meta, text), std::invalid_argument);
            // Checked after each refusal, because a call could throw and still leave its element
            // registered.
            EXPECT_EQ(model->elementCount(), elementsBefore);
        }
    }
}

TEST_F(AbstractMetaPackageTest, EachCreationMakesOneLiveElementWithTheGivenIdentifier)
{
    std::string const lower = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    std::string const upper = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    // Parsed once from the lower-case text, so the upper-case text has to lead to the same
    // identifier value.
    Uuid const expected = boost::uuids::string_generator()(lower);
    for (Creator const& creator : creators) {
        for (std::string const& text : {lower, upper}) {
            SCOPED_TRACE(std::string(creator.name) + " with " + text);
            std::size_t const count = model->elementCount();
            // Never committed, so it is abandoned at the end of each pass and takes the element
            // with it. That frees the identifier for the next pass; otherwise the second text
            // would meet an element that already has it.
            Transaction undone = model->beginTransaction();
            ModelElement created = creator.create(meta, text);
            EXPECT_TRUE(created);
            EXPECT_EQ(created->identifier(), expected);
            EXPECT_EQ(model->findElement(expected), created);
            EXPECT_EQ(model->elementCount(), count + 1);
        }
    }
}

TEST_F(AbstractMetaPackageTest, CreatedElementsCarryWhatTheyWereCreatedWith)
{
    meta::Class cls = meta.createClass(u"Actor", u"vel.Actor", true, newId());
    EXPECT_EQ(cls->getName(), u"Actor");
    EXPECT_EQ(cls->getQualifiedName(), u"vel.Actor");
    EXPECT_TRUE(cls->isAbstract());

    meta::Property property = meta.createProperty(u"attributes", ValueFlags::Map, true, newId());
    EXPECT_EQ(property->getName(), u"attributes");
    EXPECT_EQ(property->getValueFlags(), ValueFlags::Map);
    EXPECT_FALSE(property->isSingleValued());
    EXPECT_TRUE(property->isContainment());
    EXPECT_EQ(property->getIndex(), 0u) << "no index until one is given";

    meta::EnumLiteral literal = meta.createEnumLiteral(u"Function", 2, newId());
    EXPECT_EQ(literal->getName(), u"Function");
    EXPECT_EQ(literal->getValue(), 2);
    EXPECT_TRUE(literal->getParentEnum().isNull());

    // Neither the name nor the URI acts as a unique key: the second call with the same pair makes
    // another package.
    meta::Package first = meta.createPackage(u"vel", u"urn:test/vel");
    meta::Package second = meta.createPackage(u"vel", u"urn:test/vel");
    EXPECT_EQ(first->getName(), u"vel");
    EXPECT_EQ(first->getUri(), u"urn:test/vel");
    EXPECT_FALSE(first->identifier() == second->identifier()) << "packages get fresh identifiers";
}

TEST_F(AbstractMetaPackageTest, CreatedElementsDieWithTheTransactionTheyWereCreatedIn)
{
    // Declared outside the block so that the handle outlives the transaction and can be asked
    // about the dead element.
    meta::Enum type;
    {
        Transaction undone = model->beginTransaction();
        type = meta.createEnum(u"E", newId());
    }
    EXPECT_FALSE(type);
    // The handle tests false but can still be dereferenced for the identifier. A lookup that
    // includes destroyed elements finds nothing either, so the element is forgotten and not merely
    // marked as destroyed.
    EXPECT_TRUE(model->findElement(type->identifier(), Model::FindBehavior::IncludeDestroyed).isNull());
    EXPECT_EQ(model->elementCount(), elementsBefore);
}

TEST_F(AbstractMetaPackageTest, PropertyIndicesAreOneBased)
{
    meta::Property property = meta.createProperty(u"p", ValueFlags::Single, false, newId());
    // Zero is what getIndex returns for a property without an index, so it cannot be given as one.
    EXPECT_THROW(meta.setPropertyIndex(property, 0), std::invalid_argument);
    EXPECT_EQ(property->getIndex(), 0u);
    // The index is valid here, so the refusal is due to the null property.
    EXPECT_THROW(meta.setPropertyIndex(meta::Property(), 1), std::invalid_argument);
    // The second pass replaces the index set by the first: 1 becomes 11 on the same property.
    for (std::size_t index : {1u, 11u}) {
        meta.setPropertyIndex(property, index);
        EXPECT_EQ(property->getIndex(), index);
    }
}

} // namespace
} // namespace qd::zero::test
