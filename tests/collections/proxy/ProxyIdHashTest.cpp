// The hash of a proxy identity: pinned for one value, made the way the
// identity's rule says, and blind to the other-model part, which equality
// alone tells apart.

#include "collections/proxy/ProxyIdHash.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

namespace {

using qd::zero::ProxyId;

ProxyId makeId(std::u16string first, std::u16string second, boost::optional<std::u16string> otherModel = boost::none)
{
    ProxyId id;
    id.first = std::move(first);
    id.second = std::move(second);
    id.otherModel = std::move(otherModel);
    return id;
}

// Boost's combination step in its 64-bit form, written out.
void combine(std::uint64_t& seed, std::uint64_t value)
{
    std::uint64_t const m = 0xc6a4a7935bd1e995ULL;
    value *= m;
    value ^= value >> 47;
    value *= m;
    seed ^= value;
    seed *= m;
    seed += 0xe6546b64;
}

TEST(ProxyIdHashTest, TheHashIsPinnedAndMadeFromTheStandardHashOfFirstAndTheUnitsOfSecond)
{
    ProxyId const id = makeId(u"settings", u"#a1");
    EXPECT_EQ(std::hash<ProxyId>{}(id), 0x4a3b229dc161a993ULL);

    std::uint64_t second = 0;
    for (char16_t unit : id.second) {
        combine(second, unit);
    }
    std::uint64_t expected = std::hash<std::u16string>{}(id.first);
    combine(expected, second);
    EXPECT_EQ(std::hash<ProxyId>{}(id), expected);

    // An empty second part contributes 0.
    std::uint64_t empty = std::hash<std::u16string>{}(u"settings");
    combine(empty, 0);
    EXPECT_EQ(std::hash<ProxyId>{}(makeId(u"settings", u"")), empty);
}

TEST(ProxyIdHashTest, TheOtherModelTakesNoPartInTheHashButTellsKeysApart)
{
    ProxyId const local = makeId(u"settings", u"#a1");
    ProxyId const remote = makeId(u"settings", u"#a1", std::u16string(u"elsewhere"));
    ProxyId const remoteToo = makeId(u"settings", u"#a1", std::u16string(u"elsewhere too"));
    EXPECT_EQ(std::hash<ProxyId>{}(local), std::hash<ProxyId>{}(remote));
    EXPECT_EQ(std::hash<ProxyId>{}(remote), std::hash<ProxyId>{}(remoteToo));

    std::unordered_set<ProxyId> const keys{local, remote, remoteToo, makeId(u"settings", u"#a1")};
    EXPECT_EQ(keys.size(), 3u);
    // The two parts are not interchangeable.
    EXPECT_NE(std::hash<ProxyId>{}(makeId(u"a", u"b")), std::hash<ProxyId>{}(makeId(u"b", u"a")));
}

} // namespace
