/*
 * Keeps one shared copy of each distinct text behind a mutex, so that equal names hold the same
 * address.
 */
#include "obel/InternedName.hpp"

#include <mutex>
#include <unordered_set>

namespace obel {
namespace {

struct InternTable {
    std::mutex lock;
    std::unordered_set<std::string> texts;
};

// Never destroyed: names handed out stay valid through static destruction.
InternTable& table()
{
    static InternTable* instance = new InternTable;
    return *instance;
}

std::string const* intern(std::string const& text)
{
    InternTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // A set's elements keep their address when it rehashes, and inserting a known text yields the
    // existing element.
    return &*t.texts.insert(text).first;
}

} // namespace

InternedName::InternedName() : m_text(intern(std::string()))
{
}

InternedName makeInternedText(std::string const& text)
{
    return InternedName(intern(text));
}

} // namespace obel
