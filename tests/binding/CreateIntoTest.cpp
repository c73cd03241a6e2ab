// "createIntoAttributes" of "vel.Actor" and "createIntoParameters" of
// "vel.Behavior" from a script: the new Variable inside the owner's
// name-keyed map and bound to a host object; every refused call leaves the
// model as it was.

#include "qd/zero/Uuid.hpp"
#include "support/PackageHost.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace binding_test;

char const* const identifier = "87654321-4321-8765-4321-876543218765";

using VariableMap = qd::zero::ElementMap<std::u16string, vel::Variable>;

// One row per owning class under test: the class to construct, the script method to call on it,
// and an accessor to the map that method fills, so one set of test bodies serves both owners.
struct Owner {
    char const* className;
    char const* method;
    VariableMap const& (*map)(qd::zero::ModelElement const& owner);
};

// The accessors return a reference reached through a temporary handle, so the element has to be
// kept alive elsewhere; in the fixture `behavior` does that.
Owner const owners[] = {
    {"vel.Actor", "createIntoAttributes",
     [](qd::zero::ModelElement const& e) -> VariableMap const& {
         return qd::zero::handleCast<vel::Actor>(e)->getAttributes();
     }},
    {"vel.Behavior", "createIntoParameters",
     [](qd::zero::ModelElement const& e) -> VariableMap const& {
         return qd::zero::handleCast<vel::Behavior>(e)->getParameters();
     }},
};

class CreateInto : public PackageHost, public ::testing::WithParamInterface<Owner> {
protected:
    void SetUp() override
    {
        // The base set-up comes first because construct() needs its host session; TearDown mirrors
        // this and drops the owner's object before the package goes.
        PackageHost::SetUp();
        behavior = construct(GetParam().className);
    }
    void TearDown() override
    {
        behavior.reset();
        PackageHost::TearDown();
    }

    qd::zero::ModelElement owner() const { return elementOf<qd::zero::ModelElement>(behavior.get()); }
    VariableMap const& parameters() const { return GetParam().map(owner()); }
    std::size_t parameterCount() const { return parameters().size(); }

    // The call with the behavior first; the new Variable's object, or null without slots.
    Array create(std::vector<yxArray_tag*> const& inputs, bool withSlots = true)
    {
        obel::testing::CallResult result = session.callOn(behavior.get(), GetParam().method, inputs, 1, withSlots);
        EXPECT_EQ(result.outputCount, 1);
        // Array takes over the returned output. A call made without slots has an empty output
        // list, which gives a null Array instead of an out-of-range read.
        return Array(result.outputs.empty() ? nullptr : result.outputs[0]);
    }
    // Expects the call to raise `key` and to leave the model unchanged.
    void expectRefused(std::string const& key, std::vector<yxArray_tag*> const& inputs)
    {
        // Both counts are taken just before the call, so the check also works in the middle of a
        // test: with one Variable already in the map it compares 1 with 1.
        std::size_t const elements = theModel()->elementCount();
        std::size_t const parameters = parameterCount();
        expectMessage(key, [&] { create(inputs); });
        EXPECT_EQ(theModel()->elementCount(), elements) << "no Variable left behind";
        EXPECT_EQ(parameterCount(), parameters);
    }
    static Array named(std::u16string const& name, std::size_t count = 1)
    {
        // The text is released from its temporary Array because the struct needs the raw array
        // beyond this expression. `count` sets how many elements the struct array has.
        return initialValues({{"name", text(name).release()}}, count);
    }

    // The owner's object.
    Array behavior;
};

TEST_P(CreateInto, TheNewVariableIsContainedUnderItsNameAndBoundOnce)
{
    Array x = named(u"x");
    Array variable = create({x.get()});
    ASSERT_TRUE(yxIsClass(variable.get(), "vel.Variable"));
    vel::Variable const created = elementOf<vel::Variable>(variable.get());
    EXPECT_TRUE(parameters()[u"x"] == created);
    EXPECT_EQ(created->getName(), u"x");
    // The count is read while the binding and the local handle both hold the Variable. Comparing
    // with counted - 1 leaves the model's own references out of the test.
    int const counted = created->refCount.load();
    variable.reset();
    EXPECT_EQ(created->refCount.load(), counted - 1) << "the binding's one reference goes back";
}

TEST_P(CreateInto, TheOwnerAloneAndTheOwnerWithAnIdentifier)
{
    // With no initial values the name stays empty, so the Variable lands under the key u"", which
    // the next unnamed call collides with.
    Array unnamed = create({});
    EXPECT_TRUE(parameters()[u""] == elementOf<vel::Variable>(unnamed.get()));
    // A second unnamed Variable takes the same key.
    expectRefused("UniquenessConstraint", {});

    Array y = named(u"y");
    Array uuid(yxCreateString(identifier));
    // The identifier alone: the default builder, and no name: the key is taken.
    expectRefused("UniquenessConstraint", {uuid.get()});
    // The identifier was just part of a refused call and is accepted here together with a name, so
    // the refusal did not use it up.
    Array withIdentifier = create({y.get(), uuid.get()});
    EXPECT_EQ(elementOf<vel::Variable>(withIdentifier.get())->identifier(), qd::zero::parseUuid(identifier));
}

TEST_P(CreateInto, RefusedInputsCreateNothing)
{
    Array x = named(u"x");
    // `held` puts u"x" into the map first; without it the struct in otherX would be a valid input
    // and the first refusal below would not happen.
    Array held = create({x.get()});
    Array uuid(yxCreateString(identifier));
    Array unreadable = number(4);
    Array otherX = named(u"x");
    expectRefused("UniquenessConstraint", {otherX.get()});
    // Order matters: the struct of initial values precedes the identifier, so the swapped pair is
    // refused although each input is valid in its own place.
    expectRefused("InvalidValue", {uuid.get(), otherX.get()});
    expectRefused("InvalidValue", {otherX.get(), unreadable.get()});
    expectRefused("InvalidValue", {unreadable.get()});
}

TEST_P(CreateInto, AStructOfSeveralElementsIsAcceptedAndNoSlotsStillCreate)
{
    Array several = named(u"z", 3);
    Array variable = create({several.get()});
    EXPECT_EQ(parameterCount(), 1u);
    Array w = named(u"w");
    EXPECT_EQ(create({w.get()}, false).get(), nullptr);
    EXPECT_EQ(parameterCount(), 2u) << "created and inserted without an output slot";
}

TEST_P(CreateInto, AProxyOwnerIsRefusedAndTheModelStaysAsItWas)
{
    makeProxy(owner());
    // Counted after makeProxy, so whatever that conversion does to the model stays out of the
    // comparison.
    std::size_t const elements = theModel()->elementCount();
    Array x = named(u"x");
    expectMessage("CannotModifyProxy", [&] { create({x.get()}); });
    EXPECT_EQ(theModel()->elementCount(), elements);
}

TEST_P(CreateInto, ACreatedElementThatIsNoVariableIsRefused)
{
    auto& registry = qd::zero::meta::MetaRegistry::getInstance();
    // The registry is one shared instance. Factory and creator are saved before the swap and put
    // back at the end, or later tests would build SimulationSettings where they ask for a
    // Variable.
    auto const factory = registry.getBuilderFactory(vel::Variable::metaClass());
    auto const creator = registry.getCollectionCreator(vel::Variable::metaClass());
    registry.registerType(vel::Variable::metaClass(), creator, &newBuilder<vel::SimulationSettings>);
    expectRefused("CannotCastIncompatibleTypes", {});
    registry.registerType(vel::Variable::metaClass(), creator, factory);
}

TEST_P(CreateInto, ADeadOrMissingOwnerIsAnInvalidHandle)
{
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed);
        // First turn: a live object of a class that is not the owner's. Second turn: an object of
        // the right class whose element is destroyed before the call.
        Array self = destroyed ? construct(GetParam().className) : construct("vel.BehaviorType");
        if (destroyed) {
            qd::zero::Transaction transaction = theModel()->beginTransaction(false);
            elementOf<qd::zero::ModelElement>(self.get())->destroy();
            transaction.commit();
        }
        std::size_t const elements = theModel()->elementCount();
        try {
            // The class is named explicitly because a BehaviorType object would not lead to this
            // method by dispatch on the object itself.
            session.call(GetParam().className, GetParam().method, {self.get()}, 1);
            ADD_FAILURE() << "accepted";
        } catch (matrix::HostError const& raised) {
            // The refusal may arrive as either exception type; HostError reports the bare key, the
            // other the full message ID.
            EXPECT_EQ(raised.key(), "InvalidHandle");
        } catch (foundation::core::except::IMsgIDException const& raised) {
            EXPECT_EQ(raised.GetID(), "Ostrel:class:InvalidHandle");
        }
        EXPECT_EQ(theModel()->elementCount(), elements);
    }
}

TEST_P(CreateInto, AnOwnerThatOutlivedItsModelIsAnInvalidHandle)
{
    // `behavior` still holds the element after the model is released, which is why its handle and
    // its map can be read below.
    model.reset();
    ASSERT_FALSE(owner()->getModel());
    Array x = named(u"x");
    try {
        create({x.get()});
        ADD_FAILURE() << "accepted";
    } catch (matrix::HostError const& raised) {
        EXPECT_EQ(raised.key(), "InvalidHandle");
    } catch (foundation::core::except::IMsgIDException const& raised) {
        EXPECT_EQ(raised.GetID(), "Ostrel:class:InvalidHandle");
    }
    EXPECT_EQ(parameterCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Owners, CreateInto, ::testing::ValuesIn(owners), [](auto const& info) {
    // The method name becomes the test suffix, so it has to differ between rows and consist of
    // characters gtest accepts.
    return std::string(info.param.method);
});

} // namespace
