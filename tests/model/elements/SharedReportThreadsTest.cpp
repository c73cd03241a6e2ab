// One commit report read by several threads at once, as observers that share
// it may do: the old values of collections that were empty before the commit
// are read without any of the readers changing the report under the others.

#include "model/Actor.hpp"
#include "model/Variable.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include "qd/zero/collections/AbstractOwnedCollection.hpp"

#include <array>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

namespace vel::test {
namespace {

constexpr int readerCount = 8;
constexpr int rounds = 200;

// The collection properties whose old values the readers ask for: the integer
// list, a reference list and a containment map, each empty before the change.
std::array<qd::zero::meta::Property const*, 3> collectionProperties()
{
    return {&package().m_Variable_dimensions, &package().m_Actor_inhabitants, &package().m_Actor_attributes};
}

// Two elements whose collections are changed from empty in one committed
// transaction; the report of that commit.
std::shared_ptr<qd::zero::ChangeReport const> reportOfChangesFromEmpty(Model const& model, Actor& actor,
                                                                       Variable& variable)
{
    std::shared_ptr<qd::zero::ChangeReport const> report;
    actor = Actor::create(model, newId());
    variable = Variable::create(model, newId());
    Actor const inhabitant = Actor::create(model, newId());
    model->setCommitObserver([&report](std::shared_ptr<qd::zero::ChangeReport const> const& committed) {
        report = committed;
    });
    qd::zero::Transaction transaction = model->beginTransaction(false);
    variable->getDimensionsMutable().push_back(3);
    actor->getInhabitantsMutable().push_back(inhabitant);
    Variable::Builder attribute(model);
    attribute.setName(u"speed");
    actor->createIntoAttributes(Variable::BuilderWrapper{attribute}, newId());
    transaction.commit();
    model->setCommitObserver({});
    return report;
}

TEST(SharedReportThreadsTest, ThreadsReadingTheOldValuesOfOneReportSeeOneEmptyCollectionEach)
{
    package();
    Model const model = Model::create();
    auto const properties = collectionProperties();

    std::shared_ptr<qd::zero::ChangeReport const> report;
    Actor actor;
    Variable variable;
    // seen[reader][property]: the collection each reader's old value refers to.
    std::vector<std::array<void const*, 3>> seen(readerCount);
    std::barrier sync(readerCount + 1);
    std::vector<std::thread> readers;
    for (int r = 0; r < readerCount; ++r) {
        readers.emplace_back([&, r] {
            for (int round = 0; round < rounds; ++round) {
                sync.arrive_and_wait(); // a new report is there
                for (std::size_t p = 0; p < properties.size(); ++p) {
                    ModelElement const element = p == 0 ? ModelElement(variable) : ModelElement(actor);
                    qd::zero::ChangeReport::Change const* change = report->find(element);
                    if (!change) {
                        seen[static_cast<std::size_t>(r)][p] = nullptr;
                        continue;
                    }
                    Value const old = change->storage->getOldValue(*properties[p], Tag::PUBLIC_ACCESS);
                    auto const* collection = static_cast<qd::zero::AbstractOwnedCollection const*>(old.data);
                    seen[static_cast<std::size_t>(r)][p] = collection && collection->empty() ? old.data : nullptr;
                }
                sync.arrive_and_wait(); // done reading
            }
        });
    }
    for (int round = 0; round < rounds; ++round) {
        report = reportOfChangesFromEmpty(model, actor, variable);
        EXPECT_NE(report->find(variable), nullptr);
        EXPECT_NE(report->find(actor), nullptr);
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        for (std::size_t p = 0; p < properties.size(); ++p) {
            SCOPED_TRACE("round " + std::to_string(round) + ", property " + std::to_string(p));
            EXPECT_NE(seen[0][p], nullptr) << "an empty collection";
            for (int r = 1; r < readerCount; ++r) {
                EXPECT_EQ(seen[static_cast<std::size_t>(r)][p], seen[0][p]) << "the same one for every reader";
            }
        }
    }
    for (auto& reader : readers) {
        reader.join();
    }
}

} // namespace
} // namespace vel::test
