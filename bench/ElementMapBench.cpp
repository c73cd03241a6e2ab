// The name-keyed element map at work, each measure beside a plain std::map
// from the same keys to the same handles ("<measure>/baseline"). The elements
// are BehaviorTypes keyed by their `type` text, through the same accessor in
// the map's key function and in the baseline.

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vel::bench {
namespace {

using Map = qd::zero::ElementMap<std::u16string, BehaviorType>;

constexpr int inserted = 64;
constexpr int held = 256;

// A model with named elements to store and an element to own the map.
struct Fixture {
    Fixture()
    {
        for (int i = 0; i < held; ++i) {
            BehaviorType const element = BehaviorType::create(model, qd::zero::generateNewUuid());
            std::u16string name = u"type ";
            name += static_cast<char16_t>(u'A' + i % 26);
            name += static_cast<char16_t>(u'0' + i / 26); // distinct for every i below 260
            element->setType(name);
            elements.push_back(element);
        }
    }

    // A containment map as the element classes own theirs: this element as owner, no opposite.
    std::unique_ptr<Map> makeMap()
    {
        return std::make_unique<Map>(qd::zero::ModelElement::CollectionPrivateTag(),
                                     std::mem_fn(&BehaviorType::Impl::getType), owner.getImpl(),
                                     MetaPackageKor_datamodel::getInstance()->m_Actor_attributes.getImpl(), nullptr);
    }

    qd::zero::Model model = qd::zero::Model::create();
    BehaviorType owner = BehaviorType::create(model, qd::zero::generateNewUuid());
    std::vector<BehaviorType> elements;
};

// ---------------------------------------------------------------- insert

// Each insert is one Operation with its model check, key, collision test and change notification.
void insert(benchmark::State& state)
{
    Fixture fixture;
    auto const map = fixture.makeMap();
    for (auto _ : state) {
        for (int i = 0; i < inserted; ++i) {
            map->insert(fixture.elements[static_cast<std::size_t>(i)], qd::zero::CollisionResolution::REJECT);
        }
        map->basicClear();
    }
}

void insertBaseline(benchmark::State& state)
{
    Fixture fixture;
    std::map<std::u16string, BehaviorType> plain;
    for (auto _ : state) {
        for (int i = 0; i < inserted; ++i) {
            BehaviorType const& element = fixture.elements[static_cast<std::size_t>(i)];
            plain.try_emplace(element->getType(), element);
        }
        plain.clear();
    }
}

// ---------------------------------------------------------------- look-up by name

// Every held name looked up once.
void lookUp(benchmark::State& state)
{
    Fixture fixture;
    auto const map = fixture.makeMap();
    std::vector<std::u16string> names;
    for (BehaviorType const& element : fixture.elements) {
        map->insert(element, qd::zero::CollisionResolution::REJECT);
        names.push_back(element->getType());
    }
    for (auto _ : state) {
        for (std::u16string const& name : names) {
            benchmark::DoNotOptimize((*map)[name]);
        }
    }
}

void lookUpBaseline(benchmark::State& state)
{
    Fixture fixture;
    std::map<std::u16string, BehaviorType> plain;
    std::vector<std::u16string> names;
    for (BehaviorType const& element : fixture.elements) {
        plain.try_emplace(element->getType(), element);
        names.push_back(element->getType());
    }
    for (auto _ : state) {
        for (std::u16string const& name : names) {
            auto const found = plain.find(name);
            benchmark::DoNotOptimize(found == plain.end() ? BehaviorType() : found->second);
        }
    }
}

BENCHMARK(insert)->Name("map_insert_64");
BENCHMARK(insertBaseline)->Name("map_insert_64/baseline");
BENCHMARK(lookUp)->Name("map_look_up_each_of_256");
BENCHMARK(lookUpBaseline)->Name("map_look_up_each_of_256/baseline");

} // namespace
} // namespace vel::bench
