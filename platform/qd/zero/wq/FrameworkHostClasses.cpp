/*
 * Makes the model, the metaclass and the collections usable from the scripting host. Registration
 * creates one class info object per host class, and its defineClass adds methods whose bodies are
 * lambdas, or a property with a getter. A collection method finds the native object of its first
 * input under the class's own name, casts it to the kind the class holds, does the work and puts a
 * new array into the first output slot. releaseInstance gives back what a binding took, and
 * collectionOfObject finds a collection without knowing its class beforehand.
 */
#include "qd/zero/wq/FrameworkHostClasses.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "matrix/HostError.hpp"
#include "obel/HostState.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXClassInfo.hpp"
#include "obel/factory/ObelMethod.hpp"
#include "obel/factory/impl/Invoker.hpp"
#include "obel/factory/impl/PropertyImpl.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/wq/FrameworkError.hpp"
#include "qd/zero/wq/MarshalerRegistrar.hpp"
#include "qd/zero/wq/ValueMarshaler.hpp"
#include "qd/zero/wq/detail/HostCrossing.hpp"
#include "yx/ArrayInterface.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qd::zero::wq {
namespace {

using obel::internal::makeInterned;

// Lets a plain callable serve as a host method, so that each class can write its methods as
// lambdas inside defineClass. The native object pointer the host passes is ignored; bodies find
// their object through the input arrays instead.
class FunctionMethod final : public obel::factory::ObelMethod {
public:
    using Body = std::function<void(int*, yxArray_tag**, int, yxArray_tag**)>;
    FunctionMethod(char const* name, Body body)
        : ObelMethod(name, obel::factory::MethodAttributes(0), ""), m_body(std::move(body))
    {
    }
    void invoke(void*, int* outputCount, yxArray_tag** outputs, int inputCount, yxArray_tag** inputs) override
    {
        m_body(outputCount, outputs, inputCount, inputs);
        // The bodies in use here never look at the count, and a result goes into the first slot
        // even when the count came in as 0. It is raised to 1 to match; any other count stays as
        // it came.
        if (*outputCount == 0) {
            *outputCount = 1;
        }
    }

private:
    Body m_body;
};

// Holds the names a host class goes by. The name getters return pointers into the two member
// strings, so these must not change after construction, and the pointers last only as long as this
// object.
class FrameworkClassInfo : public obel::OBXClassInfo {
public:
    explicit FrameworkClassInfo(std::string qualifiedName) : m_qualifiedName(std::move(qualifiedName))
    {
        // For "qd.zero.Set" the last dot is at 7, so the short name starts at 8 and is "Set".
        // Without a dot, rfind returns npos, adding 1 wraps it to 0, and the whole name is kept.
        m_name = m_qualifiedName.substr(m_qualifiedName.rfind('.') + 1);
    }
    char const* getName() const override { return m_name.c_str(); }
    char const* getQualifiedName() const override { return m_qualifiedName.c_str(); }
    char const* getAlternateName() const override { return getQualifiedName(); }
    void* getClassHook() override { return nullptr; }
    bool isHandleClass() const override { return true; }
    bool isFactoryClass() const override { return true; }

protected:
    obel::InternedName hostName() const { return makeInterned(m_qualifiedName); }
    // The method object passes to the host class. Bodies that capture `this` also need the class
    // info to outlive that method, which is why the infos are registered as permanent classes.
    static void add(obel::OBXClass& hostClass, char const* name, FunctionMethod::Body body)
    {
        detail::handOver(hostClass, std::make_unique<FunctionMethod>(name, std::move(body)));
    }

private:
    std::string m_qualifiedName;
    std::string m_name;
};

// The native object of the first element of `input` under `className`, or the host's "InvalidHandle".
void* nativeOf(yxArray_tag const* input, char const* className)
{
    obel::OBXInterface* element = omGetArrayElement(input, 0);
    // A null element and an element with nothing bound under this name end in the same error, so
    // callers get a non-null pointer or no return at all.
    void* native = element == nullptr ? nullptr : element->getNativeObject(makeInterned(className));
    if (native == nullptr) {
        matrix::raiseHostError("InvalidHandle");
    }
    return native;
}

// Class infos and element bindings both take their names from here, so an object is bound under
// the same spelling its class was registered with.
std::string hostNameOf(meta::Class const& metaclass)
{
    return kq::i18n::ustring_to_utf8(metaclass->getQualifiedName());
}

// An element as its host object, bound under its own class.
yxArray_tag* announceElement(ModelElement const& element)
{
    ModelElementImpl* impl = element.getImpl();
    // A null element has no metaclass to ask, so the base element name is used for it.
    std::string const name = impl ? hostNameOf(impl->getMetaClass()) : "qd.zero.ModelElement";
    return detail::bindElement(impl, makeInterned(name));
}

class ModelClassInfo final : public FrameworkClassInfo {
public:
    ModelClassInfo() : FrameworkClassInfo(hostNameOf(Model::metaClass())) {}
    void defineClass(obel::OBXClass* hostClass, obel::OBXClient*) override
    {
        // The method carries the short name of its class and acts as the constructor: the first
        // output slot already refers to the object under construction, which gets bound to a new
        // model.
        add(*hostClass, "Model", [this](int*, yxArray_tag** outputs, int, yxArray_tag**) {
            // Without a slot there is no object under construction to bind,
            // and a model made anyway would be dropped at once.
            if (outputs == nullptr) {
                return;
            }
            // This local handle keeps the model alive until the binding holds its own reference,
            // the one releaseInstance later gives back.
            Model const model = Model::create();
            detail::bindConstructedModel(model.getImpl(), hostName(), outputs[0]);
        });
    }
    void releaseInstance(void* instance) override { detail::releaseBoundModel(instance); }
};

// Reads the qualified name of a metaclass for the host. Each read creates a new string array,
// which travels as an integer value until releaseValue destroys it.
class QualifiedNameGetter final : public obel::factory::impl::Getter {
public:
    obel::OBXValue get(obel::OBXInterface* self) override
    {
        void* native = self == nullptr ? nullptr : self->getNativeObject(makeInterned(hostNameOf(meta::Class::metaClass())));
        if (native == nullptr) {
            matrix::raiseHostError("InvalidHandle");
        }
        // The native pointer must first go through elementOfNative to become an element again;
        // only then can the cast tell whether that element really is a class.
        auto const* metaclass = dynamic_cast<meta::ClassImpl const*>(detail::elementOfNative(native));
        if (metaclass == nullptr) {
            matrix::raiseHostError("InvalidHandle");
        }
        std::u16string const name = metaclass->getQualifiedName();
        // The array pointer is packed into the integer value type. releaseValue undoes exactly
        // this conversion, so the two have to change together.
        return reinterpret_cast<std::uintptr_t>(yxCreateString_UTF16(name.data(), name.size()));
    }
    char const* getTypeName() const override { return "ObelFactoryString scalar"; }
    void releaseValue(void*, obel::OBXValue value) override
    {
        yxDestroyArray(reinterpret_cast<yxArray_tag*>(static_cast<std::uintptr_t>(value)));
    }
    obel::Enumeration<obel::OBXInterface*> getReferencedInterfaces(obel::OBXInterface*) override { return {}; }
    yxArray_tag* getArrays() override { return nullptr; }
};

class MetaClassInfo final : public FrameworkClassInfo {
public:
    MetaClassInfo() : FrameworkClassInfo(hostNameOf(meta::Class::metaClass())) {}
    void defineClass(obel::OBXClass* hostClass, obel::OBXClient*) override
    {
        auto property = std::make_unique<obel::factory::impl::PropertyImpl>("QualifiedName", 0, "");
        property->getter = new QualifiedNameGetter;
        detail::handOver(*hostClass, std::move(property));
    }
    void releaseInstance(void* instance) override { detail::releaseBoundElement(instance); }
};

// What the collection classes share: results put where the host asks for
// them, the collection of the first input, and, when the host lets an object
// go, the reference its binding took on the collection's owner given back.
class CollectionClassBase : public FrameworkClassInfo {
public:
    using FrameworkClassInfo::FrameworkClassInfo;

    void releaseInstance(void* instance) override { detail::releaseBoundCollection(instance); }

protected:
    // Takes ownership of `result` in either case: it goes to the caller's slot or, when there are
    // no slots, is destroyed here so that it does not leak.
    static void put(yxArray_tag** outputs, yxArray_tag* result)
    {
        if (outputs == nullptr) {
            yxDestroyArray(result);
            return;
        }
        outputs[0] = result;
    }
    // The 0-based position a script's 1-based `position` names among `size` values.
    static std::size_t position(int nin, yxArray_tag** inputs, std::size_t size)
    {
        // A missing second input reads as 0, which the range check below refuses like any other
        // bad position.
        double const position = nin > 1 ? yxGetScalarAt(inputs[1], 0) : 0.0;
        // The range test is negated as a whole so that NaN, which fails every comparison, is
        // refused too. With 3 values, 1 gives 0 and 3 gives 2, while 0, 4 and 2.5 raise the error;
        // with no values every position does.
        if (!(position >= 1 && position <= static_cast<double>(size)) || position != std::floor(position)) {
            matrix::raiseHostError("IndexOutOfBounds");
        }
        return static_cast<std::size_t>(position) - 1;
    }
    // The collection bound to the first input, as the kind the class holds.
    template <class Kind>
    Kind& collection(int nin, yxArray_tag** inputs) const
    {
        if (nin < 1) {
            matrix::raiseHostError("InvalidHandle");
        }
        // The bound pointer refers to the AbstractOwnedCollection part, so it is turned back into
        // that type before the dynamic cast moves to the wanted kind. A collection of the other
        // kind yields null and is reported as an invalid handle.
        auto* kind = dynamic_cast<Kind*>(detail::collectionOfNative(nativeOf(inputs[0], getQualifiedName())));
        if (kind == nullptr) {
            matrix::raiseHostError("InvalidHandle");
        }
        return *kind;
    }
};

// Serves the reference collections, whose values are model elements. Only "at" needs the typed
// collection; the other methods go through its generic interface.
class CollectionClassInfo final : public CollectionClassBase {
public:
    using CollectionClassBase::CollectionClassBase;

    void defineClass(obel::OBXClass* hostClass, obel::OBXClient*) override
    {
        add(*hostClass, "size", [this](int*, yxArray_tag** outputs, int nin, yxArray_tag** inputs) {
            put(outputs, yxCreateNumericScalar(yx::Double, static_cast<double>(generic(nin, inputs).genericSize())));
        });
        add(*hostClass, "at", [this](int*, yxArray_tag** outputs, int nin, yxArray_tag** inputs) {
            // The position is checked against the size of this same copy, so the index fits even
            // if the collection changes afterwards. The price is a copy of all elements for each
            // call.
            std::vector<ModelElement> const elements = collection<ReferenceCollection>(nin, inputs).getAllValues();
            put(outputs, announceElement(elements[position(nin, inputs, elements.size())]));
        });
        add(*hostClass, "add", [this](int*, yxArray_tag**, int nin, yxArray_tag** inputs) {
            generic(nin, inputs).genericAdd(element(nin, inputs));
        });
        add(*hostClass, "remove", [this](int*, yxArray_tag**, int nin, yxArray_tag** inputs) {
            generic(nin, inputs).genericRemove(element(nin, inputs));
        });
        add(*hostClass, "contains", [this](int*, yxArray_tag** outputs, int nin, yxArray_tag** inputs) {
            bool const found = generic(nin, inputs).genericContains(element(nin, inputs));
            put(outputs, yxCreateNumericScalar(yx::Logical, found ? 1 : 0));
        });
    }

private:
    GenericCollectionInterface& generic(int nin, yxArray_tag** inputs) const
    {
        return *collection<ReferenceCollection>(nin, inputs).getGenericInterface();
    }
    // Looks the second input up under the base element name rather than a concrete class name,
    // because the collection's element class is not known here.
    static ModelElement element(int nin, yxArray_tag** inputs)
    {
        if (nin < 2) {
            matrix::raiseHostError("InvalidHandle");
        }
        return ModelElement(detail::elementOfNative(nativeOf(inputs[1], "qd.zero.ModelElement")));
    }
};

// Primitive collections, bound by their AbstractOwnedCollection part. Values
// cross through the marshaler of the collection's type; a sequence is read
// through its generic interface (typed by its property), a set, which has
// none, through the collection itself.
class PrimitiveCollectionClassInfo final : public CollectionClassBase {
public:
    using CollectionClassBase::CollectionClassBase;

    void defineClass(obel::OBXClass* hostClass, obel::OBXClient*) override
    {
        add(*hostClass, "size", [this](int*, yxArray_tag** outputs, int nin, yxArray_tag** inputs) {
            put(outputs, yxCreateNumericScalar(yx::Double, static_cast<double>(primitive(nin, inputs).size())));
        });
        add(*hostClass, "at", [this](int*, yxArray_tag** outputs, int nin, yxArray_tag** inputs) {
            AbstractPrimitiveCollection& values = primitive(nin, inputs);
            // Fetched before the position is checked, so a type without a marshaler is reported
            // first, even when the position is wrong as well.
            ValueMarshaler& marshaler = marshalerOf(values);
            std::size_t const index = position(nin, inputs, values.size());
            // The cast also gives null when there is no generic interface at all, so a set falls
            // through to the copy of its values. That temporary copy lives until the conversion on
            // the next line is done.
            auto* sequence = dynamic_cast<GenericPrimitiveSequenceInterface*>(values.getGenericInterface());
            put(outputs, marshaler.toYxArray(sequence ? sequence->genericAt(index) : values.getAllValues().at(index)));
        });
        add(*hostClass, "add", [this](int*, yxArray_tag**, int nin, yxArray_tag** inputs) {
            AbstractPrimitiveCollection& values = primitive(nin, inputs);
            values.genericAdd(value(values, nin, inputs));
        });
        add(*hostClass, "remove", [this](int*, yxArray_tag**, int nin, yxArray_tag** inputs) {
            AbstractPrimitiveCollection& values = primitive(nin, inputs);
            values.genericRemove(value(values, nin, inputs));
        });
    }

private:
    AbstractPrimitiveCollection& primitive(int nin, yxArray_tag** inputs) const
    {
        return collection<AbstractPrimitiveCollection>(nin, inputs);
    }
    // Finds the marshaler by the collection's own type, so values read and values handed in are
    // converted by the same rules. A collection without a type is reported with an empty type
    // name.
    static ValueMarshaler& marshalerOf(AbstractPrimitiveCollection const& values)
    {
        meta::Type const type = values.getCollectionType();
        ValueMarshaler* marshaler = MarshalerRegistrar::getTypeMarshaler(type);
        if (marshaler == nullptr) {
            raiseFrameworkError("CannotCastIncompatibleTypes", {type ? type->getQualifiedName() : u""});
        }
        return *marshaler;
    }
    // The one value a script hands in; an empty input names none.
    static Value value(AbstractPrimitiveCollection const& values, int nin, yxArray_tag** inputs)
    {
        if (nin < 2) {
            matrix::raiseHostError("InvalidHandle");
        }
        Value value = marshalerOf(values).fromYxArray(inputs[1]);
        // Anything but exactly one value stops here, before the collection is touched.
        if (value.flags != ValueFlags::Single) {
            raiseFrameworkError("InvalidValue");
        }
        return value;
    }
};

// Both name lists feed the registration as well as the search in collectionOfObject, so a class
// added to one of them is known in both places.
constexpr char const* referenceCollectionClasses[] = {"qd.zero.Sequence", "qd.zero.Set", "qd.zero.Map",
                                                      "qd.zero.Multimap"};
constexpr char const* primitiveCollectionClasses[] = {"qd.zero.PrimitiveSequence", "qd.zero.PrimitiveSet"};

} // namespace

void registerFrameworkHostClasses()
{
    static std::once_flag once;
    // Callers that arrive while the first registration is still running wait for it, so the
    // classes are registered by the time any call returns normally.
    std::call_once(once, [] {
        obel::detail::addPermanentClass(new ModelClassInfo);
        obel::detail::addPermanentClass(new MetaClassInfo);
        for (char const* name : referenceCollectionClasses) {
            obel::detail::addPermanentClass(new CollectionClassInfo(name));
        }
        for (char const* name : primitiveCollectionClasses) {
            obel::detail::addPermanentClass(new PrimitiveCollectionClassInfo(name));
        }
    });
}

AbstractOwnedCollection* collectionOfObject(yxArray_tag const* array)
{
    // The null test has to come first, since the other two read the array. Arrays of several
    // objects are turned away even if each one is a collection.
    if (array == nullptr || yxGetClassID(array) != yx::Object || yxGetNumberOfElements(array) != 1) {
        return nullptr;
    }
    obel::OBXInterface const* object = omGetArrayElement(array, 0);
    if (object == nullptr) {
        return nullptr;
    }
    // Interned once: every field of a struct or object of initial values is asked about here.
    static std::vector<obel::InternedName> const collectionClasses = [] {
        std::vector<obel::InternedName> names;
        for (char const* name : referenceCollectionClasses) {
            names.push_back(makeInterned(name));
        }
        for (char const* name : primitiveCollectionClasses) {
            names.push_back(makeInterned(name));
        }
        return names;
    }();
    // The class of the object is not known, so the names are tried in turn, reference collections
    // first, and the first one with a native object decides. Unlike nativeOf, finding none is an
    // ordinary answer and raises nothing.
    for (obel::InternedName const name : collectionClasses) {
        if (void* native = object->getNativeObject(name)) {
            return detail::collectionOfNative(native);
        }
    }
    return nullptr;
}

} // namespace qd::zero::wq
