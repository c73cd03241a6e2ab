#include "qd/zero/Uuid.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using qd::zero::generateNewUuid;
using qd::zero::Uuid;

// The child writes the identifiers it makes into a pipe; the parent makes as
// many and compares. A child that drew on from its parent's generator state
// would repeat the parent's sequence exactly.
TEST(UuidTest, AForkedChildMakesIdentifiersOfItsOwn)
{
    (void)generateNewUuid(); // seeds this thread's generator before the fork
    constexpr int count = 4;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        for (int i = 0; i < count; ++i) {
            Uuid const id = generateNewUuid();
            if (write(pipeEnds[1], id.data, sizeof(id.data)) != static_cast<ssize_t>(sizeof(id.data))) {
                _exit(2);
            }
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    Uuid ours[count];
    for (Uuid& id : ours) {
        id = generateNewUuid();
    }
    Uuid theirs[count];
    for (Uuid& id : theirs) {
        ASSERT_EQ(read(pipeEnds[0], id.data, sizeof(id.data)), static_cast<ssize_t>(sizeof(id.data)));
    }
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    for (Uuid const& mine : ours) {
        for (Uuid const& other : theirs) {
            EXPECT_NE(mine, other);
        }
    }
}

TEST(UuidTest, IdentifiersAreRandomVersionFour)
{
    Uuid const id = generateNewUuid();
    EXPECT_EQ(id.data[6] & 0xF0, 0x40);
    EXPECT_EQ(id.data[8] & 0xC0, 0x80);
    EXPECT_NE(generateNewUuid(), id);
}

// Each of the 122 random bits is seen set and clear among a few hundred
// identifiers (a stuck bit would stay one way with certainty, a random one
// with odds of one in 2^255).
TEST(UuidTest, EveryRandomBitTakesBothValues)
{
    std::uint8_t seenSet[16] = {};
    std::uint8_t seenClear[16] = {};
    for (int i = 0; i < 256; ++i) {
        Uuid const id = generateNewUuid();
        for (int byte = 0; byte < 16; ++byte) {
            seenSet[byte] |= id.data[byte];
            seenClear[byte] |= static_cast<std::uint8_t>(~id.data[byte]);
        }
    }
    for (int byte = 0; byte < 16; ++byte) {
        // The version nibble and the variant bits are fixed.
        std::uint8_t const random = byte == 6 ? 0x0F : byte == 8 ? 0x3F : 0xFF;
        EXPECT_EQ(seenSet[byte] & random, random) << "byte " << byte;
        EXPECT_EQ(seenClear[byte] & random, random) << "byte " << byte;
    }
}

// Each thread draws from a generator of its own: two seeded alike (from the
// same clock reading, say, or a fixed seed) would hand both threads the same
// identifiers.
TEST(UuidTest, TwoThreadsDrawDifferentIdentifiers)
{
    constexpr std::size_t count = 300;
    std::vector<Uuid> drawn[2];
    {
        std::thread first([&] {
            for (std::size_t i = 0; i < count; ++i) {
                drawn[0].push_back(generateNewUuid());
            }
        });
        std::thread second([&] {
            for (std::size_t i = 0; i < count; ++i) {
                drawn[1].push_back(generateNewUuid());
            }
        });
        first.join();
        second.join();
    }
    for (std::vector<Uuid>& ids : drawn) {
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a thread repeats itself";
    }
    std::vector<Uuid> common;
    std::set_intersection(drawn[0].begin(), drawn[0].end(), drawn[1].begin(), drawn[1].end(),
                          std::back_inserter(common));
    EXPECT_TRUE(common.empty()) << common.size() << " identifiers drawn by both threads";
}

} // namespace
