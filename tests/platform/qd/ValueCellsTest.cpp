// The memory of Value payload cells: cells alive together never share
// memory, whatever their size and however often blocks are reused; a cell
// may be freed on another thread than the one that made it; and a thread
// that ends gives back what it kept (the leak check of the sanitizer build
// sees any block left behind).

#include "qd/zero/ValueCells.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
#define KOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOR_TEST_ASAN 1
#endif
#endif
#if defined(KOR_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

#include <cstddef>
#include <cstring>
#include <stdexcept>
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

// An object of `Size` bytes that counts its constructions and destructions.
template <std::size_t Size>
struct Counted {
    explicit Counted(int value, bool refuse = false) : id(value)
    {
        if (refuse) {
            throw std::runtime_error("refused");
        }
        ++constructed;
    }
    Counted(Counted const&) = delete;
    Counted& operator=(Counted const&) = delete;
    ~Counted() { ++destroyed; }

    int id;
    unsigned char padding[Size - sizeof(int)] = {};

    static inline int constructed = 0;
    static inline int destroyed = 0;
};

template <class T>
class ValueCellsObjectTest : public ::testing::Test {
protected:
    void SetUp() override { T::constructed = T::destroyed = 0; }
};
// One object within each block size and one larger than every block.
using ObjectSizes = ::testing::Types<Counted<8>, Counted<24>, Counted<56>, Counted<200>>;
TYPED_TEST_SUITE(ValueCellsObjectTest, ObjectSizes);

TYPED_TEST(ValueCellsObjectTest, ObjectsMadeInCellsAreConstructedAndDestroyedOnce)
{
    using Object = TypeParam;
    // More than a thread keeps, made again from the blocks given back.
    for (int round = 0; round < 2; ++round) {
        std::vector<Object*> objects;
        for (int i = 0; i < 100; ++i) {
            objects.push_back(cells::make<Object>(i));
        }
        EXPECT_EQ(Object::constructed, 100 * (round + 1));
        EXPECT_EQ(Object::destroyed, 100 * round);
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(objects[static_cast<std::size_t>(i)]->id, i);
        }
        for (Object* object : objects) {
            cells::destroy(object);
        }
        EXPECT_EQ(Object::constructed, 100 * (round + 1));
        EXPECT_EQ(Object::destroyed, 100 * (round + 1));
    }
    cells::destroy(static_cast<Object*>(nullptr));
    EXPECT_EQ(Object::destroyed, 200) << "null is ignored";
}

// A constructor that throws leaves nothing to destroy, and its memory goes
// back (the leak check of the sanitizer build sees it otherwise).
TYPED_TEST(ValueCellsObjectTest, AFailedConstructionDestroysNothingAndGivesTheMemoryBack)
{
    using Object = TypeParam;
    EXPECT_THROW((void)cells::make<Object>(1, true), std::runtime_error);
    EXPECT_EQ(Object::constructed, 0);
    EXPECT_EQ(Object::destroyed, 0);
}

TEST(ValueCellsTest, TextsMadeInCellsKeepTheirContents)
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
}

#if defined(KOR_TEST_ASAN)
// A destroyed cell's block waits, kept, for the next cell of its size: a read
// or write through a stale pointer into it must still be reported, and the
// next cell made there must be usable whole.
TEST(ValueCellsTest, AKeptBlockIsPoisonedUntilItHoldsACellAgain)
{
    for (std::size_t const size : {std::size_t{8}, std::size_t{16}, std::size_t{32}, std::size_t{64}}) {
        SCOPED_TRACE(size);
        // More cells than a thread keeps, held meanwhile: the thread keeps
        // none of this size, and has room for the one given back.
        std::vector<void*> held;
        for (int i = 0; i < 200; ++i) {
            held.push_back(cells::allocate(size));
        }
        void* const cell = cells::allocate(size);
        EXPECT_EQ(__asan_region_is_poisoned(cell, size), nullptr);
        cells::release(cell, size);
        EXPECT_TRUE(__asan_address_is_poisoned(cell)) << "a stale read of a destroyed cell goes unreported";
        EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(cell) + size - 1));
        void* const again = cells::allocate(size);
        EXPECT_EQ(again, cell) << "the kept block is reused first";
        EXPECT_EQ(__asan_region_is_poisoned(again, size), nullptr);
        cells::release(again, size);
        for (void* each : held) {
            cells::release(each, size);
        }
    }
}
#endif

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

// A host keeps its per-thread state under a key of its own, whose destructor
// drops the cells that state holds. Those frees come after the thread's
// thread-local objects are gone; a thread must not keep what it frees then,
// whether it kept blocks before or the destructor frees its first cell (the
// leak check of the sanitizer build sees a block kept by a thread that ended).
TEST(ValueCellsTest, CellsFreedByAThreadKeyDestructorAreNotLeftBehind)
{
    pthread_key_t hostState;
    ASSERT_EQ(pthread_key_create(&hostState, [](void* cell) { cells::destroy(static_cast<double*>(cell)); }), 0);
    for (bool const keptBefore : {false, true}) {
        SCOPED_TRACE(keptBefore ? "the thread kept blocks before" : "the first free is the destructor's");
        for (int i = 0; i < 3; ++i) {
            std::thread([&] {
                if (keptBefore) {
                    cells::destroy(cells::make<double>(1.0));
                }
                ASSERT_EQ(pthread_setspecific(hostState, cells::make<double>(i)), 0);
            }).join();
        }
    }
    ASSERT_EQ(pthread_key_delete(hostState), 0);
}

} // namespace
} // namespace qd::zero::test
