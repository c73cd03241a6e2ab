/*
 * Maps a metamodel type to the one marshaler it owns, keyed by the address of the type's
 * implementation. A lookup that finds no entry asks makeStandardMarshaler for one and stores it,
 * so later lookups return the same pointer and a registration for that type is then declined. The
 * three functions share one map and hold its lock while they use it.
 */
#include "qd/zero/wq/MarshalerRegistrar.hpp"

#include "qd/zero/meta/Type.hpp"
#include "qd/zero/wq/FrameworkHostClasses.hpp"
#include "qd/zero/wq/StandardMarshalers.hpp"
#include "qd/zero/wq/ValueMarshaler.hpp"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace qd::zero::wq {
namespace {

struct Entry {
    meta::Type type; // keeps the key alive
    std::unique_ptr<ValueMarshaler> marshaler;
};

struct Registry {
    std::recursive_mutex lock;
    std::unordered_map<meta::TypeImpl const*, Entry> entries;
};

// Never destroyed: libraries unregister their marshalers while they unload,
// after this library's own statics may be gone.
// The framework's host classes come with its scripting layer.
Registry& registry()
{
    // The language runs this initializer once even when several threads arrive together, so the
    // host classes are registered a single time, before the map can be used.
    static Registry* instance = [] {
        registerFrameworkHostClasses();
        return new Registry;
    }();
    return *instance;
}

} // namespace

bool MarshalerRegistrar::registerTypeMarshaler(meta::Type const& type, ValueMarshaler* marshaler)
{
    if (!type || marshaler == nullptr) {
        return false;
    }
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    // try_emplace leaves an existing entry as it is. The pointer is taken over only after a new
    // entry was added, so a declined marshaler is not deleted here.
    auto [position, added] = r.entries.try_emplace(type.getImpl());
    if (!added) {
        return false;
    }
    position->second.type = type;
    position->second.marshaler.reset(marshaler);
    return true;
}

void MarshalerRegistrar::unregisterTypeMarshaler(meta::Type const& type)
{
    Registry& r = registry();
    std::unique_ptr<ValueMarshaler> gone;
    {
        std::lock_guard<std::recursive_mutex> guard(r.lock);
        auto const found = r.entries.find(type.getImpl());
        if (found == r.entries.end()) {
            return;
        }
        // Moved out because `gone` outlives the guard: the marshaler's destructor runs after the
        // lock is released.
        gone = std::move(found->second.marshaler);
        r.entries.erase(found);
    }
}

ValueMarshaler* MarshalerRegistrar::getTypeMarshaler(meta::Type const& type)
{
    if (!type) {
        return nullptr;
    }
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    auto const found = r.entries.find(type.getImpl());
    if (found != r.entries.end()) {
        return found->second.marshaler.get();
    }
    // Made under the same lock as the search, so two threads asking for a new type cannot both add
    // a marshaler.
    std::unique_ptr<ValueMarshaler> standard = detail::makeStandardMarshaler(type);
    if (!standard) {
        return nullptr;
    }
    ValueMarshaler* const made = standard.get();
    r.entries.emplace(type.getImpl(), Entry{type, std::move(standard)});
    return made;
}

} // namespace qd::zero::wq
