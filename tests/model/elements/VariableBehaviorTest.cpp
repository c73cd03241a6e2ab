// What sets Variable and Behavior apart from the other classes: a Variable's
// integer dimensions and its name, the key of the behavior's parameters; a
// behavior's parameters map with its creation paths and destruction cascade.

#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/Variable.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include "matrix/HostError.hpp"
#include "qd/zero/ElementImpl.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace vel::test {
namespace {

using Parameters = qd::zero::ElementMap<std::u16string, Variable>;

class VariableBehaviorTest : public ModelTest {
protected:
    static std::vector<int> valuesOf(qd::zero::PrimitiveSequence<int> const& list)
    {
        return {list.getValues().begin(), list.getValues().end()};
    }

    std::unique_ptr<Variable::Builder> variableBuilder(std::u16string const& name)
    {
        auto builder = std::make_unique<Variable::Builder>(model);
        builder->setName(name);
        return builder;
    }

    Variable addParameter(std::u16string const& name, Behavior const& into = {})
    {
        std::unique_ptr<Variable::Builder> builder = variableBuilder(name);
        return (into.isNull() ? behavior : into)->createIntoParameters(Variable::BuilderWrapper{*builder}, newId());
    }

    // The live map, read without a proxy check or resolution.
    Parameters& parameters(Behavior const& of = {})
    {
        Value const value = (of.isNull() ? behavior : of)->getPropertyValue(package().m_Behavior_parameters,
                                                                             Tag::IN_MEMORY_ONLY);
        return *static_cast<Parameters*>(static_cast<qd::zero::AbstractOwnedCollection*>(value.data));
    }

    Variable variable = Variable::create(model, newId());
    Behavior behavior = Behavior::create(model, newId());
};

// ---------------------------------------------------------------- Variable

TEST_F(VariableBehaviorTest, ANewVariableHasEmptyTextsAndAPresentEmptyDimensions)
{
    Variable::Builder empty(model);
    Variable const built = qd::zero::handleCast<Variable>(empty.create(newId()));
    for (Variable const& each : {variable, built}) {
        EXPECT_FALSE(each->hasDimensions());
        EXPECT_TRUE(each->getDimensions().empty());
        EXPECT_FALSE(each->hasPropertyValue(package().m_Variable_dimensions, Tag::PUBLIC_ACCESS));
        EXPECT_TRUE(each->hasPropertyValue(package().m_Variable_value, Tag::PUBLIC_ACCESS));
        Value const dimensions = each->getPropertyValue(package().m_Variable_dimensions, Tag::PUBLIC_ACCESS);
        EXPECT_EQ(dimensions.data, &each->getDimensions());
        EXPECT_FALSE(dimensions.ownsData());
    }
}

TEST_F(VariableBehaviorTest, ABuilderAppendsOneDimensionPerValue)
{
    Variable::Builder builder(model);
    Value const three(qd::zero::meta::StandardTypes::integer(), 3, ValueFlags::Single);
    builder.setOrAdd(package().m_Variable_dimensions, three);
    builder.setOrAdd(package().m_Variable_dimensions, three);
    builder.doAddDimensions({4, 5});
    EXPECT_EQ(valuesOf(qd::zero::handleCast<Variable>(builder.create(newId()))->getDimensions()),
              (std::vector<int>{3, 3, 4, 5}));

    builder.doClearDimensions();
    EXPECT_TRUE(qd::zero::handleCast<Variable>(builder.create(newId()))->getDimensions().empty());
    expectMessage("CannotCastIncompatibleTypes",
                  [&] { builder.setOrAdd(package().m_Variable_dimensions, textValue(u"3")); });
}

TEST_F(VariableBehaviorTest, TheDimensionsOfAProxyAreStillReadable)
{
    makeProxy(variable);
    EXPECT_NO_THROW(variable->getDimensions());
    EXPECT_NO_THROW(variable->getDimensionsMutable());
    expectMessage("CannotModifyProxy", [&] { variable->setName(u"x"); });
}

TEST_F(VariableBehaviorTest, DimensionsChangedBackKeepTheChangeUnlessTheyWereEmpty)
{
    auto changedIn = [&](std::function<void()> const& edit) {
        {
            qd::zero::Transaction transaction = model->beginTransaction(false);
            edit();
            transaction.commit();
        }
        auto const* change = lastChangeOf(variable);
        return change && change->storage->bits.test(4);
    };
    auto& dimensions = variable->getDimensionsMutable();
    EXPECT_FALSE(changedIn([&] {
        dimensions.push_back(1);
        dimensions.erase(dimensions.begin());
    }));
    dimensions.push_back(2);
    EXPECT_TRUE(changedIn([&] {
        dimensions.push_back(1);
        dimensions.erase(dimensions.begin() + 1);
    }));
}

TEST_F(VariableBehaviorTest, AnAbandonedTransactionRestoresTheDimensionsOrEmptiesThem)
{
    auto& dimensions = variable->getDimensionsMutable();
    auto edit = [&] {
        dimensions.push_back(9);
        dimensions.erase(dimensions.begin());
    };
    for (bool const nested : {false, true}) {
        for (std::vector<int> const& before : {std::vector<int>{}, std::vector<int>{7, 8}}) {
            SCOPED_TRACE(nested ? "nested" : "flat");
            dimensions.clear();
            for (int each : before) {
                dimensions.push_back(each);
            }
            {
                qd::zero::Transaction outer = model->beginTransaction(true);
                if (nested) {
                    qd::zero::Transaction inner = model->beginTransaction(true);
                    edit();
                    inner.commit();
                }
                edit();
            }
            EXPECT_EQ(valuesOf(dimensions), before);
        }
    }
}

TEST_F(VariableBehaviorTest, InvalidationShowsTheDimensionsAndTheParameters)
{
    static std::vector<qd::zero::AbstractOwnedCollection*> seen;
    seen.clear();
    qd::zero::ElementImpl::m_callback = [](qd::zero::ElementImpl*, qd::zero::AbstractOwnedCollection* c) {
        seen.push_back(c);
    };
    variable->destroy();
    behavior->destroy();
    qd::zero::ElementImpl::m_callback = nullptr;
    EXPECT_EQ(seen, (std::vector<qd::zero::AbstractOwnedCollection*>{&variable->getDimensionsMutable(), &parameters()}));
}

// ---------------------------------------------------------------- Behavior

TEST_F(VariableBehaviorTest, ANewBehaviorHasNoTypeAndAnEmptyParametersMap)
{
    EXPECT_FALSE(behavior->hasType());
    EXPECT_FALSE(behavior->hasParameters());
    EXPECT_FALSE(behavior->hasPropertyValue(package().m_Behavior_type, Tag::PUBLIC_ACCESS));
    EXPECT_FALSE(behavior->hasPropertyValue(package().m_Behavior_parameters, Tag::PUBLIC_ACCESS));
    EXPECT_EQ(&behavior->getParameters(), &parameters());
}

TEST_F(VariableBehaviorTest, AProxyBehaviorRefusesEverySetterAndMapGetter)
{
    makeProxy(behavior);
    std::vector<std::pair<char const*, std::function<void()>>> const calls{
        {"setType", [&] { behavior->setType(BehaviorType::create(model, newId())); }},
        {"getParameters", [&] { behavior->getParameters(); }},
        {"getParametersMutable", [&] { behavior->getParametersMutable(); }},
        {"createIntoParameters", [&] { addParameter(u"x"); }},
    };
    for (auto const& [name, call] : calls) {
        SCOPED_TRACE(name);
        expectMessage("CannotModifyProxy", call);
    }
}

TEST_F(VariableBehaviorTest, ParametersAreCreatedIntoTheMapAndKeyedByName)
{
    Variable const speed = addParameter(u"speed");
    expectMessage("UniquenessConstraint", [&] { addParameter(u"speed"); });
    EXPECT_EQ(behavior->getParameters().size(), 1u);
    EXPECT_EQ(behavior->getParameters()[u"speed"], speed);
    EXPECT_EQ(speed->getContainer(), behavior.getImpl());
}

TEST_F(VariableBehaviorTest, ABuilderCreatesItsParametersInOrderAndRefusesTwoOfOneName)
{
    Behavior::Builder builder(model);
    std::unique_ptr<qd::zero::ModelElement::Builder> a = variableBuilder(u"a");
    builder.setOrAdd(package().m_Behavior_parameters, a);
    builder.addParameters(variableBuilder(u"b"));
    Behavior const built = qd::zero::handleCast<Behavior>(builder.create(newId()));
    EXPECT_EQ(built->getParameters().size(), 2u);

    Behavior::Builder twice(model);
    twice.addParameters(variableBuilder(u"a"));
    twice.addParameters(variableBuilder(u"a"));
    expectMessage("UniquenessConstraint", [&] { twice.create(newId()); });
}

TEST_F(VariableBehaviorTest, DestroyingABehaviorDestroysItsParameters)
{
    Variable const a = addParameter(u"a");
    Variable const b = addParameter(u"b");
    behavior->destroy();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(parameters().getAllValuesAndProxies().empty());
}

TEST_F(VariableBehaviorTest, CreateIntoADestroyedBehaviorIsRefusedBeforeAnythingIsMade)
{
    behavior->destroy();
    std::size_t const reported = reports.size();
    try {
        addParameter(u"a");
        ADD_FAILURE() << "expected Ostrel:class:InvalidHandle";
    } catch (matrix::HostError const& raised) {
        EXPECT_EQ(raised.key(), "InvalidHandle");
    }
    EXPECT_EQ(reports.size(), reported);
}

TEST_F(VariableBehaviorTest, RenamingAParameterMovesItsEntryAndKeepsTheMapUnique)
{
    Variable const a = addParameter(u"A");
    Variable const b = addParameter(u"B");
    expectMessage("UniquenessConstraint", [&] { b->setName(u"A"); });
    EXPECT_EQ(b->getName(), u"B");
    b->setName(u"C");
    EXPECT_EQ(behavior->getParameters()[u"C"], b);
    EXPECT_TRUE(behavior->getParameters()[u"B"].isNull());
    EXPECT_TRUE(lastChangeOf(behavior)->storage->bits.test(2));

    Behavior const other = Behavior::create(model, newId());
    Variable const elsewhere = addParameter(u"X", other);
    elsewhere->setName(u"A");
    variable->setName(u"A");
    EXPECT_EQ(other->getParameters()[u"A"], elsewhere);
}

TEST_F(VariableBehaviorTest, AReflectiveWriteUnderTheNoResolveTagsChecksBeforeDroppingTheProxy)
{
    BehaviorType const target = BehaviorType::create(model, newId());
    BehaviorType const proxy = BehaviorType::create(model, newId());
    model->setProxyTarget(makeProxy(proxy), target);
    Model const unlinked = Model::create();
    BehaviorType const foreign = BehaviorType::create(unlinked, newId());
    for (Tag const* tag : {&Tag::IN_MEMORY_ONLY, &Tag::NO_PROXY_RESOLVE}) {
        behavior->basicSetType(proxy);
        Value const write = Value::createElementValue(package().m_Behavior_type, foreign);
        expectMessage("CannotCreateCrossModelAssociation",
                      [&] { behavior->setPropertyValue(package().m_Behavior_type, write, *tag); });
        Value const stored = behavior->getPropertyValue(package().m_Behavior_type, Tag::IN_MEMORY_ONLY);
        EXPECT_EQ(stored.getValue<BehaviorType>(), proxy);
    }
}

} // namespace
} // namespace vel::test
