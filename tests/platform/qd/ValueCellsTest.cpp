// The memory of Value payload cells: cells alive together never share
// memory, whatever their size and however often blocks are reused; a cell
// may be freed on another thread than the one that made it; and a thread
// that ends gives back what it kept (the leak check of the sanitizer build
// sees any block left behind).

#include "qd/zero/ValueCells.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace qd::zero::test {
namespace {

// Sizes below, at and above each block size, and one beyond every block.
constexpr std::size_t sizes[] = {1, 8, 15, 16, 17, 32, 33, 48, 64, 65, 200};

struct Cell {
    unsigned char* bytes;
    std::size_t size;
    unsigned char pattern;
};

std::vector<Cell> makeCells(std::size_t count, unsigned char first)
{
    std::vector<Cell> made;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t size : sizes) {
            auto* const bytes = static_cast<unsigned char*>(cells::allocate(size));
            auto const pattern = static_cast<unsigned char>(first + made.size());
            std::memset(bytes, pattern, size);
            made.push_back({bytes, size, pattern});
        }
    }
    return made;
}

// Every cell still holds its own pattern: no two of them overlap.
void expectIntact(std::vector<Cell> const& made)
{
    for (Cell const& cell : made) {
        for (std::size_t i = 0; i < cell.size; ++i) {
            ASSERT_EQ(cell.bytes[i], cell.pattern) << "a cell of " << cell.size << " bytes was overwritten";
        }
    }
}

void release(std::vector<Cell> const& made)
{
    for (Cell const& cell : made) {
        cells::release(cell.bytes, cell.size);
    }
}

TEST(ValueCellsTest, CellsAliveTogetherNeverShareMemory)
{
    // More cells than a thread keeps, freed in an order other than made, and
    // made again from the kept blocks, twice over.
    std::vector<Cell> first = makeCells(150, 1);
    expectIntact(first);
    std::vector<Cell> kept;
    std::vector<Cell> freed;
    for (std::size_t i = 0; i < first.size(); ++i) {
        (i % 3 == 0 ? freed : kept).push_back(first[i]);
    }
    release(freed);
    std::vector<Cell> second = makeCells(100, 7);
    expectIntact(kept);
    expectIntact(second);
    release(second);
    release(kept);
    std::vector<Cell> third = makeCells(150, 11);
    expectIntact(third);
    release(third);
    cells::release(nullptr, 8); // null is ignored
}

TEST(ValueCellsTest, ObjectsMadeInCellsAreConstructedAndDestroyedOnce)
{
    std::vector<std::u16string*> texts;
    for (int i = 0; i < 100; ++i) {
        texts.push_back(cells::make<std::u16string>(std::u16string(40, static_cast<char16_t>(u'a' + i % 26))));
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(*texts[static_cast<std::size_t>(i)], std::u16string(40, static_cast<char16_t>(u'a' + i % 26)));
    }
    for (std::u16string* text : texts) {
        cells::destroy(text);
    }
    cells::destroy(static_cast<double*>(nullptr));
}

// A thread that reads Values hands them to another, which drops them: the
// blocks move with the cells, and each thread keeps only so many.
TEST(ValueCellsTest, ACellMayBeFreedOnAnotherThreadAndThreadsGiveBackWhatTheyKept)
{
    for (int round = 0; round < 4; ++round) {
        std::vector<Cell> made;
        std::thread maker([&] { made = makeCells(120, static_cast<unsigned char>(round)); });
        maker.join();
        std::thread freer([&] {
            expectIntact(made);
            release(made);
            // Made again here from what this thread now keeps.
            std::vector<Cell> again = makeCells(120, 3);
            expectIntact(again);
            release(again);
        });
        freer.join();
    }
}

} // namespace
} // namespace qd::zero::test
