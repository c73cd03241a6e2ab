// Classes and types: conformance along the superclass chain, and qualified names.

#include "support/RegistryScratch.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Package.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

// Tests the two chains a type hangs in, superclasses above a class and packages above a type, and
// the names that result. newClass links a class to its superclass right after creating it, an
// empty handle meaning none, and uses one text as both name and qualified name. An enumeration's
// qualified name follows its present package, while a class keeps the text it was created with.
// The tests on moving then check both ends of an ownership link after the owner has changed.
class MetaTypeTest : public RegistryScratch {
protected:
    meta::Class newClass(char16_t const* name, meta::Class const& superclass)
    {
        meta::Class created = meta.createClass(name, name, false, newId());
        created->setSuperclass(superclass);
        return created;
    }
};

TEST_F(MetaTypeTest, AClassConformsToItselfAndItsSuperclassesOnly)
{
    // element <- A <- B <- C, and element <- D beside them.
    meta::Class const& element = registry.getElementClass();
    meta::Class a = newClass(u"A", element);
    meta::Class b = newClass(u"B", a);
    meta::Class c = newClass(u"C", b);
    meta::Class d = newClass(u"D", element);

    // The cases refer to the handles declared around them and do not copy them, so those must
    // outlive the table.
    struct Case {
        char const* name;
        meta::Class const& subject;
        meta::Class const& other;
        bool conforms;
    };
    // Stands for no class. C must not conform to it, even though a superclass chain ends in just
    // such an empty handle.
    meta::Class const none;
    // Conformance runs upwards only: C reaches A in two steps through B, but A does not reach C. D
    // and A share a superclass and still do not conform to each other.
    Case const cases[] = {
        {"C to C", c, c, true},      {"C to B", c, b, true},       {"C to A", c, a, true},
        {"C to element", c, element, true}, {"element to element", element, element, true},
        {"A to B", a, b, false},     {"A to C", a, c, false},      {"D to A", d, a, false},
        {"A to D", a, d, false},     {"element to A", element, a, false}, {"C to no class", c, none, false},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.subject->conformsTo(k.other), k.conforms);
    }
}

TEST_F(MetaTypeTest, ASuperclassChainCannotCloseIntoALoop)
{
    // A starts without a superclass, so the check for null after each refusal proves that nothing
    // was stored.
    meta::Class a = newClass(u"A", meta::Class());
    meta::Class b = newClass(u"B", a);
    meta::Class c = newClass(u"C", b);
    // The first loop is the shortest, A above itself. The second would run A, C, B, A and shows
    // only when the chain is followed up from C.
    for (meta::Class const* loop : {&a, &c}) {
        EXPECT_THROW(a->setSuperclass(*loop), std::invalid_argument);
        EXPECT_TRUE(a->getSuperclass().isNull()) << "a refused superclass changes nothing";
    }
}

TEST_F(MetaTypeTest, AnEnumerationIsQualifiedByItsPackageChainWithoutTheUnnamedRoot)
{
    // Package names from the outermost in; an empty name is an unnamed package.
    struct Case {
        char const* name;
        std::vector<std::u16string> packages;
        std::u16string qualified;
    };
    Case const cases[] = {
        {"no package", {}, u"E"},
        {"in the unnamed root", {u""}, u"E"},
        {"one level under the unnamed root", {u"", u"a"}, u"a.E"},
        {"two levels under the unnamed root", {u"", u"a", u"b"}, u"a.b.E"},
        {"in a package without parent", {u"a"}, u"a.E"},
        {"under a named root", {u"r", u"a"}, u"r.a.E"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty at first, so the first package gets no parent and is the outermost; each later one
        // becomes the child of the one before. For "", a, b the enumeration lands in b and is
        // called a.b.E: the empty name adds neither text nor dot.
        meta::Package innermost;
        for (std::u16string const& name : c.packages) {
            meta::Package package = meta.createPackage(name, u"urn:test/" + name);
            package->setParentPackage(innermost);
            innermost = package;
        }
        meta::Enum enumeration = meta.createEnum(u"E", newId());
        // With no packages listed this passes an empty handle, and the qualified name is the bare
        // E.
        enumeration->setOwningPackage(innermost);
        EXPECT_EQ(enumeration->getQualifiedName(), c.qualified);
    }
}

TEST_F(MetaTypeTest, AClassKeepsTheQualifiedNameItWasGiven)
{
    meta::Package root = meta::Package::create(model, generateNewUuid());
    meta::Package pkg = meta.createPackage(u"pkg", u"urn:test/pkg");
    pkg->setParentPackage(root);
    meta::Class cls = meta.createClass(u"Name", u"given.Name", false, newId());
    EXPECT_EQ(cls->getQualifiedName(), u"given.Name");
    // A name put together from the package would now be pkg.Name; the class must still answer with
    // the given text.
    cls->setOwningPackage(pkg);
    EXPECT_EQ(cls->getQualifiedName(), u"given.Name");
    EXPECT_EQ(cls->getName(), u"Name");
}

TEST_F(MetaTypeTest, MovingATypeToAnotherPackageLeavesTheFormerOne)
{
    meta::Package first = meta.createPackage(u"first", u"urn:test/first");
    meta::Package second = meta.createPackage(u"second", u"urn:test/second");
    meta::Enum type = meta.createEnum(u"E", newId());

    type->setOwningPackage(first);
    // Nothing detaches the type from first beforehand, so the setter has to do it, or both
    // packages would list the type.
    type->setOwningPackage(second);
    EXPECT_TRUE(first->getOwnedTypes().empty());
    // Has to stop the test on a wrong size, because front() on an empty vector is undefined.
    ASSERT_EQ(second->getOwnedTypes().size(), 1u);
    EXPECT_EQ(second->getOwnedTypes().front(), type);
    EXPECT_EQ(type->getQualifiedName(), u"second.E");

    // An empty handle takes the type out of its package without destroying it, and the package
    // prefix leaves the name at once.
    type->setOwningPackage(meta::Package());
    EXPECT_TRUE(second->getOwnedTypes().empty());
    EXPECT_EQ(type->getQualifiedName(), u"E");
}

TEST_F(MetaTypeTest, MovingAPackageToAnotherParentLeavesTheFormerOne)
{
    meta::Package first = meta.createPackage(u"first", u"urn:test/first");
    meta::Package second = meta.createPackage(u"second", u"urn:test/second");
    meta::Package child = meta.createPackage(u"child", u"urn:test/child");

    child->setParentPackage(first);
    // As with types, the one call must update three places: the former parent's list, the new
    // parent's list and the child's own parent.
    child->setParentPackage(second);
    EXPECT_TRUE(first->getSubpackages().empty());
    ASSERT_EQ(second->getSubpackages().size(), 1u);
    EXPECT_EQ(second->getSubpackages().front(), child);
    EXPECT_EQ(child->getParentPackage(), second);
}

} // namespace
} // namespace qd::zero::test
