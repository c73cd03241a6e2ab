// The framework's host classes over live elements: element references through
// their marshaler, and a reference collection edited as "qd.zero.Sequence".

#include "support/HostFixture.hpp"
#include "support/RegistryScratch.hpp"

#include "matrix/HostError.hpp"
#include "obel/OBXClass.hpp"
#include "obel/factory/basic/BindingRegistry.hpp"
#include "obel/testing/HostSession.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/wq/FrameworkError.hpp"
#include "qd/zero/wq/FrameworkHostClasses.hpp"
#include "qd/zero/wq/MarshalerRegistrar.hpp"
#include "qd/zero/wq/PlainValues.hpp"
#include "qd/zero/wq/ValueMarshaler.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/testing/ArrayCount.hpp"
#include "yx/UniqueArray.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace qd::zero;
using obel::factory::basic::BindingRegistry;
using obel::internal::makeInterned;

using Array = yx::UniqueArray;

// An element of a scratch class.
class Node final : public ModelElementImpl {
public:
    // Each node gets a fresh uuid, so two nodes of the same class remain distinct elements.
    Node(ModelImpl* model, meta::Class type) : ModelElementImpl(model, generateNewUuid()), m_type(std::move(type)) {}
    meta::Class getMetaClass() const override { return m_type; }

private:
    meta::Class m_type;
};

// A plain ordered collection of element references with its adaptor.
class NodeList final : public ReferenceCollection {
    // Forwards generic edits to the list's basic operations, so a change made by a script shows up
    // directly in the elements vector. It holds a plain reference and is owned by the list it
    // refers to.
    class Adaptor final : public GenericCollectionInterface {
    public:
        explicit Adaptor(NodeList& list) : m_list(list) {}
        unsigned long genericSize() const override { return m_list.elements.size(); }
        void genericAdd(ModelElement const& element) override { m_list.basicAdd(element); }
        void genericRemove(ModelElement const& element) override { m_list.basicRemove(element); }
        void genericClear() override { m_list.basicClear(); }
        void genericBasicClear() override { m_list.basicClear(); }
        bool genericContains(ModelElement const& element) const override
        {
            return std::find(m_list.elements.begin(), m_list.elements.end(), element) != m_list.elements.end();
        }
        bool isSequenceInterface() const override { return true; }

    private:
        NodeList& m_list;
    };

public:
    // The adaptor is installed in the constructor body, where the list's own members already
    // exist. It refers to this very object, so a copied or moved list would carry an adaptor
    // pointing to the wrong one.
    explicit NodeList(ModelElementImpl* owner) : ReferenceCollection(owner, nullptr, nullptr)
    {
        genericInterface = std::make_unique<Adaptor>(*this);
    }
    meta::Type getCollectionType() const override { return meta::Type(); }
    bool empty() const override { return elements.empty(); }
    std::vector<ModelElement> getAllValues() const override { return elements; }
    void replaceProxy(ModelElement const&, unsigned long) override {}
    void resolveAll() override {}
    void resolveLocal() override {}
    void basicAdd(ModelElement const& element) override { elements.push_back(element); }
    // Erases every entry equal to the element, not just the first; adding does not filter
    // duplicates, so there may be several.
    void basicRemove(ModelElement const& element) override { std::erase(elements, element); }
    void basicClear() override { elements.clear(); }
    void basicCopyValues(ReferenceCollection const& other) override { elements = other.getAllValues(); }
    bool basicContainsProxyTo(ModelElement const&) override { return false; }

    std::vector<ModelElement> elements;
};

// A primitive collection that holds nothing.
class Counts final : public AbstractPrimitiveCollection {
public:
    // Calls itself a sequence through getKind, so a refusal under "qd.zero.Sequence" has to come
    // from its being primitive rather than from its kind.
    explicit Counts(ModelElementImpl* owner) : AbstractPrimitiveCollection(owner, nullptr) {}
    meta::Type getCollectionType() const override { return meta::Type(); }
    bool empty() const override { return true; }
    void copyContents(AbstractOwnedCollection const&) override {}
    void clear() override {}
    unsigned long size() const override { return 0; }
    std::vector<Value> getAllValues() const override { return {}; }
    void genericAdd(Value const&) override {}
    void genericRemove(Value const&) override {}
    int getKind() const override { return SequenceKind; }
};

// The element class as the library describes one: an object going away gives its binding's reference back.
class NodeClassInfo final : public obel::OBXClassInfo {
public:
    // Keeps a reference to the journal's list, so the list must outlive the class registration.
    explicit NodeClassInfo(std::vector<void*>& released) : m_released(released) {}
    char const* getName() const override { return "Node"; }
    char const* getQualifiedName() const override { return "wqtest.Node"; }
    char const* getAlternateName() const override { return getQualifiedName(); }
    void defineClass(obel::OBXClass* c, obel::OBXClient*) override
    {
        c->addSuperclass(makeInterned("qd.zero.ModelElement"), 1, 0, 1);
    }
    void* getClassHook() override { return nullptr; }
    bool isHandleClass() const override { return true; }
    void releaseInstance(void* instance) override
    {
        // Noted before anything is given up, so the journal also shows releases for which no
        // binding was found.
        m_released.push_back(instance);
        // The binding is removed first and the reference dropped only if there was one. Dropping
        // it first could destroy the element while its address is still registered, and dropping
        // it without a binding would take away a reference someone else holds. The cast is valid
        // only because instances are bound as ModelElementImpl pointers.
        if (BindingRegistry::remove(instance)) {
            static_cast<ModelElementImpl*>(instance)->removeRef();
        }
    }

private:
    std::vector<void*>& m_released;
};

// Sets up a metaclass and a host class under the same qualified name, "wqtest.Node", which is how
// the marshaler's objects find their host class. Tests that bind something by hand must add the
// reference that the release will take back.
class FrameworkCollections : public test::RegistryScratch {
protected:
    void SetUp() override
    {
        wq::registerFrameworkHostClasses();
        nodeClass = meta.createClass(u"Node", u"wqtest.Node", false, newId());
        nodeClass->setSuperclass(registry.getElementClass());
        obel::OBXPackage* package
            = obel::OBXPackage::addPackage(host_test::inHostBlock<host_test::TestPackageInfo>("wqtest", journal));
        package->addClass(host_test::inHostBlock<NodeClassInfo>(journal.released), 2);
        // Counted last, so arrays made during setup are not charged to the test.
        arrays = yx::testing::liveArrayCount();
    }
    void TearDown() override
    {
        // By now the test body has ended and its local arrays are gone; a difference means an
        // output was left undestroyed.
        EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
        // Done here because the class info refers to the journal, a member that is destroyed after
        // TearDown.
        obel::testing::forgetPackagesAndClasses();
    }
    ModelElement newNode() { return ModelElement(new Node(elements.getImpl(), nodeClass)); }
    // Takes the element by reference, since a copied handle could itself change the count being
    // read.
    static int countOf(ModelElement const& element) { return element->refCount.load(); }

    Model elements = Model::create();
    meta::Class nodeClass;
    host_test::Journal journal;
    std::size_t arrays = 0;
    // Declared last and therefore destroyed first, while the model, metaclass and journal still
    // exist.
    obel::testing::HostSession session;
};

TEST_F(FrameworkCollections, ElementReferencesCrossAsBoundHostObjects)
{
    wq::ValueMarshaler* marshaler = wq::MarshalerRegistrar::getTypeMarshaler(nodeClass);
    ASSERT_NE(marshaler, nullptr);
    EXPECT_STREQ(marshaler->getHostClassName(), "wqtest.Node");
    ModelElement const node = newNode();
    {
        Value const value = wq::detail::singleValue(meta::Type(nodeClass), node);
        // Read after the value is built, so whatever the value itself holds is already part of the
        // baseline.
        int const before = countOf(node);
        Array first(marshaler->toYxArray(value));
        Array second(marshaler->toYxArray(value));
        EXPECT_TRUE(yxIsClass(first.get(), "wqtest.Node"));
        // Both conversions of one element must lead to the same host object. A second object would
        // also mean a second binding reference, which the next check rules out.
        EXPECT_EQ(omGetArrayElement(first.get(), 0), omGetArrayElement(second.get(), 0));
        EXPECT_EQ(countOf(node), before + 1) << "one reference for the binding, taken once";

        {
            // Lives in its own scope so that the value read back is gone before the reference
            // count is compared at the end.
            Value const back = marshaler->fromYxArray(first.get());
            EXPECT_EQ(static_cast<ModelElement const*>(back.data)->getImpl(), node.getImpl());
            EXPECT_EQ(back.type.getImpl(), nodeClass.getImpl());
        }

        // The same element twice: the array and the vector keep both entries, while the set form
        // comes down to one.
        Array pair(marshaler->fromValueVector({value, value}));
        EXPECT_EQ(yxGetNumberOfElements(pair.get()), 2u);
        EXPECT_EQ(marshaler->toValueVector(pair.get()).size(), 2u);
        EXPECT_EQ(marshaler->toUnmanagedSetValue(pair.get()).split().size(), 1u) << "a set holds an element once";

        Array empty(marshaler->toYxArray(wq::detail::emptyValue(nodeClass)));
        EXPECT_TRUE(yxIsEmpty(empty.get()));
        // Empty survives the round trip as a flagged value instead of an error; text, further
        // down, is refused.
        EXPECT_EQ(marshaler->fromYxArray(empty.get()).flags, ValueFlags::Empty);
        Array text(yxCreateString("x"));
        EXPECT_THROW(marshaler->fromYxArray(text.get()), wq::FrameworkError);
        // first, second and pair all refer to the one host object, so the release can come only
        // after the last of them is dropped. The journal then holds the element once, not three
        // times.
        first.reset();
        second.reset();
        pair.reset();
        EXPECT_EQ(journal.released, std::vector<void*>{node.getImpl()});
        EXPECT_EQ(countOf(node), before) << "the binding's reference is given back";
    }
}

TEST_F(FrameworkCollections, AScriptEditsASequenceThroughItsGenericInterface)
{
    ModelElement const owner = newNode();
    ModelElement const a = newNode();
    ModelElement const b = newNode();
    // Taken before the list exists and before the manual reference below, so it is the value to
    // return to once the binding is gone.
    int const ownerBefore = countOf(owner);
    NodeList list(owner.getImpl());
    list.basicAdd(a);

    // Bound as a getter binds it, as its AbstractOwnedCollection part: the
    // owner holds one reference for the binding.
    bool isNew = false;
    AbstractOwnedCollection* bound = &list;
    Array sequence(BindingRegistry::announce(bound, makeInterned("qd.zero.Sequence"), isNew));
    ASSERT_TRUE(isNew);
    // Stands for the reference a getter would take. Releasing the sequence object gives one back,
    // so leaving this out would drop the owner's count too far.
    owner->addRef();
    wq::ValueMarshaler* marshaler = wq::MarshalerRegistrar::getTypeMarshaler(nodeClass);
    Array bObject(marshaler->toYxArray(wq::detail::singleValue(meta::Type(nodeClass), b)));

    // Reads the first output, then destroys every output, because the call hands them over as raw
    // arrays. Any left over would fail the array count in TearDown.
    auto scalar = [](obel::testing::CallResult result) {
        double const value = yxGetScalarAt(result.outputs.at(0), 0);
        for (yxArray_tag* output : result.outputs) {
            yxDestroyArray(output);
        }
        return value;
    };
    // The list holds only a at this point, so the size is 1.
    EXPECT_EQ(scalar(session.callOn(sequence.get(), "size", {}, 1)), 1);
    session.callOn(sequence.get(), "add", {bObject.get()}, 0);
    EXPECT_EQ(list.elements, (std::vector<ModelElement>{a, b}));
    EXPECT_EQ(scalar(session.callOn(sequence.get(), "contains", {bObject.get()}, 1)), 1);

    // Positions count from one: after the add the list is a, b, and position 2 gives b.
    Array position(yxCreateNumericScalar(yx::Double, 2));
    obel::testing::CallResult at = session.callOn(sequence.get(), "at", {position.get()}, 1);
    // Takes over the raw output, so this call needs no cleanup through the lambda.
    Array second(at.outputs.at(0));
    EXPECT_EQ(omGetArrayElement(second.get(), 0), omGetArrayElement(bObject.get(), 0)) << "the same host object";
    // With two elements, 0 lies below the range, 3 above it, and 1.5 is not a whole position.
    for (double outside : {0.0, 3.0, 1.5}) {
        Array index(yxCreateNumericScalar(yx::Double, outside));
        EXPECT_THROW(session.callOn(sequence.get(), "at", {index.get()}, 1), matrix::HostError) << outside;
    }

    // Leaves only a, and the later count of b is read after this, so the list's entry for b plays
    // no part in it.
    session.callOn(sequence.get(), "remove", {bObject.get()}, 0);
    EXPECT_EQ(list.elements, std::vector<ModelElement>{a});
    Array notAnElement(yxCreateNumericScalar(yx::Double, 1));
    EXPECT_THROW(session.callOn(sequence.get(), "add", {notAnElement.get()}, 0), matrix::HostError);

    // Dropped while the list is still alive, since the binding refers to its address.
    sequence.reset();
    EXPECT_EQ(countOf(owner), ownerBefore) << "dropping the collection object gives the owner's reference back";
    int const bBefore = countOf(b);
    // second and bObject share one host object and one binding reference, so after both are
    // dropped the count falls by 1, not 2.
    second.reset();
    bObject.reset();
    EXPECT_EQ(countOf(b), bBefore - 1) << "the element's binding reference is given back";
}

TEST_F(FrameworkCollections, AMetaclassObjectNamesItsClassAndGivesItsReferenceBack)
{
    int const before = countOf(nodeClass);
    bool isNew = false;
    // Bound through the base pointer type, the type under which the stored address is later read
    // back.
    ModelElementImpl* bound = nodeClass.getImpl();
    Array object(BindingRegistry::announce(bound, makeInterned("qd.zero.meta.Class"), isNew));
    ASSERT_TRUE(isNew);
    // Balances the reference that is given back when the object is released, so the final count
    // can equal the one at the start.
    nodeClass->addRef();
    Array name(session.get(object.get(), "QualifiedName"));
    EXPECT_EQ(yxGetString_UTF16(name.get()), u"wqtest.Node");
    object.reset();
    EXPECT_EQ(countOf(nodeClass), before);
}

// A native bound under a framework class that is not of the kind the class
// holds is read back through the type it was stored as and refused, never
// used as the other kind.
TEST_F(FrameworkCollections, ANativeOfAnotherKindIsAnInvalidHandle)
{
    ModelElement const node = newNode();
    bool isNew = false;
    // An ordinary element with the same static pointer type a metaclass is bound with; only a
    // check of the actual object can tell them apart.
    ModelElementImpl* element = node.getImpl();
    Array notAClass(BindingRegistry::announce(element, makeInterned("qd.zero.meta.Class"), isNew));
    ASSERT_TRUE(isNew);
    node->addRef();
    // The result is wrapped in an owner, so an array would still be destroyed if the read wrongly
    // succeeded.
    EXPECT_THROW(Array const name(session.get(notAClass.get(), "QualifiedName")), matrix::HostError)
        << "an element that is no metaclass";
    notAClass.reset();

    ModelElement const owner = newNode();
    Counts counts(owner.getImpl());
    AbstractOwnedCollection* primitive = &counts;
    Array notAReferenceCollection(BindingRegistry::announce(primitive, makeInterned("qd.zero.Sequence"), isNew));
    ASSERT_TRUE(isNew);
    owner->addRef();
    // Both methods receive the position, and both must fail on the handle: the key is compared so
    // that an error about arguments or range does not pass for the expected one.
    for (char const* method : {"size", "at"}) {
        try {
            Array position(yxCreateNumericScalar(yx::Double, 1));
            session.callOn(notAReferenceCollection.get(), method, {position.get()}, 1);
            ADD_FAILURE() << method << " read a primitive collection as a reference collection";
        } catch (matrix::HostError const& refused) {
            EXPECT_EQ(refused.key(), "InvalidHandle") << method;
        }
    }
    // Ends the binding while the collection it points to is still in scope.
    notAReferenceCollection.reset();
}

TEST_F(FrameworkCollections, APrimitiveCollectionObjectGivesItsOwnersReferenceBack)
{
    ModelElement const owner = newNode();
    int const before = countOf(owner);
    NodeList list(owner.getImpl());
    // The same list is bound once under each name. isNew is true the second time only because the
    // first binding was removed when its object was dropped.
    for (char const* name : {"qd.zero.PrimitiveSequence", "qd.zero.PrimitiveSet"}) {
        SCOPED_TRACE(name);
        bool isNew = false;
        AbstractOwnedCollection* collection = &list;
        Array object(BindingRegistry::announce(collection, makeInterned(name), isNew));
        ASSERT_TRUE(isNew);
        owner->addRef();
        // The refused call must not disturb the binding: the owner's reference is still given back
        // exactly once afterwards.
        EXPECT_THROW(session.callOn(object.get(), "size", {}, 1), matrix::HostError) << "a reference collection is no primitive one";
        object.reset();
        EXPECT_EQ(countOf(owner), before);
    }
}

// Without a slot there is no object under construction: nothing is made or bound.
TEST_F(FrameworkCollections, TheModelConstructorWithoutSlotsMakesNothing)
{
    // Compared after the call, so a model that was bound but not returned would also be noticed.
    std::size_t const bindings = BindingRegistry::size();
    obel::testing::CallResult const result = session.call("qd.zero.Model", "Model", {}, 1, false);
    EXPECT_TRUE(result.outputs.empty());
    EXPECT_EQ(BindingRegistry::size(), bindings);
}

TEST_F(FrameworkCollections, TheFrameworkClassesNameTheirKinds)
{
    for (char const* name : {"qd.zero.Sequence", "qd.zero.Set", "qd.zero.Map", "qd.zero.Multimap", "qd.zero.Model",
                             "qd.zero.meta.Class", "qd.zero.PrimitiveSequence", "qd.zero.PrimitiveSet"}) {
        obel::OBXClass* hostClass = session.findClass(name);
        ASSERT_NE(hostClass, nullptr) << name;
        EXPECT_TRUE(hostClass->getInfo()->isHandleClass());
    }
    // Clears the scratch registrations in the middle of the test. TearDown does it again, so the
    // call has to tolerate being repeated.
    obel::testing::forgetPackagesAndClasses();
    EXPECT_NE(session.findClass("qd.zero.Sequence"), nullptr) << "the framework's classes stay";
}

} // namespace
