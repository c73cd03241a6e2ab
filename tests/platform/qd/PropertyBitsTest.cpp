// The changed-property bits of a change record: inline for few properties,
// grown for many, and each bit on its own across the words.

#include "qd/zero/PropertyBits.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

// Works single bits at sizes on both sides of 64 and 128, where storage in 64-bit words needs one
// word more, and then takes one set through growing, shrinking and clearing. In the second test
// each step builds on the bits left by the one before.
TEST(PropertyBitsTest, EachBitIsSetTestedAndClearedOnItsOwnAtAnySize)
{
    for (std::size_t const size : {1u, 5u, 63u, 64u, 65u, 128u, 129u, 300u}) {
        SCOPED_TRACE("size " + std::to_string(size));
        PropertyBits bits(size);
        ASSERT_EQ(bits.size(), size);
        EXPECT_TRUE(bits.none());
        // The first, middle and last bit: 0, 32 and 64 for size 65. Size 1 gives bit 0 three
        // times, which works because each round clears its bit again.
        for (std::size_t const index : std::vector<std::size_t>{0, size / 2, size - 1}) {
            bits.set(index);
            EXPECT_TRUE(bits.test(index));
            EXPECT_EQ(bits.count(), 1u) << "no other bit set";
            bits.reset(index);
            EXPECT_FALSE(bits.any());
        }
    }
}

TEST(PropertyBitsTest, GrowingKeepsTheBitsAndAddsClearOnesShrinkingDropsTheBitsCutOff)
{
    PropertyBits bits(10);
    bits.set(3);
    bits.set(9);
    bits.resize(200);
    EXPECT_TRUE(bits.test(3));
    EXPECT_TRUE(bits.test(9));
    EXPECT_EQ(bits.count(), 2u);
    bits.set(150);
    // Bits 3, 9 and 150 are set at this point; 9 and 150 are cut off, so the count falls from
    // three to one.
    bits.resize(5);
    EXPECT_EQ(bits.count(), 1u) << "only bit 3 is below the new size";
    bits.resize(10);
    EXPECT_FALSE(bits.test(9)) << "a bit cut off does not come back when the set grows again";
    bits.reset();
    EXPECT_TRUE(bits.none());
    EXPECT_EQ(bits.size(), 10u) << "clearing keeps the size";
}

} // namespace
} // namespace qd::zero::test
