#pragma once
// What the tests of element classes share: a model that keeps the reports of
// its commits, Values of each kind, proxies, and checks of raised messages.

#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "foundation/core/except/IMsgIDException.hpp"
#include "matrix/HostError.hpp"
#include "qd/zero/ChangeReport.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/ProxyId.hpp"
#include "qd/zero/Uuid.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/testing/FailureInjection.hpp"
#include "tests/platform/qd/support/CommitLog.hpp"
#include "values/value/ValueHelpers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vel::test {

using qd::zero::Model;
using qd::zero::ModelElement;
using qd::zero::Value;
using qd::zero::ValueFlags;
using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;

inline MetaPackageKor_datamodel& package()
{
    return *MetaPackageKor_datamodel::getInstance();
}

// A fresh model whose outermost commits are kept, newest last.
class ModelTest : public ::testing::Test {
protected:
    ModelTest()
    {
        package(); // built before anything is counted: building it opens transactions of its own
        keepReports();
    }
    ~ModelTest() override { qd::zero::testing::clearInjectedFailures(); }

    // The last commit's report; a test that reads one when none came fails where it calls this.
    qd::zero::ChangeReport const& lastReport(char const* file = __builtin_FILE(), int line = __builtin_LINE()) const
    {
        return qd::zero::test::newestReport(reports, file, line);
    }

    // The last commit's change record of `element`, or null.
    qd::zero::ChangeReport::Change const* lastChangeOf(ModelElement const& element) const
    {
        return reports.empty() || !reports.back() ? nullptr : reports.back()->find(element);
    }

    // How a transaction ends: committed with its report kept (the report
    // holds the records), committed with nobody observing (the model keeps
    // the records for reuse at once), or abandoned.
    enum class Ending { Reported, Unobserved, Abandoned };
    static constexpr Ending everyEnding[] = {Ending::Reported, Ending::Unobserved, Ending::Abandoned};
    // A name for the element a case of `ending` watches, unique among the cases.
    static std::u16string nameOf(Ending ending)
    {
        char const* const label = labelOf(ending);
        return std::u16string(label, label + std::char_traits<char>::length(label));
    }
    static char const* labelOf(Ending ending)
    {
        switch (ending) {
        case Ending::Reported:
            return "reported";
        case Ending::Unobserved:
            return "unobserved";
        case Ending::Abandoned:
            break;
        }
        return "abandoned";
    }

    // The model keeps ended change records for reuse, and a kept one must
    // not hold on to the old values it snapshotted. Runs `change`, which drops
    // one reference to `watched` that a record's snapshot takes over, in a
    // transaction that ends as `ending` says; once it ended only what the
    // change left may hold `watched`. Kept reports are dropped first: a
    // report holds its records, and they their old values.
    template <class Change>
    void expectAnEndedRecordLetsGo(ModelElement const& watched, Ending ending, Change&& change)
    {
        SCOPED_TRACE(labelOf(ending));
        reports.clear();
        if (ending == Ending::Unobserved) {
            model->setCommitObserver({});
        }
        int const held = watched->refCount.load();
        {
            qd::zero::Transaction transaction = model->beginTransaction(true);
            change();
            EXPECT_EQ(watched->refCount.load(), held) << "the record's snapshot takes the dropped reference's place";
            if (ending != Ending::Abandoned) {
                transaction.commit();
            }
        }
        keepReports();
        reports.clear();
        EXPECT_EQ(watched->refCount.load(), ending == Ending::Abandoned ? held : held - 1);
    }

    Model model = Model::create();
    qd::zero::test::Reports reports;

private:
    void keepReports()
    {
        model->setCommitObserver([this](std::shared_ptr<qd::zero::ChangeReport const> const& report) {
            reports.push_back(report);
        });
    }
};

// How many transactions were opened so far in the process.
inline int transactionsOpened()
{
    return qd::zero::testing::callCount("Model::beginTransaction");
}

// Runs `action` and expects it to raise the catalogued message `key` of "qd0:messages".
template <class Action>
void expectMessage(std::string const& key, Action&& action)
{
    try {
        action();
        ADD_FAILURE() << "nothing was raised; expected " << key;
    } catch (foundation::core::except::IMsgIDException const& raised) {
        EXPECT_EQ(raised.GetID(), "qd0:messages:" + key);
    }
}

// Runs `action` and expects the host's "InvalidHandle" of "Ostrel:class",
// whether the host's legacy path leaves by its own error or returns.
template <class Action>
void expectInvalidHandle(Action&& action)
{
    try {
        action();
        ADD_FAILURE() << "expected Ostrel:class:InvalidHandle";
    } catch (matrix::HostError const& raised) {
        EXPECT_EQ(raised.catalog(), "Ostrel:class");
        EXPECT_EQ(raised.key(), "InvalidHandle");
    } catch (foundation::core::except::IMsgIDException const& raised) {
        EXPECT_EQ(raised.GetID(), "Ostrel:class:InvalidHandle");
    }
}

inline Value realValue(double value)
{
    return Value(qd::zero::meta::StandardTypes::real(), value, ValueFlags::Single);
}

inline Value textValue(std::u16string value)
{
    return Value(qd::zero::meta::StandardTypes::string(), std::move(value), ValueFlags::Single);
}

inline Value booleanValue(bool value)
{
    return Value(qd::zero::meta::StandardTypes::boolean(), value, ValueFlags::Single);
}

template <class E>
Value enumValue(qd::zero::meta::Enum const& type, E value)
{
    return Value(type, value, ValueFlags::Single);
}

// A Single Value of `type` that holds no payload.
inline Value valueWithoutPayload(qd::zero::meta::Type const& type)
{
    Value value;
    value.type = type;
    value.flags = ValueFlags::Single;
    return value;
}

// Turns a live element into a proxy standing for a fresh identity, and returns that identity.
inline qd::zero::ProxyId makeProxy(ModelElement const& element)
{
    static int next = 0;
    qd::zero::ProxyId id;
    id.first = u"proxy";
    id.second = std::u16string(u"#") + static_cast<char16_t>(u'a' + (next++ % 26));
    id.second += std::u16string(1, static_cast<char16_t>(u'0' + next / 26));
    element->makeProxy(id);
    return id;
}

inline boost::uuids::uuid newId()
{
    return qd::zero::generateNewUuid();
}

} // namespace vel::test
