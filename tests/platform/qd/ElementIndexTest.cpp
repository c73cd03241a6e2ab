// The model's index of elements by identifier, checked against a plain list
// of what it should hold: every element found under its identifier, the
// elements of one identifier in the order they were added, through growth
// and through erasures from the middle of long runs.

#include "support/Probe.hpp"

#include "qd/zero/ElementIndex.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace qd::zero::test {
namespace {

class ElementIndexTest : public ::testing::Test {
protected:
    // An element of identifier `id` that no model indexes.
    Probe& make(Uuid const& id)
    {
        made.push_back(std::make_unique<Probe>(nullptr, id, tally));
        return *made.back();
    }

    void add(Probe& element)
    {
        index.reserveOneMore();
        index.insert(element);
        expected.push_back(&element);
    }

    bool erase(Probe const& element)
    {
        std::erase(expected, &element);
        return index.erase(element);
    }

    std::vector<ModelElementImpl*> foundUnder(Uuid const& id) const
    {
        std::vector<ModelElementImpl*> found;
        index.forEachWithId(id, [&](ModelElementImpl* element) { found.push_back(element); });
        return found;
    }

    // What the index must answer for `id`: its elements in the order they were added.
    std::vector<ModelElementImpl*> expectedUnder(Uuid const& id) const
    {
        std::vector<ModelElementImpl*> wanted;
        std::copy_if(expected.begin(), expected.end(), std::back_inserter(wanted),
                     [&](ModelElementImpl* element) { return element->identifier() == id; });
        return wanted;
    }

    void expectAgreement(std::vector<Uuid> const& ids) const
    {
        ASSERT_EQ(index.size(), expected.size());
        for (Uuid const& id : ids) {
            ASSERT_EQ(foundUnder(id), expectedUnder(id));
        }
        std::vector<ModelElementImpl*> all;
        index.forEach([&](ModelElementImpl* element) { all.push_back(element); });
        std::vector<ModelElementImpl*> wanted = expected;
        std::sort(all.begin(), all.end());
        std::sort(wanted.begin(), wanted.end());
        ASSERT_EQ(all, wanted);
    }

    ProbeTally tally;
    std::vector<std::unique_ptr<Probe>> made;
    ElementIndex index;
    std::vector<ModelElementImpl*> expected; // in the order added
};

Uuid numbered(std::uint64_t n)
{
    Uuid id{};
    for (std::size_t byte = 0; byte < 8; ++byte) {
        id.data[15 - byte] = static_cast<std::uint8_t>(n >> (8 * byte));
    }
    return id;
}

TEST_F(ElementIndexTest, AnEmptyIndexFindsNothingAndErasesNothing)
{
    Probe& stranger = make(numbered(1));
    EXPECT_TRUE(foundUnder(numbered(1)).empty());
    EXPECT_FALSE(index.erase(stranger));
    add(make(numbered(2)));
    EXPECT_FALSE(index.erase(stranger)) << "an element never added";
    EXPECT_EQ(index.size(), 1u);
}

TEST_F(ElementIndexTest, ElementsOfOneIdentifierKeepTheOrderTheyWereAddedInThroughGrowthAndErasure)
{
    // Few identifiers, many elements each: long runs that wrap round the
    // table's end, grow several times, and lose elements from their middle.
    std::vector<Uuid> ids;
    for (std::uint64_t n = 0; n < 7; ++n) {
        ids.push_back(numbered(n));
    }
    for (int round = 0; round < 40; ++round) {
        for (Uuid const& id : ids) {
            add(make(id));
        }
    }
    expectAgreement(ids);
    for (std::size_t at = 0; at < made.size(); at += 3) {
        EXPECT_TRUE(erase(*made[at]));
    }
    expectAgreement(ids);
    for (Uuid const& id : ids) {
        add(make(id));
    }
    expectAgreement(ids);
}

TEST_F(ElementIndexTest, RandomAddsAndErasuresAgreeWithAPlainList)
{
    std::mt19937_64 random(20261228);
    std::vector<Uuid> ids;
    for (int n = 0; n < 700; ++n) {
        Uuid id{};
        for (auto& byte : id.data) {
            byte = static_cast<std::uint8_t>(random());
        }
        ids.push_back(id);
    }
    for (int step = 0; step < 6000; ++step) {
        bool const adding = expected.empty() || random() % 3 != 0;
        if (adding) {
            add(make(ids[random() % ids.size()]));
        } else {
            ModelElementImpl* const leaving = expected[random() % expected.size()];
            ASSERT_TRUE(erase(static_cast<Probe const&>(*leaving)));
        }
        if (step % 500 == 0) {
            expectAgreement(ids);
        }
    }
    expectAgreement(ids);
    // Filled up to the point of growing, the runs are long and some wrap
    // round the table's end; every erasure from them must leave each
    // element findable from its home.
    while (index.size() < 2048) {
        add(make(ids[random() % ids.size()]));
    }
    std::vector<ModelElementImpl*> leaving = expected;
    std::shuffle(leaving.begin(), leaving.end(), random);
    for (std::size_t at = 0; at < leaving.size(); ++at) {
        ASSERT_TRUE(erase(static_cast<Probe const&>(*leaving[at])));
        if (at % 32 == 0) {
            expectAgreement(ids);
        }
    }
    expectAgreement(ids);
    add(make(ids.front()));
    index.clear();
    expected.clear();
    expectAgreement(ids);
}

} // namespace
} // namespace qd::zero::test
