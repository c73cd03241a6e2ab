#include "qd/zero/Uuid.hpp"

#include <boost/uuid/string_generator.hpp>

#include <pthread.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

namespace qd::zero {

namespace {

// One generator per thread, seeded from the system's entropy on the thread's
// first identifier: one system call per thread instead of one per
// identifier, and no lock. xoshiro256** (Blackman and Vigna): 256 bits of
// state, so that two threads (or processes) drawing the same sequence are as
// unlikely as two random identifiers colliding, and a few instructions per
// 64 bits. Plain data in initial-exec storage: a call reaches it with one
// access, without a look-up or a guard.
struct ThreadGenerator {
    std::uint64_t state[4];
    bool seeded;
};

constinit thread_local ThreadGenerator t_generator [[gnu::tls_model("initial-exec")]] = {};

// A forked child inherits its parent's generator state, and drawing on from
// it would make both processes produce the same identifiers. The child's only
// thread is the one that forked, and it runs this handler: its generator is
// seeded anew before the child's first identifier.
void onForkChild() noexcept
{
    t_generator.seeded = false;
}

[[maybe_unused]] int const forkHandlerInstalled = pthread_atfork(nullptr, nullptr, &onForkChild);

void seed(ThreadGenerator& generator)
{
    std::random_device entropy;
    bool allZero = true;
    while (allZero) { // the one state the generator cannot leave
        for (std::uint64_t& word : generator.state) {
            word = (std::uint64_t(entropy()) << 32) ^ entropy();
            allZero = allZero && word == 0;
        }
    }
    generator.seeded = true;
}

constexpr std::uint64_t rotateLeft(std::uint64_t x, int k) noexcept
{
    return (x << k) | (x >> (64 - k));
}

std::uint64_t draw(ThreadGenerator& generator) noexcept
{
    std::uint64_t* const s = generator.state;
    std::uint64_t const result = rotateLeft(s[1] * 5, 7) * 9;
    std::uint64_t const t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotateLeft(s[3], 45);
    return result;
}

} // namespace

Uuid generateNewUuid()
{
    ThreadGenerator& generator = t_generator;
    if (!generator.seeded) [[unlikely]] {
        seed(generator);
    }
    std::uint64_t const halves[2] = {draw(generator), draw(generator)};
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
