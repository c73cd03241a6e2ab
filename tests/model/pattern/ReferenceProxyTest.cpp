// Reflection that writes a reference over a stored proxy without resolving
// it: the proxy stays stored until every check has passed and the change is
// notified, so a refused write keeps it and an undo brings it back.

#include "tests/model/pattern/HolderTesting.hpp"

namespace vel::test {
namespace {

class ReferenceOverProxyTest : public HolderTest, public ::testing::WithParamInterface<Tag const*> {
protected:
    ReferenceOverProxyTest() { impl().basicSetSettings(proxy); }

    void writeWithoutResolving(SimulationSettings const& target)
    {
        impl().setPropertyValue(settingsProperty(), elementValue(target), *GetParam());
    }

    SimulationSettings proxy = proxyResolvingTo(second);
};

TEST_P(ReferenceOverProxyTest, TheWriteReplacesTheProxyWithoutResolvingIt)
{
    std::size_t const calls = model->resolveProxyCalls();
    writeWithoutResolving(first);
    EXPECT_EQ(model->resolveProxyCalls(), calls);
    EXPECT_EQ(stored(settingsProperty()), first);
    auto const* change = lastChangeOf(holder);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->storage->getOldValue(settingsProperty(), Tag::PUBLIC_ACCESS).getValue<SimulationSettings>(), proxy);
}

TEST_P(ReferenceOverProxyTest, AnAbandonedTransactionBringsTheProxyBack)
{
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        writeWithoutResolving(first);
    }
    EXPECT_EQ(stored(settingsProperty()), proxy);
}

TEST_P(ReferenceOverProxyTest, ARefusedModelCheckKeepsTheProxy)
{
    expectMessage("CannotCreateCrossModelAssociation", [&] { writeWithoutResolving(foreign); });
    EXPECT_EQ(stored(settingsProperty()), proxy);
}

TEST_P(ReferenceOverProxyTest, AProxyElementKeepsItsProxy)
{
    makeProxy(holder);
    expectMessage("CannotModifyProxy", [&] { writeWithoutResolving(first); });
    EXPECT_EQ(stored(settingsProperty()), proxy);
}

TEST_P(ReferenceOverProxyTest, AFailedTransactionOrNotificationKeepsTheProxy)
{
    for (char const* point : {"Model::beginTransaction", "ModelElement::notifyModifying"}) {
        qd::zero::testing::ScopedFailure const failing(point);
        EXPECT_THROW(writeWithoutResolving(first), qd::zero::testing::InjectedFailure) << point;
        EXPECT_EQ(stored(settingsProperty()), proxy) << point;
    }
}

TEST_P(ReferenceOverProxyTest, AnOrdinaryWriteResolvesFirst)
{
    // Writing the element the proxy stands for changes nothing once resolved.
    impl().setPropertyValue(settingsProperty(), elementValue(second), Tag::PUBLIC_ACCESS);
    EXPECT_EQ(stored(settingsProperty()), second);
    EXPECT_EQ(lastChangeOf(holder), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothTags, ReferenceOverProxyTest, ::testing::Values(&Tag::IN_MEMORY_ONLY, &Tag::NO_PROXY_RESOLVE),
                         [](auto const& info) { return info.param == &Tag::IN_MEMORY_ONLY ? "InMemoryOnly" : "NoProxyResolve"; });

} // namespace
} // namespace vel::test
