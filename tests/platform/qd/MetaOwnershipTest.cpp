// Destroying a meta element takes down what it owns: a package its
// subpackages and types, a class its properties, an enumeration its literals.

#include "support/RegistryScratch.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace qd::zero::test {
namespace {

// Builds a small tree of meta elements before each test, then destroys one element per case and
// compares the keys whose handles have turned null with the expected set. SetUp keeps a handle to
// each element under a short key, and deadOnes reads those handles back, so the test learns of a
// destroyed element only through its handle. Each destroy happens in a transaction that is never
// committed, so the next case starts again with the whole tree.
class MetaOwnershipTest : public RegistryScratch {
protected:
    // root
    // ├── sub
    // │   └── class Inner { p1, p2 }
    // ├── class Outer { q }
    // └── enum E { L1, L2 }
    void SetUp() override
    {
        meta::Package root = meta::Package::create(model, generateNewUuid());
        meta::Package sub = meta.createPackage(u"sub", u"urn:test/sub");
        sub->setParentPackage(root);
        meta::Class inner = meta.createClass(u"Inner", u"sub.Inner", false, newId());
        inner->setOwningPackage(sub);
        meta::Class outer = meta.createClass(u"Outer", u"Outer", false, newId());
        outer->setOwningPackage(root);
        meta::Enum enumeration = meta.createEnum(u"E", newId());
        enumeration->setOwningPackage(root);
        elements = {{"root", root}, {"sub", sub}, {"Inner", inner}, {"Outer", outer}, {"E", enumeration}};
        // Each key travels with its owner: p1 and p2 go to Inner, q to Outer. All three properties
        // are named x, so only the map key tells them apart.
        for (auto [name, owner] : {std::pair{"p1", inner}, std::pair{"p2", inner}, std::pair{"q", outer}}) {
            meta::Property property = meta.createProperty(u"x", ValueFlags::Single, false, newId());
            property->setOwningType(owner);
            elements[name] = property;
        }
        struct LiteralSpec {
            char const* key;
            char16_t const* name;
            std::int32_t value;
        };
        for (LiteralSpec spec : {LiteralSpec{"L1", u"L1", 1}, LiteralSpec{"L2", u"L2", 2}}) {
            meta::EnumLiteral literal = meta.createEnumLiteral(spec.name, spec.value, newId());
            literal->setParentEnum(enumeration);
            elements[spec.key] = literal;
        }
    }

    std::set<std::string> deadOnes() const
    {
        std::set<std::string> dead;
        for (auto const& [name, element] : elements) {
            if (!element) {
                dead.insert(name);
            }
        }
        return dead;
    }

    std::map<std::string, ModelElement> elements;
};

TEST_F(MetaOwnershipTest, DestroyReachesExactlyWhatTheElementOwns)
{
    struct Case {
        char const* destroyed;
        std::set<std::string> dead;
    };
    // Each set includes the destroyed element itself. Destroying sub takes four of the ten: sub,
    // Inner and Inner's two properties, while root, Outer, q and the enumeration with its literals
    // stay alive.
    Case const cases[] = {
        {"root", {"root", "sub", "Inner", "p1", "p2", "Outer", "q", "E", "L1", "L2"}},
        {"sub", {"sub", "Inner", "p1", "p2"}},
        {"Inner", {"Inner", "p1", "p2"}},
        {"E", {"E", "L1", "L2"}},
        {"p1", {"p1"}},
        {"L2", {"L2"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string("destroy ") + c.destroyed);
        {
            // The inner block ends this transaction uncommitted, which has to happen before the
            // check that everything is back.
            Transaction undone = model->beginTransaction();
            elements.at(c.destroyed)->destroy();
            EXPECT_EQ(deadOnes(), c.dead);
        }
        EXPECT_TRUE(deadOnes().empty()) << "abandoning the destroy brings everything back";
    }
}

} // namespace
} // namespace qd::zero::test
