#include "qd/zero/Uuid.hpp"

#include <boost/uuid/string_generator.hpp>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

namespace qd::zero {

namespace {

// A 64-bit generator per thread, seeded once from the system's entropy: one
// system call per thread instead of one per identifier, and no lock. Seeds
// of 256 bits make two threads (or processes) drawing the same sequence as
// unlikely as two random identifiers colliding.
std::mt19937_64& threadGenerator()
{
    thread_local std::mt19937_64 generator = [] {
        std::random_device entropy;
        std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

} // namespace

Uuid generateNewUuid()
{
    std::mt19937_64& generator = threadGenerator();
    std::uint64_t const halves[2] = {generator(), generator()};
    Uuid id;
    static_assert(sizeof(halves) == sizeof(id.data));
    std::memcpy(id.data, halves, sizeof(halves));
    // Version 4 (random), variant 1 (RFC 4122).
    id.data[6] = static_cast<std::uint8_t>((id.data[6] & 0x0F) | 0x40);
    id.data[8] = static_cast<std::uint8_t>((id.data[8] & 0x3F) | 0x80);
    return id;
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
