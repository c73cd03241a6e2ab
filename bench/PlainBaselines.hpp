#pragma once
// Plain C++ doing the work the element classes do, without the framework:
// structs with the same fields, an index by identifier, builders with one bit
// per property, an undo log of old values per change, and a read by property
// that hands out a boxed copy.

#include "model/Enumerations.hpp"

#include <boost/functional/hash.hpp>
#include <boost/uuid/uuid.hpp>

#include <any>
#include <bitset>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vel::bench {

struct PlainSettings {
    double synchronizationPeriod = 0.0;
    double stopTime = 0.0;
};

struct PlainBehaviorType {
    std::u16string type;
    BehaviorModelType modelType = BehaviorModelType::Flumoria;
    std::u16string artifactLocation;
    SimulationMode simulationMode = SimulationMode::Interpreted;
    CoSimulationOption coSimulationOption = CoSimulationOption::InModel;
};

struct PlainSettingsBuilder {
    std::bitset<3> bits;
    PlainSettings values;
};

// Objects by identifier, and the old values of the open change.
class PlainStore {
public:
    PlainSettings& add(boost::uuids::uuid const& id, PlainSettings const& values);
    PlainSettings& build(boost::uuids::uuid const& id, PlainSettingsBuilder const& builder);

    // A change: the old value logged, then stored; `commit` forgets the log.
    void set(PlainSettings& target, double PlainSettings::* field, double value);
    void set(PlainBehaviorType& target, std::u16string PlainBehaviorType::* field, std::u16string const& value);
    template <class E>
    void set(PlainBehaviorType& target, E PlainBehaviorType::* field, E value)
    {
        if (target.*field != value) {
            m_log.push_back({&target, std::make_any<E>(target.*field)});
            target.*field = value;
        }
    }
    void commit() { m_log.clear(); }

    std::size_t size() const noexcept { return m_settings.size(); }

private:
    struct Undo {
        void* target;
        std::any old;
    };
    std::unordered_map<boost::uuids::uuid, std::shared_ptr<PlainSettings>, boost::hash<boost::uuids::uuid>> m_settings;
    std::vector<Undo> m_log;
};

// The value of property `index` (1 or 2) as a boxed copy.
std::any readByIndex(PlainSettings const& settings, std::size_t index);

} // namespace vel::bench
