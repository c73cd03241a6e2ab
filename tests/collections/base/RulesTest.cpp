// The shared checks: which handles and results may enter, the class check of
// the type-erased operations, checked conversions in the entries the framework
// calls, the model check, containment by property, and where proxies are
// resolved; and the element-side entries to the basic operations.

#include "tests/collections/base/support/CollectionTesting.hpp"

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/base/GenericInterfaces.hpp"
#include "values/messages/Qd0Messages.hpp"

#include <stdexcept>
#include <string>
#include <variant>

namespace vel::test {
namespace {

namespace rules = qd::zero::rules;
using E = CollectionEvent;
using IncompatibleTypes =
    foundation::core::except::Exception<qd0::messages::CannotAddIncompatibleTypes, std::exception, void>;

// The two class names "CannotAddIncompatibleTypes" carries, in order.
template <class Action>
std::pair<std::u16string, std::u16string> incompatibleNames(Action&& action)
{
    // Exceptions of other types are not caught and reach the test itself. The first argument is
    // the class that was offered, the second the class the collection expects.
    try {
        action();
    } catch (IncompatibleTypes const& raised) {
        auto const& arguments = raised.message.arguments;
        return {std::get<std::u16string>(arguments.at(0)), std::get<std::u16string>(arguments.at(1))};
    }
    // Reached when the action returned normally. The failure is non-fatal because the function
    // must return a value; the empty pair then fails the caller's comparison too.
    ADD_FAILURE() << "CannotAddIncompatibleTypes was not raised";
    return {};
}

class RulesTest : public CollectionTest {
protected:
    // A handle to a destroyed element, as distinct from an empty handle; the rules have to turn
    // away both.
    SimulationSettings dead()
    {
        SimulationSettings element = newSettings();
        element->destroy();
        return element;
    }

    // Without an owner this set has no model to check against and opens no transactions, so the
    // tests see the element rules by themselves.
    SettingsSet set{nullptr, makeProperty()};
    SimulationSettings settings = newSettings();
    BehaviorType behaviorType = BehaviorType::create(model, newId());
};

TEST_F(RulesTest, OnlyValidHandlesEnterAndOnlyValidResolvedOnesReplaceAProxy)
{
    SimulationSettings const proxy = proxyFor(localId(u"p"));
    struct Case {
        char const* name;
        ModelElement element;
        bool valid;
        bool resolved;
    };
    // The proxy row separates the two rules: a proxy is valid and may enter a collection, but it
    // is not resolved and so may not take the place of another proxy.
    for (Case const& c : {Case{"empty", ModelElement(), false, false}, Case{"dead", dead(), false, false},
                          Case{"live", settings, true, true}, Case{"proxy", proxy, true, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rules::isValid(c.element), c.valid);
        EXPECT_EQ(rules::isResolved(c.element), c.resolved);
    }
}

TEST_F(RulesTest, TheTypeErasedEntriesIgnoreInvalidElementsAndRefuseOtherClassesNamingBoth)
{
    // Three outcomes: false for an element to be ignored, true for one that may enter, and an
    // exception for a live element of the wrong class.
    EXPECT_FALSE(rules::admitGeneric<SimulationSettings>(ModelElement()));
    EXPECT_FALSE(rules::admitGeneric<SimulationSettings>(dead()));
    EXPECT_TRUE(rules::admitGeneric<SimulationSettings>(settings));
    EXPECT_EQ(incompatibleNames([&] { rules::admitGeneric<SimulationSettings>(behaviorType); }),
              std::make_pair(std::u16string(u"vel.BehaviorType"), std::u16string(u"vel.SimulationSettings")));

    // Queries answer instead of raising.
    EXPECT_FALSE(rules::admitQuery<SimulationSettings>(behaviorType));
    EXPECT_FALSE(rules::admitQuery<SimulationSettings>(ModelElement()));
    EXPECT_TRUE(rules::admitQuery<SimulationSettings>(settings));

    // Through an adaptor: nothing enters, nothing is found.
    qd::zero::GenericCollectionInterface& adaptor = *set.getGenericInterface();
    // The set's own entry raises, while the adaptor's query for the same element just answers
    // false; the size shows that the refusal came before any change.
    expectMessage("CannotAddIncompatibleTypes", [&] { set.genericAdd(behaviorType); });
    EXPECT_FALSE(adaptor.genericContains(behaviorType));
    EXPECT_EQ(adaptor.genericSize(), 0u);
}

TEST_F(RulesTest, TheFrameworkEntriesRefuseAnElementOrCollectionOfAnotherKind)
{
    // Makes an element that is wrong by class and a proxy at once, so that the proxy path cannot
    // skip the class check.
    BehaviorType proxyOfAnotherClass = BehaviorType::create(model, newId());
    proxyOfAnotherClass->makeProxy(localId(u"other"));

    EXPECT_EQ(incompatibleNames([&] { set.basicAdd(behaviorType); }),
              std::make_pair(std::u16string(u"vel.BehaviorType"), std::u16string(u"vel.SimulationSettings")));
    expectMessage("CannotAddIncompatibleTypes", [&] { set.basicAddWithProxy(proxyOfAnotherClass); });
    // The refusal comes before the proxy table is created, so a failed call leaves no empty table
    // behind.
    EXPECT_EQ(set.getProxyTable(), nullptr);
    EXPECT_TRUE(set.empty());

    ProbeSet<BehaviorType> otherClass(nullptr, makeProperty());
    // The source needs a member: the failure comes from converting an element, under a different
    // message than adding one.
    otherClass.insert(behaviorType);
    expectMessage("CannotCastIncompatibleTypes", [&] { set.copyContents(otherClass); });
    EXPECT_TRUE(set.empty());

    // A collection that holds no references at all.
    struct Plain final : qd::zero::AbstractOwnedCollection {
        Plain() : AbstractOwnedCollection(nullptr, {}) {}
        qd::zero::meta::Type getCollectionType() const override { return {}; }
        bool empty() const override { return true; }
        void copyContents(AbstractOwnedCollection const&) override {}
    } plain;
    // There are no elements to convert here, so the failure is about the kind of collection and is
    // a plain argument error, not a class message.
    EXPECT_THROW(set.copyContents(plain), std::invalid_argument);

    // An empty handle converts to an empty one without an error. `elementAsOrEmpty` also answers
    // with an empty handle when the class does not match.
    EXPECT_TRUE(qd::zero::elementAs<SimulationSettings>(ModelElement()).isNull());
    EXPECT_EQ(qd::zero::elementAs<SimulationSettings>(settings), settings);
    EXPECT_TRUE(qd::zero::elementAsOrEmpty<SimulationSettings>(behaviorType).isNull());
}

TEST_F(RulesTest, TheModelIsCheckedThroughTheOwnerAndADetachedCopyAllowsEverything)
{
    Model other = Model::create();
    SimulationSettings const foreign = SimulationSettings::create(other, newId());
    auto bag = Bag::create(model, makeProperty());

    // The model to compare with comes from the owner. This set has none, so an element of any
    // model passes.
    EXPECT_NO_THROW(set.checkCompatibleModel(foreign.getImpl()));
    expectMessage("CannotCreateCrossModelAssociation", [&] { bag->items.insert(foreign); });
    EXPECT_TRUE(bag->items.empty());
    EXPECT_NO_THROW(bag->items.checkCompatibleModel(settings.getImpl()));

    // Linking makes the other model acceptable to the owner's, and the insert refused above now
    // succeeds with the same element.
    model->linkModel(other);
    bag->items.insert(foreign);
    EXPECT_TRUE(bag->items.contains(foreign));
}

TEST_F(RulesTest, ACollectionIsCompositeExactlyWhenItsPropertyContainsItsMembers)
{
    // The answer comes from the property's containment flag, which is off by default. A collection
    // with an empty property is not composite either.
    EXPECT_FALSE(SettingsSet(nullptr, makeProperty()).isComposite());
    EXPECT_TRUE(SettingsSet(nullptr, makeProperty({.containment = true})).isComposite());
    EXPECT_FALSE(SettingsSet(nullptr, qd::zero::meta::Property()).isComposite());
}

TEST_F(RulesTest, ProxiesResolveThroughTheOwnersModelOrWithoutOwnerThroughTheirOwn)
{
    // The proxy's own model knows the target; the owner's model does not.
    Model other = Model::create();
    SimulationSettings const target = SimulationSettings::create(other, newId());
    SimulationSettings const proxy = SimulationSettings::create(other, newId());
    qd::zero::ProxyId const id = localId(u"routed");
    // Registered with `other` alone, so the result tells which model was asked: the target if it
    // was the proxy's own, the proxy itself if it was the bag's.
    other->setProxyTarget(id, target);
    proxy->makeProxy(id);
    auto bag = Bag::create(model, makeProperty());

    CollectionRecorder recorder;
    EXPECT_EQ(set.resolveProxy(proxy), target);
    EXPECT_EQ(set.peekResolveProxy(proxy), target);
    // A proxy that cannot be resolved is returned as it is, so callers must compare or check the
    // result and not expect an empty handle.
    EXPECT_EQ(bag->items.resolveProxy(proxy), proxy);
    EXPECT_EQ(bag->items.peekResolveProxy(proxy), proxy);
    // One event per call, including the two that found no target. Each records the proxy asked
    // about, not the element it resolved to.
    EXPECT_EQ(recorder.events(), (Events{E::ProxyResolved, E::ProxyPeeked, E::ProxyResolved, E::ProxyPeeked}));
    EXPECT_EQ(recorder.records().front().element, proxy.getImpl());
}

TEST_F(RulesTest, TheElementSideEntriesReachTheBasicOperationsAndToleratesNoCollection)
{
    auto bag = Bag::create(model, makeProperty());
    qd::zero::ModelElementImpl& owner = *bag.getImpl();
    SimulationSettings const other = newSettings();

    // These entries take the collection by pointer, which lets a caller pass null for one that
    // does not exist. Adding two and removing the first leaves {other}.
    owner._basicAdd(&bag->items, settings);
    owner._basicAdd(&bag->items, other);
    owner._basicRemove(&bag->items, settings);
    EXPECT_EQ(bag->items.getAllValues(), (std::vector<ModelElement>{other}));

    SettingsSet copy(nullptr, makeProperty());
    owner._basicCopyValues(&copy, &bag->items);
    EXPECT_EQ(copy.getAllValues(), (std::vector<ModelElement>{other}));
    // A proxy is stored apart from the elements, so the check below reads values and proxies
    // together to show that copying from null empties both.
    copy.addProxy(proxyFor(localId(u"kept apart")));
    owner._basicCopyValues(&copy, nullptr); // an absent copy stands for the empty collection
    EXPECT_TRUE(copy.getAllValuesAndProxies().empty());

    // `settings` was removed above and is now reachable just through this proxy, yet `contains`
    // answers true as well.
    bag->items.addProxy(proxyResolvingTo(settings, u"back"));
    EXPECT_TRUE(owner._basicContainsProxyTo(&bag->items, settings));
    EXPECT_TRUE(bag->items.contains(settings));

    owner._basicClear(&bag->items);
    EXPECT_TRUE(bag->items.empty());

    // No collection: nothing to do, and no proxy found.
    owner._basicAdd(nullptr, settings);
    owner._basicRemove(nullptr, settings);
    owner._basicClear(nullptr);
    // A null target is a no-op even with a source given, unlike a null source, which clears the
    // target.
    owner._basicCopyValues(nullptr, &copy);
    EXPECT_FALSE(owner._basicContainsProxyTo(nullptr, settings));
}

TEST_F(RulesTest, AdaptorsShareTheDefaultsOfTheBaseInterface)
{
    qd::zero::GenericCollectionInterface& adaptor = *set.getGenericInterface();
    EXPECT_EQ(set.getCollectionType(), qd::zero::meta::Type(SimulationSettings::metaClass()));
    // The set is empty, so 42 would be out of range for a sequence; here the call amounts to a
    // plain add.
    adaptor.genericEnsureAt(settings, 42); // no positions: the index is ignored
    EXPECT_TRUE(adaptor.genericContains(settings));
    // Adding through the adaptor and removing through the set act on the same contents, so the
    // adaptor's size returns to 0.
    set.genericRemove(settings); // forwarded to the adaptor
    EXPECT_EQ(adaptor.genericSize(), 0u);
    EXPECT_FALSE(adaptor.isSequenceInterface() || adaptor.isMapInterface() || adaptor.isMultimapInterface());
}

} // namespace
} // namespace vel::test
