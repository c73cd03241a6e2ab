/*
 * Supplies the hand-written side of the comparison: structs kept in a hash map by identifier, sets
 * that log the old value before storing the new one, and reads that box a property by its index.
 */
#include "bench/PlainBaselines.hpp"

namespace vel::bench {

PlainSettings& PlainStore::add(boost::uuids::uuid const& id, PlainSettings const& values)
{
    auto element = std::make_shared<PlainSettings>(values);
    PlainSettings& added = *element;
    m_settings.emplace(id, std::move(element));
    return added;
}

PlainSettings& PlainStore::build(boost::uuids::uuid const& id, PlainSettingsBuilder const& builder)
{
    PlainSettings values;
    // Bits 1 and 2 carry the same numbers as the indexes in readByIndex; a clear bit leaves the
    // default 0.0, whatever the builder's values hold.
    if (builder.bits.test(1)) {
        values.synchronizationPeriod = builder.values.synchronizationPeriod;
    }
    if (builder.bits.test(2)) {
        values.stopTime = builder.values.stopTime;
    }
    return add(id, values);
}

void PlainStore::set(PlainSettings& target, double PlainSettings::* field, double value)
{
    // Setting 2.5 over 2.5 logs nothing.
    if (target.*field != value) {
        m_log.push_back({&target, std::make_any<double>(target.*field)});
        target.*field = value;
    }
}

void PlainStore::set(PlainBehaviorType& target, std::u16string PlainBehaviorType::* field, std::u16string const& value)
{
    if (target.*field != value) {
        m_log.push_back({&target, std::make_any<std::u16string>(target.*field)});
        target.*field = value;
    }
}

std::any readByIndex(PlainSettings const& settings, std::size_t index)
{
    switch (index) {
    case 1:
        return settings.synchronizationPeriod;
    case 2:
        return settings.stopTime;
    default:
        // Index 0 ends here too and gives an empty std::any.
        return {};
    }
}

} // namespace vel::bench
