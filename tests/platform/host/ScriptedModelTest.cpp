// A script creates a model, hands it to an element class's constructor and
// receives metaclass objects: the framework's model and metaclass classes
// under the names their metaclasses carry, a model's live flag, and builders
// that the framework asks the registered builder factory for.

#include "support/RegistryScratch.hpp"
#include "support/TestDescriptions.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "obel/OBXClass.hpp"
#include "obel/factory/basic/BindingRegistry.hpp"
#include "obel/testing/HostReset.hpp"
#include "obel/testing/HostSession.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/FrameworkMessage.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/wq/FrameworkHostClasses.hpp"
#include "qd/zero/wq/detail/BuilderFromStruct.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"
#include "yx/testing/ArrayCount.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace qd::zero;
using obel::factory::basic::BindingRegistry;
using obel::internal::makeInterned;
using Array = yx::UniqueArray;

// The host knows a framework class by this name, so binding an object and looking up its native
// side both go through here and have to agree.
std::string hostNameOf(meta::Class const& metaclass)
{
    return kq::i18n::ustring_to_utf8(metaclass->getQualifiedName());
}

// An element of the scratch class "wqtest.Part" with one text property.
class Part final : public ModelElementImpl {
public:
    // The metaclass is copied out of the builder because the element outlives it.
    Part(ModelElement::Builder const& builder, Uuid const& id, std::u16string label)
        : ModelElementImpl(builder, id), label(std::move(label)), m_type(builder.getMetaClass())
    {
    }
    meta::Class getMetaClass() const override { return m_type; }
    std::u16string label;

private:
    meta::Class m_type;
};

// Points at the fixture's metaclass between SetUp and TearDown. The factory is a plain function
// and carries no state, so the builder reaches the metaclass this way.
meta::Class* partClass = nullptr;
// Counts factory calls since SetUp, which lets a test tell a refusal made before any builder
// exists from a later one.
int buildersMade = 0;

// Gathers the initial values before the element exists and hands them to its constructor in
// doCreate.
class PartBuilder final : public ModelElement::Builder {
public:
    explicit PartBuilder(Model const& model) : Builder(model, 2) {}
    meta::Class getMetaClass() const override { return *partClass; }
    void setOrAdd(meta::Property const& property, Value const& value) override
    {
        // Only the label is kept here; other properties go to the base builder.
        if (property->getName() != u"label") {
            Builder::setOrAdd(property, value);
            return;
        }
        // A value without data means empty text. The cast rests on the fixture declaring label
        // with the standard string type.
        m_label = value.data ? *static_cast<std::u16string const*>(value.data) : std::u16string();
    }
    // The model adopts the new element and returns the handle to it, which is why the model's
    // element count rises with each construction.
    ModelElement doCreate(bool, Uuid const& id) override { return getModel()->adopt(new Part(*this, id, m_label)); }

private:
    std::u16string m_label;
};

std::unique_ptr<ModelElement::Builder> partFactory(Model const& model)
{
    ++buildersMade;
    return std::make_unique<PartBuilder>(model);
}

// The element class as a library describes one: a constructor that takes a
// live model and optional initial values, "StaticMetaClass", and the binding's
// reference given back when an object goes.
class PartClassInfo final : public obel::OBXClassInfo {
public:
    char const* getName() const override { return "Part"; }
    char const* getQualifiedName() const override { return "wqtest.Part"; }
    char const* getAlternateName() const override { return getQualifiedName(); }
    void* getClassHook() override { return nullptr; }
    bool isHandleClass() const override { return true; }
    // Adds the superclass, which mirrors the one given to the metaclass in the fixture, and two
    // methods: the constructor, named like the class, and StaticMetaClass.
    void defineClass(obel::OBXClass* c, obel::OBXClient*) override
    {
        c->addSuperclass(makeInterned("qd.zero.ModelElement"), 1, 0, 1);
        c->addMethod(new host_test::TestMethod("Part", [](void*, int*, yxArray_tag** outputs, int nin, yxArray_tag** inputs) {
            // The model is checked first, so a refused call leaves no builder and no element
            // behind.
            Model const model = modelOf(nin, inputs);
            std::unique_ptr<ModelElement::Builder> builder
                = nin > 1 ? wq::detail::createBuilderFromStruct(inputs[1], 0, model, *partClass) : nullptr;
            // With no second input, or one that yields no builder, the element is built without
            // initial values and its label stays empty.
            if (!builder) {
                builder = (*partClass)->instantiateBuilder(model);
            }
            ModelElement const element = builder->create(Uuid());
            std::string const name = hostNameOf(element->getMetaClass());
            // Ties the native element to the host object already waiting in outputs[0]. When that
            // succeeds the binding holds a reference of its own, which releaseInstance gives back;
            // without the addRef, that release would take a reference belonging to another holder.
            if (BindingRegistry::announceForConstructor(element.getImpl(), makeInterned(name), outputs[0], true)) {
                element->addRef();
            }
        }));
        c->addMethod(new host_test::TestMethod("StaticMetaClass", [](void*, int* nout, yxArray_tag** outputs, int, yxArray_tag**) {
            meta::ClassImpl* impl = partClass->getImpl();
            bool isNew = false;
            // The host class is that of the metaclass's own metaclass, so the script gets a
            // qd.zero.meta.Class object and not a wqtest.Part.
            outputs[0] = BindingRegistry::announce(impl, makeInterned(hostNameOf(impl->getMetaClass())), isNew);
            // Announcing the same metaclass again returns the existing host object, and only the
            // first announcement takes a reference. Two calls in a row therefore raise the count
            // by one, not two.
            if (isNew) {
                impl->addRef();
            }
            *nout = 1;
        }));
    }
    // The reference is dropped only if a binding was really removed, which pairs it with the one
    // addRef made when the object was bound.
    void releaseInstance(void* instance) override
    {
        if (BindingRegistry::remove(instance)) {
            static_cast<ModelElementImpl*>(instance)->removeRef();
        }
    }

private:
    // The model the first input stands for; refused unless it is alive.
    static Model modelOf(int nin, yxArray_tag** inputs)
    {
        // A missing input or an array without elements leaves a null here instead of failing at
        // once, so such cases end in the same refusal as a dead model.
        obel::OBXInterface* object = nin < 1 ? nullptr : omGetArrayElement(inputs[0], 0);
        void* native = object == nullptr ? nullptr : object->getNativeObject(makeInterned(hostNameOf(Model::metaClass())));
        auto* model = static_cast<ModelImpl*>(native);
        if (model == nullptr || !model->isAlive()) {
            // This throws, so the return below is reached only with a live model.
            raiseFrameworkMessage("CannotCreateWithoutModel");
        }
        return Model(model);
    }
};

class ScriptedModel : public qd::zero::test::RegistryScratch {
protected:
    // Describes the class twice: to the registry as a metaclass with a label property and a
    // builder factory, and to the host as a package with a class info. Both use the name
    // wqtest.Part, and native lookups by that name depend on the match.
    void SetUp() override
    {
        wq::registerFrameworkHostClasses();
        part = meta.createClass(u"Part", u"wqtest.Part", false, newId());
        part->setSuperclass(registry.getElementClass());
        meta::Property label = meta.createProperty(u"label", ValueFlags::Single, false, newId());
        label->setOwningType(part);
        label->setType(meta::StandardTypes::string());
        partClass = &part;
        buildersMade = 0;
        // The factory given here is what instantiateBuilder calls; a metaclass without one throws
        // std::logic_error.
        registry.registerType(part, nullptr, &partFactory);
        obel::OBXPackage* package
            = obel::OBXPackage::addPackage(host_test::inHostBlock<host_test::TestPackageInfo>("wqtest", journal));
        package->addClass(host_test::inHostBlock<PartClassInfo>(), 2);
    }
    void TearDown() override
    {
        partClass = nullptr;
        obel::testing::forgetPackagesAndClasses();
        // Compared after the host has forgotten its packages and classes, so arrays they held are
        // not counted as leaks.
        EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
    }
    // Expects a model object in element 0. The pointer is borrowed: the host object keeps its own
    // reference.
    static ModelImpl* modelIn(yxArray_tag* object)
    {
        return static_cast<ModelImpl*>(
            omGetArrayElement(object, 0)->getNativeObject(makeInterned(hostNameOf(Model::metaClass()))));
    }
    // The cast holds because the constructor in PartClassInfo binds elements made by PartBuilder,
    // which are Part objects.
    static Part* partIn(yxArray_tag* object)
    {
        return static_cast<Part*>(omGetArrayElement(object, 0)->getNativeObject(makeInterned("wqtest.Part")));
    }

    // Taken when the fixture is constructed, before SetUp runs, so arrays made during setup are
    // covered by the leak check too.
    std::size_t const arrays = yx::testing::liveArrayCount();
    meta::Class part;
    host_test::Journal journal;
    obel::testing::HostSession session;
};

TEST_F(ScriptedModel, TheFrameworkClassesCarryTheirHostNames)
{
    EXPECT_EQ(Model::metaClass()->getQualifiedName(), u"qd.zero.Model");
    EXPECT_EQ(meta::Class::metaClass()->getQualifiedName(), u"qd.zero.meta.Class");
    EXPECT_EQ(registry.getType("qd.zero.Model"), Model::metaClass());
    // The registry finds a type by its dotted name and by its C++ spelling with double colons.
    EXPECT_EQ(registry.getType("qd::zero::meta::Class"), meta::Class::metaClass());
    EXPECT_EQ(part->getMetaClass(), meta::Class::metaClass()) << "a class's own class is the metaclass class";
    // The chain of metaclasses ends here: the class of classes is its own class.
    EXPECT_EQ(meta::Class::metaClass()->getMetaClass(), meta::Class::metaClass());
    EXPECT_TRUE(meta::Class::metaClass()->conformsTo(registry.getElementClass())) << "a metaclass is an element";
    for (meta::Class const& framework : {Model::metaClass(), meta::Class::metaClass()}) {
        EXPECT_NE(session.findClass(hostNameOf(framework)), nullptr) << hostNameOf(framework);
    }
}

TEST_F(ScriptedModel, AScriptCreatesAModelAndConstructsElementsInIt)
{
    Array model(session.construct(hostNameOf(Model::metaClass())));
    ModelImpl* impl = modelIn(model.get());
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(impl->isAlive());

    Array plain(session.construct("wqtest.Part", {model.get()}));
    Part* first = partIn(plain.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getModel().getImpl(), impl);
    EXPECT_EQ(first->label, u"");
    EXPECT_EQ(buildersMade, 1) << "the builder came from the registered factory";

    Array values(yxCreateStructArray(1, {"label"}));
    // The struct takes over the new string, so it gets no wrapper of its own; a string left behind
    // would show up in the array count at teardown.
    yxSetField(values.get(), 0, "label", yxCreateString("wheel"));
    Array labelled(session.construct("wqtest.Part", {model.get(), values.get()}));
    Part* second = partIn(labelled.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->label, u"wheel");
    EXPECT_EQ(buildersMade, 2);
    EXPECT_EQ(impl->elementCount(), 2u);

    // This handle keeps the element alive after its host object has gone, so the count can still
    // be read. It is included in the count taken next, and the drop is therefore exactly one.
    ModelElement const held(second);
    int const before = held->refCount.load();
    labelled.reset();
    EXPECT_EQ(held->refCount.load(), before - 1) << "the binding's reference is given back";
}

TEST_F(ScriptedModel, AConstructorRefusesAModelThatIsNotAlive)
{
    Array model(session.construct(hostNameOf(Model::metaClass())));
    Array number(yxCreateNumericScalar(yx::Double, 1));
    Array empty(yxCreateNumericMatrix(0, 0, yx::Double, yx::Real));
    // A plain number and a 0-by-0 matrix hold no model object at all, yet they get the same kind
    // of exception as a dead model.
    for (yxArray_tag* notAModel : {number.get(), empty.get()}) {
        EXPECT_THROW(session.construct("wqtest.Part", {notAModel}), FrameworkMessageException);
    }
    // The model is marked dead natively while its host object still exists, so the lookup succeeds
    // and the live flag alone causes the refusal.
    modelIn(model.get())->markDead();
    EXPECT_FALSE(modelIn(model.get())->isAlive());
    // A try block is used here because the test also looks at the message key; ADD_FAILURE is
    // reached only if the constructor returns.
    try {
        session.construct("wqtest.Part", {model.get()});
        ADD_FAILURE() << "a dead model was accepted";
    } catch (FrameworkMessageException const& e) {
        EXPECT_EQ(e.key(), "CannotCreateWithoutModel");
    }
    EXPECT_EQ(modelIn(model.get())->elementCount(), 0u);
    EXPECT_EQ(buildersMade, 0) << "refused before any builder is made";
}

TEST_F(ScriptedModel, AScriptReceivesMetaclassObjects)
{
    int const before = part->refCount.load();
    obel::testing::CallResult first = session.call("wqtest.Part", "StaticMetaClass", {}, 1);
    ASSERT_EQ(first.outputs.size(), 1u);
    Array object(first.outputs.front());
    EXPECT_TRUE(yxIsClass(object.get(), "qd.zero.meta.Class"));
    EXPECT_EQ(part->refCount.load(), before + 1) << "one reference for the binding";
    Array name(session.get(object.get(), "QualifiedName"));
    EXPECT_EQ(yxGetString_UTF16(name.get()), u"wqtest.Part");

    // The second array shares the first one's host object, so the binding still holds a single
    // reference. It is given back only after both arrays are gone.
    Array again(session.call("wqtest.Part", "StaticMetaClass", {}, 1).outputs.front());
    EXPECT_EQ(omGetArrayElement(again.get(), 0), omGetArrayElement(object.get(), 0)) << "the same host object";
    EXPECT_EQ(part->refCount.load(), before + 1);
    object.reset();
    again.reset();
    EXPECT_EQ(part->refCount.load(), before);
}

TEST_F(ScriptedModel, InstantiateBuilderCallsTheRegisteredFactory)
{
    // This metaclass is created but never registered with a factory, and both routes to a builder
    // have to fail for it.
    meta::Class const loose = meta.createClass(u"Loose", u"wqtest.Loose", false, newId());
    EXPECT_THROW((void)loose->instantiateBuilder(model), std::logic_error) << "no factory registered";
    // The label field is never filled in; the struct still yields a builder for the registered
    // class below.
    Array values(yxCreateStructArray(1, {"label"}));
    EXPECT_THROW((void)wq::detail::createBuilderFromStruct(values.get(), 0, model, loose), std::logic_error);
    EXPECT_EQ(buildersMade, 0);

    std::unique_ptr<ModelElement::Builder> builder = part->instantiateBuilder(model);
    ASSERT_NE(dynamic_cast<PartBuilder*>(builder.get()), nullptr);
    EXPECT_EQ(builder->getModel(), model);
    EXPECT_EQ(buildersMade, 1);
    // The builder is discarded straight away without creating an element; only the factory count
    // matters here.
    EXPECT_NE(wq::detail::createBuilderFromStruct(values.get(), 0, model, part), nullptr);
    EXPECT_EQ(buildersMade, 2) << "builders from structs come from the same factory";
}

} // namespace
