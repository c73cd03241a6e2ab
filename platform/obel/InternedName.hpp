#pragma once
// The host's interned names: one shared text per distinct name, so names
// compare by address. Interned texts live as long as the process. The
// default name is the empty name, which always exists.

#include <cstddef>
#include <functional>
#include <string>

namespace obel {

class InternedName {
public:
    InternedName();

    std::string const& str() const noexcept { return *m_text; }
    char const* c_str() const noexcept { return m_text->c_str(); }
    bool empty() const noexcept { return m_text->empty(); }

    friend bool operator==(InternedName a, InternedName b) noexcept { return a.m_text == b.m_text; }

private:
    friend InternedName makeInternedText(std::string const& text);
    explicit InternedName(std::string const* text) noexcept : m_text(text) {}

    std::string const* m_text;
};

InternedName makeInternedText(std::string const& text);

namespace internal {

// Equal texts give equal names.
inline InternedName makeInterned(std::string const& text)
{
    return makeInternedText(text);
}

} // namespace internal
} // namespace obel

template <>
struct std::hash<obel::InternedName> {
    std::size_t operator()(obel::InternedName name) const noexcept
    {
        return std::hash<std::string const*>()(&name.str());
    }
};
