// The library's own map instances, over a package class keyed by one of its
// text properties: what the package's classes will build for their maps.

#include "tests/collections/map/support/CollectionChecks.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vel::test {
namespace {

using TypeMap = qd::zero::ElementMap<std::u16string, BehaviorType>;

class MapPackageClassTest : public ModelTest {
protected:
    // Makes an element whose type text, and so its key in the map, is the given string.
    BehaviorType typed(std::u16string const& type)
    {
        BehaviorType const element = BehaviorType::create(model, newId());
        element->setType(type);
        return element;
    }

    BehaviorType const owner = BehaviorType::create(model, newId());
    // Has to be declared after owner: members are initialized in the order of declaration, and
    // this initializer reads owner.getImpl(). It is also destroyed before the owner handle.
    TypeMap map{qd::zero::ModelElement::CollectionPrivateTag(), std::mem_fn(&BehaviorType::Impl::getType),
                owner.getImpl(), package().m_Actor_attributes.getImpl(), nullptr};
};

TEST_F(MapPackageClassTest, KeysByTheKeyFunctionAndChecksTheClass)
{
    BehaviorType const b = typed(u"b");
    BehaviorType const a = typed(u"a");
    // The element b goes in first and a second, so reading them back as a, b shows the order by
    // key.
    map.insert(b, qd::zero::CollisionResolution::REJECT);
    map.getGenericInterface()->genericAdd(a);

    EXPECT_EQ(map.getAllValues(), (std::vector<ModelElement>{a, b}));
    EXPECT_EQ(a->getContainer(), owner.getImpl());
    expectMessage("UniquenessConstraint", [&] { map.insert(typed(u"a"), qd::zero::CollisionResolution::REJECT); });
    expectIncompatible(SimulationSettings::metaClass()->getQualifiedName(), BehaviorType::metaClass()->getQualifiedName(),
                       [&] { map.getGenericInterface()->genericAdd(SimulationSettings::create(model, newId())); });
    // Still a and b: neither the second element of type a nor the one of another class was stored.
    EXPECT_EQ(map.size(), 2u);
}

} // namespace
} // namespace vel::test
