// The metamodel of package vel as the registry serves it once built: every
// element with a fixed identifier, the classes, properties, enumerations and
// literals, the packages, and the handle members of the metamodel package.

#include "tests/model/metapackage/ExpectedVelMetamodel.hpp"
#include "tests/model/metapackage/MetamodelChecks.hpp"

#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <set>
#include <string>

namespace {

using namespace vel_expected;
using qd::zero::Model;
using qd::zero::ModelElement;
using qd::zero::handleCast;
using qd::zero::parseUuid;

// Every test here reads the one metamodel of the process, built on first use.
class VelMetamodel : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite, and the parameterized fixtures below inherit it,
    // so getInstance() runs again for each of them. That relies on repeated calls returning the
    // same object, which the last test of the file checks.
    static void SetUpTestSuite() { s_package = MetaPackageKor_datamodel::getInstance(); }

    // Dereferences s_package without a check, so it may be used only after SetUpTestSuite has
    // stored the instance, which means from test bodies and not from table or test-name code.
    static MetaPackageKor_datamodel const& package() { return *s_package; }

    // The live element with this identifier text.
    static ModelElement live(char const* id) { return registryModel()->findElement(parseUuid(id)); }

    // One pointer shared by all fixtures derived from this one, because a static member of the
    // base is not duplicated per derived class. It does not own the metamodel and nothing here
    // deletes it.
    static inline MetaPackageKor_datamodel const* s_package = nullptr;
};

// A test name from table text: letters and digits only.
std::string testName(std::string text)
{
    // GoogleTest accepts only letters, digits and underscores in parameter names, so every other
    // character becomes an underscore: "vel.Actor" turns into "vel_Actor". The lambda takes
    // unsigned char because std::isalnum is undefined for negative char values. Different texts
    // can end up equal, so callers must pass text that stays distinct after the replacement.
    std::replace_if(text.begin(), text.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return text;
}

// ------------------------------------------------------------------ fixed identifiers

class FixedIdentifier : public VelMetamodel, public ::testing::WithParamInterface<FixedElement> {};

TEST_P(FixedIdentifier, resolvesToTheElementOfItsKindAndName)
{
    FixedElement const& row = GetParam();
    ModelElement const found = live(row.id);
    // A fatal check, since the casts and comparisons below would say nothing useful about an empty
    // handle.
    ASSERT_FALSE(found.isNull()) << "no live element";

    // Each line compares "the cast succeeds" with "the row is of this kind", so exactly one cast
    // may succeed. For a Class row the Class line expects true on both sides and the other four
    // expect false, so an element that also passed as a second kind would fail.
    EXPECT_EQ(!handleCast<meta::Package>(found).isNull(), row.kind == Kind::Package);
    EXPECT_EQ(!handleCast<meta::Class>(found).isNull(), row.kind == Kind::Class);
    EXPECT_EQ(!handleCast<meta::Property>(found).isNull(), row.kind == Kind::Property);
    EXPECT_EQ(!handleCast<meta::Enum>(found).isNull(), row.kind == Kind::Enum);
    EXPECT_EQ(!handleCast<meta::EnumLiteral>(found).isNull(), row.kind == Kind::Literal);

    // The name is read through the common NamedElement type, so the same check serves packages,
    // classes, properties, enumerations and literals.
    auto const named = handleCast<meta::NamedElement>(found);
    ASSERT_FALSE(named.isNull());
    EXPECT_EQ(named->getName(), row.name);

    // Ties the three views of an element together: the identifier in the table, the registry's
    // lookup and the handle stored in the metamodel package must all lead to one object.
    EXPECT_TRUE(found == handleOf(package(), row.member)) << "the element is not the package's handle member";
    // The same lookup with destroyed elements included must give the same result, so a dead
    // element returned in place of the live one fails here.
    EXPECT_TRUE(registryModel()->findElement(parseUuid(row.id), Model::FindBehavior::IncludeDestroyed) == found)
        << "a second element with the identifier is indexed";
}

INSTANTIATE_TEST_SUITE_P(All, FixedIdentifier, ::testing::ValuesIn(kFixedElements),
                         [](auto const& info) {
                             // The index prefix keeps the test names unique, as GoogleTest
                             // demands. Kind and name alone are not enough to rely on, since an
                             // element name can be empty, as the root package's is.
                             return std::to_string(info.index) + "_" + kindName(info.param.kind) + "_" +
                                    testName(narrow(info.param.name));
                         });

// Reads only the expected tables and needs no built metamodel, hence a plain TEST without the
// fixture.
TEST(FixedIdentifierTable, holdsFiftyFiveDistinctIdentifiersOfEachKindInNumber)
{
    // The set collapses repeated identifiers while perKind counts every row. A row pasted twice
    // would raise its kind's count but not the set's size. The kinds add up to the size expected:
    // 1 + 7 + 31 + 4 + 12 = 55.
    std::set<qd::zero::Uuid> ids;
    std::map<Kind, int> perKind;
    for (auto const& row : kFixedElements) {
        ids.insert(parseUuid(row.id));
        ++perKind[row.kind];
    }
    EXPECT_EQ(ids.size(), 55u);
    EXPECT_EQ(perKind[Kind::Package], 1);
    EXPECT_EQ(perKind[Kind::Class], 7);
    EXPECT_EQ(perKind[Kind::Property], 31);
    EXPECT_EQ(perKind[Kind::Enum], 4);
    EXPECT_EQ(perKind[Kind::Literal], 12);
    EXPECT_TRUE(parseUuid(kRootIdText) == rootId());
}

// ------------------------------------------------------------------ packages

TEST_F(VelMetamodel, rootPackageIsFoundByItsIdentifierBytesAndRegisteredUnderItsUri)
{
    ModelElement const found = registryModel()->findElement(rootId());
    auto const root = handleCast<meta::Package>(found);
    ASSERT_FALSE(root.isNull());
    EXPECT_TRUE(root == package().m_rootPackage);

    EXPECT_EQ(root->getName(), u"");
    // Only what uriPath() yields is compared with the table; the complete URI is printed on
    // failure and serves as the registry key further down.
    EXPECT_EQ(uriPath(root->getUri()), std::u16string(kRootUriPath)) << narrow(root->getUri());
    EXPECT_TRUE(root->getParentPackage().isNull());
    EXPECT_TRUE(root->getOwnedTypes().empty());
    // Must be fatal, because front() on an empty list is undefined.
    ASSERT_EQ(root->getSubpackages().size(), 1u);
    EXPECT_TRUE(root->getSubpackages().front() == package().m_velPackage);

    EXPECT_TRUE(registry().getRootPackage(root->getUri()) == root);
    EXPECT_EQ(liveRegisteredRootsWithRootId(), 1);
}

TEST_F(VelMetamodel, packageVelHangsBelowTheRootAndOwnsTheElevenTypes)
{
    auto const& vel = package().m_velPackage;
    auto const& root = package().m_rootPackage;
    ASSERT_TRUE(static_cast<bool>(vel));

    EXPECT_EQ(vel->getName(), u"vel");
    // The child's URI is derived from the parent's, so a change to the root's URI has to carry
    // over to vel as well.
    EXPECT_EQ(vel->getUri(), root->getUri() + u"/vel");
    EXPECT_EQ(uriPath(vel->getUri()), std::u16string(kVelUriPath)) << narrow(vel->getUri());
    EXPECT_TRUE(vel->getParentPackage() == root);
    EXPECT_TRUE(vel->getSubpackages().empty());
    EXPECT_FALSE(vel->identifier() == rootId());
    EXPECT_TRUE(registry().getRootPackage(vel->getUri()).isNull()) << "vel is not a root package";

    // Types are compared by the address of their implementation objects, in sets, so the order in
    // which the package lists them does not matter.
    std::set<qd::zero::ModelElementImpl const*> expected;
    for (auto const& row : kClasses) {
        expected.insert(live(row.id).getImpl());
    }
    for (auto const& row : kEnums) {
        expected.insert(live(row.id).getImpl());
    }
    std::set<qd::zero::ModelElementImpl const*> owned;
    for (auto const& type : vel->getOwnedTypes()) {
        owned.insert(type.getImpl());
    }
    // The set comparison alone would miss a type listed twice, since the set drops the repeat. The
    // list's own size must therefore also be 11, that is 7 classes plus 4 enumerations.
    EXPECT_EQ(vel->getOwnedTypes().size(), 11u);
    EXPECT_EQ(owned, expected);
}

// ------------------------------------------------------------------ classes

class VelClass : public VelMetamodel, public ::testing::WithParamInterface<ExpectedClass> {};

TEST_P(VelClass, isNamedTypedRegisteredAndOwnsItsPropertiesInIndexOrder)
{
    ExpectedClass const& row = GetParam();
    auto const cls = handleCast<meta::Class>(live(row.id));
    ASSERT_FALSE(cls.isNull());
    // row.member is a pointer to member, so each table row selects its own handle in the package
    // object.
    EXPECT_TRUE(cls == package().*row.member);

    EXPECT_EQ(cls->getName(), row.name);
    EXPECT_EQ(cls->getQualifiedName(), widen(row.dottedName));
    EXPECT_FALSE(cls->isAbstract());
    // The superclass must be the metaclass of ModelElement itself, not merely a descendant of it;
    // the conformance check on the next line alone would accept a longer chain.
    EXPECT_TRUE(cls->getSuperclass() == ModelElement::metaClass());
    EXPECT_TRUE(cls->conformsTo(ModelElement::metaClass()));
    EXPECT_TRUE(cls->getOwningPackage() == package().m_velPackage);

    // Each class is registered under two spellings, and both must lead to the same object.
    EXPECT_TRUE(registry().getType(row.scopedName) == cls) << row.scopedName;
    EXPECT_TRUE(registry().getType(row.dottedName) == cls) << row.dottedName;

    auto const& properties = cls->getProperties();
    // Fatal, so that the loop does not report a string of index mismatches when a property is
    // missing or extra.
    ASSERT_EQ(properties.size(), row.propertyCount);
    for (std::size_t i = 0; i < properties.size(); ++i) {
        // Property indexes count from 1 while the list counts from 0: the property at position 0
        // has index 1, the one at position 2 has index 3. This also proves that the list is in
        // index order without gaps.
        EXPECT_EQ(properties[i]->getIndex(), i + 1) << narrow(properties[i]->getName());
        EXPECT_TRUE(properties[i]->getOwningType() == cls);
    }
}

INSTANTIATE_TEST_SUITE_P(All, VelClass, ::testing::ValuesIn(kClasses),
                         [](auto const& info) { return testName(narrow(info.param.name)); });

TEST_F(VelMetamodel, emptyTypeNameIsRegisteredForATypeOfThePackage)
{
    // The test deliberately leaves open which type answers to this name; it only requires that the
    // type's qualified name is among the package's type names.
    auto const type = registry().getType("");
    ASSERT_FALSE(type.isNull());
    // Kept in a local so that begin() and end() in the search belong to the same container.
    auto const names = allTypeNames();
    EXPECT_NE(std::find(names.begin(), names.end(), narrow(type->getQualifiedName())), names.end())
        << narrow(type->getQualifiedName());
}

// ------------------------------------------------------------------ properties

class VelProperty : public VelMetamodel, public ::testing::WithParamInterface<ExpectedProperty> {};

TEST_P(VelProperty, carriesItsOwnerIndexTypeShapeMarksDefaultAndKey)
{
    ExpectedProperty const& row = GetParam();
    auto const property = handleCast<meta::Property>(live(row.id));
    ASSERT_FALSE(property.isNull());
    EXPECT_TRUE(property == package().*row.member);
    EXPECT_EQ(property->getName(), row.name);

    // The table gives the owner without its package, so "Actor" is looked up as "vel.Actor".
    auto const owner = handleCast<meta::Class>(registry().getType(std::string("vel.") + row.owner));
    ASSERT_FALSE(owner.isNull());
    EXPECT_TRUE(property->getOwningType() == owner);
    EXPECT_EQ(property->getIndex(), row.index);
    // Guards the subscript on the next line. row.index counts from 1 and must never be 0 in the
    // table: index 3 reads element 2, which needs at least 3 properties.
    ASSERT_GE(owner->getProperties().size(), row.index);
    EXPECT_TRUE(owner->getProperties()[row.index - 1] == property);

    auto const type = property->getType();
    ASSERT_FALSE(type.isNull());
    EXPECT_EQ(type->getQualifiedName(), widen(row.type));
    // The qualified name matching is not enough; the property must refer to the very object the
    // registry serves under that name, not to a namesake.
    EXPECT_TRUE(type == registry().getType(row.type)) << "not the registry's " << row.type;

    EXPECT_EQ(property->getValueFlags(), row.shape);
    EXPECT_EQ(property->isSingleValued(), row.shape == ValueFlags::Single);
    EXPECT_EQ(property->isContainment(), row.contains);
    EXPECT_EQ(property->isOrdered(), row.ordered);
    EXPECT_EQ(property->isUnique(), row.unique);

    // Three states are told apart. A default never set leaves hasDefaultValue() false; one set to
    // "absent" makes it true but leaves the optional empty; a literal fills the optional with
    // text. Checking only getDefaultValue() could not separate the first two by intent.
    switch (row.defaultValue.state) {
    case ExpectedDefault::State::NeverSet:
        EXPECT_FALSE(property->hasDefaultValue());
        break;
    case ExpectedDefault::State::Absent:
        EXPECT_TRUE(property->hasDefaultValue());
        EXPECT_FALSE(property->getDefaultValue().has_value()) << "the default is a text";
        break;
    case ExpectedDefault::State::Literal:
        EXPECT_TRUE(property->hasDefaultValue());
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(property->getDefaultValue().has_value()) << "the default is absent";
        EXPECT_EQ(*property->getDefaultValue(), row.defaultValue.literal);
        break;
    }

    // A keyed property must be qualified by the one property Variable_name, reached both through
    // its identifier and through the package's handle. All other properties must have no
    // qualifier, while the uniqueness mark after the branch is expected in both cases.
    if (row.keyedByVariableName) {
        auto const variableName = live(kVariableNameId);
        ASSERT_FALSE(variableName.isNull());
        EXPECT_TRUE(property->getQualifiedBy() == variableName);
        EXPECT_TRUE(property->getQualifiedBy() == package().m_Variable_name);
    } else {
        EXPECT_TRUE(property->getQualifiedBy().isNull());
    }
    EXPECT_TRUE(property->isQualificationUnique());
}

INSTANTIATE_TEST_SUITE_P(All, VelProperty, ::testing::ValuesIn(kProperties), [](auto const& info) {
    // The owner is part of the test name so that properties of the same name in different classes
    // do not collide.
    return testName(std::string(info.param.owner) + "_" + narrow(info.param.name));
});

// ------------------------------------------------------------------ enumerations

class VelEnum : public VelMetamodel, public ::testing::WithParamInterface<ExpectedEnum> {};

TEST_P(VelEnum, isAnIntegerEnumerationWithItsLiteralsByNameAndValue)
{
    ExpectedEnum const& row = GetParam();
    auto const enumeration = handleCast<meta::Enum>(live(row.id));
    ASSERT_FALSE(enumeration.isNull());
    EXPECT_TRUE(enumeration == package().*row.member);

    EXPECT_EQ(enumeration->getName(), row.name);
    EXPECT_EQ(enumeration->getQualifiedName(), widen(row.dottedName));
    EXPECT_TRUE(enumeration->getOwningPackage() == package().m_velPackage);
    EXPECT_TRUE(registry().getType(row.scopedName) == enumeration) << row.scopedName;
    EXPECT_TRUE(registry().getType(row.dottedName) == enumeration) << row.dottedName;

    // Checked first so that two empty handles cannot make the comparisons below succeed.
    EXPECT_FALSE(meta::StandardTypes::integerMeta.isNull());
    EXPECT_TRUE(enumeration->getUnderlyingType() == meta::StandardTypes::integerMeta);
    EXPECT_TRUE(enumeration->getUnderlyingType() == registry().getType("Integer"));

    // Collects names in the iteration order of the literal map and compares order as well as
    // content, so literalsByName in the table must follow that order rather than the numeric
    // values. The views do not own their text and rely on the map's keys outliving the loop.
    std::vector<std::u16string_view> inMapOrder;
    for (auto const& [name, literal] : enumeration->getLiterals()) {
        inMapOrder.push_back(name);
        EXPECT_EQ(literal->getName(), name);
        EXPECT_TRUE(literal->getParentEnum() == enumeration);
    }
    EXPECT_EQ(inMapOrder, row.literalsByName);

    // Values must run from 1 to highestValue without a gap. With a highestValue of 3, the values
    // 1, 2 and 3 each find a literal, while the next loop expects nothing for 0, -1, -2, 4, 5 and
    // both ends of the int range.
    for (std::int32_t value = 1; value <= row.highestValue; ++value) {
        auto const literal = enumeration->findLiteralByValue(value);
        ASSERT_FALSE(literal.isNull()) << "value " << value;
        EXPECT_EQ(literal->getValue(), value);
    }
    for (std::int32_t const value : {0, -1, -2, INT_MIN, row.highestValue + 1, row.highestValue + 2, INT_MAX}) {
        EXPECT_TRUE(enumeration->findLiteralByValue(value).isNull()) << "value " << value << " names a literal";
    }
    for (std::u16string_view const name : {u"", u"vel", u"none"}) {
        EXPECT_TRUE(enumeration->findLiteral(name).isNull()) << narrow(name);
    }
    // Lowers just the first character and expects the lookup to fail, as "Xyz" must not be found
    // as "xyz". This presumes that every literal name starts with an ASCII capital; a name already
    // in lower case would be found and fail the test.
    for (auto const& name : row.literalsByName) {
        std::u16string lower(name);
        lower[0] = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(lower[0])));
        EXPECT_TRUE(enumeration->findLiteral(lower).isNull()) << narrow(lower) << ": names are case-sensitive";
    }
}

INSTANTIATE_TEST_SUITE_P(All, VelEnum, ::testing::ValuesIn(kEnums),
                         [](auto const& info) { return testName(narrow(info.param.name)); });

class VelLiteral : public VelMetamodel, public ::testing::WithParamInterface<ExpectedLiteral> {};

TEST_P(VelLiteral, belongsToItsEnumerationUnderItsNameAndValue)
{
    ExpectedLiteral const& row = GetParam();
    auto const literal = handleCast<meta::EnumLiteral>(live(row.id));
    ASSERT_FALSE(literal.isNull());
    EXPECT_TRUE(literal == package().*row.member);
    EXPECT_EQ(literal->getName(), row.name);
    EXPECT_EQ(literal->getValue(), row.value);

    // Unlike a property's owner, the enumeration's name goes to the registry as the table has it,
    // with no package prefix added.
    auto const enumeration = handleCast<meta::Enum>(registry().getType(row.enumeration));
    ASSERT_FALSE(enumeration.isNull());
    EXPECT_TRUE(literal->getParentEnum() == enumeration);
    // Checks the link from the other side: the enumeration must return this same literal both by
    // name and by value, so its two lookups cannot disagree.
    EXPECT_TRUE(enumeration->findLiteral(row.name) == literal);
    EXPECT_TRUE(enumeration->findLiteralByValue(row.value) == literal);
}

INSTANTIATE_TEST_SUITE_P(All, VelLiteral, ::testing::ValuesIn(kLiterals), [](auto const& info) {
    return testName(std::string(info.param.enumeration) + "_" + narrow(info.param.name));
});

// ------------------------------------------------------------------ handle members

TEST_F(VelMetamodel, everyHandleMemberHoldsADistinctLiveElement)
{
    auto const members = allHandleMembers();
    // One more than the 55 fixed identifiers in the table. A handle member added to the package
    // has to be added to allHandleMembers() and to this number.
    ASSERT_EQ(members.size(), 56u);
    std::set<qd::zero::ModelElementImpl const*> distinct;
    for (std::size_t i = 0; i < members.size(); ++i) {
        ModelElement const& handle = handleOf(package(), members[i]);
        // The two checks differ: a handle to a destroyed element is not null but converts to
        // false, as the handles of a replaced metamodel do in the reload test.
        EXPECT_FALSE(handle.isNull()) << "member " << i << " is empty";
        EXPECT_TRUE(static_cast<bool>(handle)) << "member " << i << " is dead";
        distinct.insert(handle.getImpl());
    }
    // Two members holding the same element would leave the set smaller than the list.
    EXPECT_EQ(distinct.size(), members.size());
}

// ------------------------------------------------------------------ getInstance

TEST_F(VelMetamodel, getInstanceAgainReturnsTheSameObjectWithoutRegistryWork)
{
    // Model::findElement is among the counted calls, so nothing between this snapshot and the
    // comparison may look up an element, for instance through live(). The instance was already
    // built in SetUpTestSuite, so both calls below are repeats whichever tests run.
    auto const countsBefore = registryWorkCounts();
    auto const elementsBefore = registryModel()->elementCount();
    auto const rootsBefore = registry().getRootPackages().size();

    MetaPackageKor_datamodel* const again = MetaPackageKor_datamodel::getInstance();
    MetaPackageKor_datamodel* const thirdTime = MetaPackageKor_datamodel::getInstance();

    EXPECT_EQ(again, s_package);
    EXPECT_EQ(thirdTime, s_package);
    // Compares the whole map, so a single extra lookup, transaction or registration in either call
    // is enough to fail, even if it left the element and root counts unchanged.
    EXPECT_EQ(registryWorkCounts(), countsBefore);
    EXPECT_EQ(registryModel()->elementCount(), elementsBefore);
    EXPECT_EQ(registry().getRootPackages().size(), rootsBefore);
    expectRegistryAtRest();
}

} // namespace
