// Models seen from one another: which targets an element may reference,
// linked models, and what proxies resolve to.

#include "support/Probe.hpp"

#include "qd/zero/FrameworkMessage.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

// Checks references and proxies across three models: home, linked, which SetUp joins to home, and
// other, which is joined to neither. An identity built here goes to makeProxy, which turns a new
// Probe into a proxy standing for it. A test may then give that identity a target in home, and
// resolving the proxy leads there. Without a target the proxy resolves to itself. Resolving and
// peeking return the same handle but are counted apart, and only resolving can be made to fail.
ProxyId proxyId(std::u16string second, char16_t const* otherModel = nullptr)
{
    ProxyId id;
    id.first = u"stored";
    id.second = std::move(second);
    // A null pointer leaves otherModel unset, which is not the same as a model with an empty name.
    if (otherModel) {
        id.otherModel = std::u16string(otherModel);
    }
    return id;
}

// A new proxy of `model` standing for `id`.
ModelElement makeProxy(Model const& model, ProbeTally& tally, ProxyId const& id)
{
    ModelElement proxy(new Probe(model.getImpl(), generateNewUuid(), tally));
    // The element is made a proxy before its creation is announced, so whatever the announcement
    // reaches already sees a proxy.
    proxy->makeProxy(id);
    proxy->notifyCreated();
    return proxy;
}

class ModelLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Failures set up by an earlier test in the same process must not carry over into this
        // one.
        testing::clearInjectedFailures();
        home->linkModel(linked);
    }

    meta::Property property(bool crossModelForbidden)
    {
        // The property is created in home even for the case whose source lives in linked.
        meta::Property made =
            meta::createMetaElement<meta::PropertyImpl>(home, generateNewUuid(), u"ref", ValueFlags::Single, false);
        made->setIsCrossModelForbidden(crossModelForbidden);
        return made;
    }

    // Declared before the models and so destroyed after them: the probes are handed this tally,
    // and a model may still hold probes when it goes.
    ProbeTally tally;
    Model home = Model::create();
    Model other = Model::create();
    Model linked = Model::create();
};

TEST_F(ModelLinkTest, WhichTargetsAnElementMayReference)
{
    ModelElement source = makeProbe(home, tally);
    ModelElement fromLinked = makeProbe(linked, tally);
    ModelElement sameModel = makeProbe(home, tally);
    ModelElement deadSameModel = makeProbe(home, tally);
    deadSameModel->destroy();
    ModelElement otherModel = makeProbe(other, tally);
    ModelElement linkedModel = makeProbe(linked, tally);
    // It lives in a model that home is not linked to, so being a proxy is the only thing that
    // makes it an allowed target.
    ModelElement proxyInOther = makeProxy(other, tally, proxyId(u"p", u"home"));
    meta::Property const plain = property(false);
    meta::Property const forbidding = property(true);

    struct Case {
        char const* name;
        ModelElement from;
        ModelElementImpl const* target;
        meta::Property property;
        bool allowed;
    };
    // The property decides only between linked models. A forbidding one stops neither the same
    // model nor a proxy, and a plain one does not open up a model without a link.
    Case const cases[] = {
        {"no target", source, nullptr, forbidding, true},
        {"the same model", source, sameModel.getImpl(), forbidding, true},
        {"a destroyed element of the same model", source, deadSameModel.getImpl(), plain, true},
        {"a proxy of another model", source, proxyInOther.getImpl(), forbidding, true},
        {"another model", source, otherModel.getImpl(), plain, false},
        {"another model, no property", source, otherModel.getImpl(), meta::Property(), false},
        {"a linked model", source, linkedModel.getImpl(), plain, true},
        {"a linked model, no property", source, linkedModel.getImpl(), meta::Property(), true},
        {"a linked model through a property that forbids it", source, linkedModel.getImpl(), forbidding, false},
        {"the link seen from the other side", fromLinked, sameModel.getImpl(), plain, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.allowed) {
            EXPECT_NO_THROW(c.from->checkCompatibleModel(c.target, c.property));
            continue;
        }
        // Caught by hand because the message ID must be checked too, not just the exception's
        // type. The failure line is reached only when the call returns normally.
        try {
            c.from->checkCompatibleModel(c.target, c.property);
            ADD_FAILURE() << "accepted";
        } catch (FrameworkMessageException const& e) {
            EXPECT_EQ(e.GetID(), "qd0:messages:CannotCreateCrossModelAssociation");
        }
    }
}

TEST_F(ModelLinkTest, ALinkIsMutualAndEndsWithEitherModel)
{
    // SetUp made the link from home's side only, yet both models must report it.
    EXPECT_TRUE(home->isLinkedTo(linked.getImpl()));
    EXPECT_TRUE(linked->isLinkedTo(home.getImpl()));
    EXPECT_FALSE(home->isLinkedTo(other.getImpl()));
    EXPECT_FALSE(other->isLinkedTo(home.getImpl()));
    EXPECT_THROW(home->linkModel(Model()), std::invalid_argument);

    // Either model may go first; the other must not reach it afterwards
    // (AddressSanitizer tells when it does).
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "first goes first" : "second goes first");
        // Held in optionals so that either model can be released at a chosen moment while the
        // other lives on.
        std::optional<Model> first(Model::create());
        std::optional<Model> second(Model::create());
        (*first)->linkModel(*second);
        (*second)->linkModel(*first); // linking twice is linking once
        // The survivor is linked to other afterwards, which makes it use its links once its
        // partner is gone. At the end of the round the survivor goes too, this time while other
        // lives on.
        if (firstGoesFirst) {
            first.reset();
            (*second)->linkModel(other);
        } else {
            second.reset();
            (*first)->linkModel(other);
        }
    }
}

TEST_F(ModelLinkTest, AProxyResolvesToWhatItsIdentityWasGivenElseToItself)
{
    ModelElement from = makeProbe(home, tally);
    ModelElement local = makeProbe(home, tally);
    ModelElement remote = makeProbe(linked, tally);
    ModelElement replaced = makeProbe(home, tally);

    struct Case {
        char const* name;
        ProxyId id;
        std::vector<ModelElement> targets; // given in turn; none: never given
        bool resolvesToItself;
    };
    // Never given and given nothing are different: the first leaves the proxy standing for itself,
    // the second resolves to an empty handle. In the last case the identity is given twice and the
    // later target, replaced, wins.
    Case const cases[] = {
        {"an identity never given", proxyId(u"unknown"), {}, true},
        {"an element of the same model", proxyId(u"local"), {local}, false},
        {"an element of a linked model", proxyId(u"remote", u"linked"), {remote}, false},
        {"nothing", proxyId(u"nothing"), {ModelElement()}, false},
        {"given again", proxyId(u"replaced"), {local, replaced}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ModelElement proxy = makeProxy(home, tally, c.id);
        for (ModelElement const& target : c.targets) {
            // The target is set in home, the model that resolves the proxy, even where the target
            // itself lives in linked.
            home->setProxyTarget(c.id, target);
        }
        // back() needs a target to exist; the one case with an empty list resolves to itself and
        // never gets there.
        ModelElement const expected = c.resolvesToItself ? proxy : c.targets.back();
        // The counters run on through all cases, so each case compares with the values read just
        // before its own calls.
        std::size_t const resolves = home->resolveProxyCalls();
        std::size_t const peeks = home->peekResolveProxyCalls();

        EXPECT_EQ(home->resolveProxy(*from.getImpl(), proxy), expected);
        EXPECT_EQ(home->peekResolveProxy(*from.getImpl(), proxy), expected);
        // One call of each kind has been made, so each counter must have grown by exactly one; a
        // peek counted as a resolve would show here.
        EXPECT_EQ(home->resolveProxyCalls(), resolves + 1);
        EXPECT_EQ(home->peekResolveProxyCalls(), peeks + 1);
        // The target given as nothing is an empty handle and must not be dereferenced.
        if (!c.resolvesToItself && expected) {
            EXPECT_TRUE(expected->getPersistentProxyId(false) == c.id)
                << "the target remembers the identity it was referenced by";
        }
    }
}

TEST_F(ModelLinkTest, AHandleThatIsNoProxyResolvesToItself)
{
    ModelElement from = makeProbe(home, tally);
    ModelElement plain = makeProbe(home, tally);
    for (ModelElement const& handle : {plain, ModelElement()}) {
        EXPECT_EQ(home->resolveProxy(*from.getImpl(), handle), handle);
        EXPECT_EQ(home->peekResolveProxy(*from.getImpl(), handle), handle);
    }
}

TEST_F(ModelLinkTest, AResolutionThatFailsReachesTheCaller)
{
    ModelElement from = makeProbe(home, tally);
    ModelElement proxy = makeProxy(home, tally, proxyId(u"p"));
    // Set up only once the proxy exists, and in scope until the test ends, so the peek below also
    // runs under it. That proxy was never given a target, so peeking returns the proxy itself.
    testing::ScopedFailure failure("Model::resolveProxy");
    EXPECT_THROW((void)home->resolveProxy(*from.getImpl(), proxy), testing::InjectedFailure);
    EXPECT_EQ(home->peekResolveProxy(*from.getImpl(), proxy), proxy) << "peeking loads nothing, so cannot fail";
}

TEST_F(ModelLinkTest, PersistentProxyIdentities)
{
    ProxyId const id = proxyId(u"p");
    ModelElement proxy = makeProxy(home, tally, id);
    EXPECT_TRUE(proxy->isProxy());
    EXPECT_TRUE(proxy->getProxyId() == id);
    EXPECT_TRUE(proxy->getPersistentProxyId(true) == id) << "a proxy's own identity";

    ModelElement plain = makeProbe(home, tally);
    EXPECT_FALSE(plain->isProxy());
    EXPECT_FALSE(plain->getProxyId());
    // Has to come before the call with true: false only reads an identity, whereas true makes one
    // that later calls with false find as well.
    EXPECT_FALSE(plain->getPersistentProxyId(false)) << "never referenced through a proxy";
    boost::optional<ProxyId> const made = plain->getPersistentProxyId(true);
    ASSERT_TRUE(made);
    // The text of a UUID is plain ASCII, so widening it character by character gives the same text
    // in UTF-16.
    std::string const text = boost::uuids::to_string(plain->identifier());
    EXPECT_EQ(made->first, std::u16string(text.begin(), text.end()));
    EXPECT_FALSE(made->otherModel);
    EXPECT_TRUE(plain->getPersistentProxyId(false) == made) << "kept once made";
}

} // namespace
} // namespace qd::zero::test
