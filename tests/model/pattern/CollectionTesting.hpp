#pragma once
// A model with a Holder whose entries (a containment map keyed by the
// entries' names) and history (a reference list) are filled as each test
// needs, and a picture of everything a holder holds, to tell an undo that
// restores it exactly.

#include "tests/model/pattern/HolderTesting.hpp"
#include "tests/model/pattern/generated/Box.hpp"
#include "tests/model/pattern/generated/Entry.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace vel::test {

// Everything one holder holds, as comparable values: the entries under their
// keys with each entry's own name, the proxies filed apart, and the history
// as stored, proxies unresolved.
struct HolderState {
    std::vector<std::tuple<std::u16string, void const*, std::u16string>> entries;
    std::vector<void const*> entryProxies;
    std::vector<void const*> history;

    friend bool operator==(HolderState const&, HolderState const&) = default;
};

inline void PrintTo(HolderState const& state, std::ostream* out)
{
    *out << state.entries.size() << " entries, " << state.entryProxies.size() << " entry proxies, "
         << state.history.size() << " in the history";
}

// Public, so that the rows of table-driven tests can reach it.
class CollectionTest : public HolderTest {
public:
    using HolderTest::first;
    using HolderTest::second;

    static qd::zero::meta::Property const& entriesProperty() { return holders().m_Holder_entries; }
    static qd::zero::meta::Property const& historyProperty() { return holders().m_Holder_history; }

    using EntryMap = qd::zero::ElementMap<std::u16string, Entry>;
    using History = qd::zero::ElementSequence<SimulationSettings>;

    // The live collections, read without a proxy check or resolution.
    EntryMap& entries(Holder const& owner = {})
    {
        Holder const& of = owner.isNull() ? holder : owner;
        Value const value = of->getPropertyValue(entriesProperty(), Tag::IN_MEMORY_ONLY);
        return *static_cast<EntryMap*>(static_cast<qd::zero::AbstractOwnedCollection*>(value.data));
    }
    History& history()
    {
        Value const value = impl().getPropertyValue(historyProperty(), Tag::IN_MEMORY_ONLY);
        return *static_cast<History*>(static_cast<qd::zero::AbstractOwnedCollection*>(value.data));
    }

    std::unique_ptr<Entry::Builder> entryBuilder(std::u16string const& name, Model const& in = {})
    {
        auto builder = in ? std::make_unique<Entry::Builder>(in) : std::make_unique<Entry::Builder>();
        builder->setName(name);
        return builder;
    }

    Entry freeEntry(std::u16string const& name)
    {
        Entry entry = Entry::create(model, newId());
        entry->setName(name);
        return entry;
    }

    // A new entry of `owner`'s entries, created into it.
    Entry addEntry(std::u16string const& name, Holder const& owner = {})
    {
        Holder const& into = owner.isNull() ? holder : owner;
        std::unique_ptr<Entry::Builder> builder = entryBuilder(name);
        return into->createIntoEntries(Entry::BuilderWrapper{*builder}, newId());
    }

    // A proxy entry of this model that resolves to `target`.
    Entry entryProxyTo(ModelElement const& target)
    {
        Entry proxy = Entry::create(model, newId());
        model->setProxyTarget(makeProxy(proxy), target);
        return proxy;
    }

    HolderState stateOf(Holder const& owner = {})
    {
        HolderState state;
        for (auto const& [key, entry] : entries(owner)) {
            state.entries.emplace_back(key, entry.getImpl(), entry->getName());
        }
        if (auto const* table = entries(owner).getProxyTable()) {
            for (auto const& [id, proxy] : *table) {
                state.entryProxies.push_back(proxy.getImpl());
            }
            std::sort(state.entryProxies.begin(), state.entryProxies.end());
        }
        if (owner.isNull() || owner == holder) {
            for (SimulationSettings const& entry : history().elements) {
                state.history.push_back(entry.getImpl());
            }
        }
        return state;
    }

    // Elements for the cases to use: a third settings element, and a proxy entry.
    SimulationSettings foreignLocal = SimulationSettings::create(model, newId());
    Entry proxyEntry = entryProxyTo(freeEntry(u"p"));

    // A Value of `element` for the history, as reflection and builders take it.
    static Value historyValue(SimulationSettings const& element)
    {
        return Value::createElementValue(historyProperty(), element);
    }
};

} // namespace vel::test
