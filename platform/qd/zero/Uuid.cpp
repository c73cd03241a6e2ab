#include "qd/zero/Uuid.hpp"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>

#include <stdexcept>
#include <string>

namespace qd::zero {

Uuid generateNewUuid()
{
    // The generator is not thread-safe; one per thread keeps creation lock-free.
    thread_local boost::uuids::random_generator generator;
    return generator();
}

Uuid parseUuid(std::string_view text)
{
    // string_generator also accepts braces and missing dashes; identifiers here
    // are only ever the canonical form, so anything else is refused up front.
    constexpr std::size_t canonicalLength = 36;
    bool canonical = text.size() == canonicalLength;
    for (std::size_t i = 0; canonical && i < text.size(); ++i) {
        char const c = text[i];
        bool const dashPosition = i == 8 || i == 13 || i == 18 || i == 23;
        bool const hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        canonical = dashPosition ? c == '-' : hex;
    }
    if (!canonical) {
        throw std::invalid_argument("invalid identifier text: \"" + std::string(text) + "\"");
    }
    return boost::uuids::string_generator()(text.begin(), text.end());
}

} // namespace qd::zero
