/*
 * Turns one element of a host struct or object array into a filled builder for a model element.
 * createBuilderFromStruct asks the class for a builder and fills it from the struct's fields or
 * the object's properties. Both ways end in setFromArray, which finds the marshaler of the
 * property's type, converts the host array into Values and has them recorded one by one. A struct
 * field that names no property is an error, while a property the host class lacks is passed over.
 * extractUuid is separate and reads an identifier from text.
 */
#include "qd/zero/wq/detail/BuilderFromStruct.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "matrix/HostError.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXPropInfo.hpp"
#include "obel/PropertyAccess.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/wq/FrameworkError.hpp"
#include "qd/zero/wq/FrameworkHostClasses.hpp"
#include "qd/zero/wq/MarshalerRegistrar.hpp"
#include "qd/zero/wq/PlainValues.hpp"
#include "qd/zero/wq/ValueMarshaler.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <stdexcept>
#include <string>

namespace qd::zero::wq::detail {
namespace {

using Array = yx::UniqueArray;

// The class's property of that name, its own or inherited.
meta::Property findProperty(meta::Class const& metaclass, std::u16string const& name)
{
    // Goes from the class upwards, so its own property is found before an inherited one of the
    // same name. An empty handle means that no class on the way has it.
    for (meta::ClassImpl const* c = metaclass.getImpl(); c != nullptr; c = c->getSuperclass().getImpl()) {
        for (meta::Property const& property : c->getProperties()) {
            if (property->getName() == name) {
                return property;
            }
        }
    }
    return meta::Property();
}

// Lists the class's own properties first, then those of its superclasses from the nearest upwards.
std::vector<meta::Property> allProperties(meta::Class const& metaclass)
{
    std::vector<meta::Property> properties;
    for (meta::ClassImpl const* c = metaclass.getImpl(); c != nullptr; c = c->getSuperclass().getImpl()) {
        properties.insert(properties.end(), c->getProperties().begin(), c->getProperties().end());
    }
    return properties;
}

// The values a collection object holds, as the plain array the marshaler of
// the property's type makes of them.
Array valuesOf(AbstractOwnedCollection const& collection, ValueMarshaler& marshaler)
{
    if (auto const* primitive = dynamic_cast<AbstractPrimitiveCollection const*>(&collection)) {
        return Array(marshaler.fromCollection(*primitive));
    }
    std::vector<Value> elements;
    if (auto const* references = dynamic_cast<ReferenceCollection const*>(&collection)) {
        for (ModelElement const& element : references->getAllValues()) {
            // Typed with the element's own class, so the marshaler's conformity test also accepts
            // elements of a subclass.
            elements.push_back(singleValue(meta::Type(element->getMetaClass()), element));
        }
    }
    return Array(marshaler.fromValueVector(elements));
}

// Records one value. The framework's builder refuses a value of a property
// its class does not let it take (a containment map is filled through its
// child builders): to the script that is a value of the wrong kind.
void record(ModelElement::Builder& builder, meta::Property const& property, Value value)
{
    // The parameter is a copy, so naming the property here leaves the caller's Value as it was.
    value.property = property;
    try {
        builder.setOrAdd(property, value);
    } catch (std::invalid_argument const&) {
        raiseFrameworkError("CannotCastIncompatibleTypes", {value.type ? value.type->getQualifiedName() : u""});
    }
}

// A single property takes one Value; a list or a set takes one Value per
// member, in order, as the builders add them.
void setFromArray(ModelElement::Builder& builder, meta::Property const& property, yxArray_tag* array)
{
    meta::Type const type = property->getType();
    ValueMarshaler* marshaler = MarshalerRegistrar::getTypeMarshaler(type);
    if (marshaler == nullptr) {
        raiseFrameworkError("CannotCastIncompatibleTypes", {type ? type->getQualifiedName() : u""});
    }
    // A collection object (what an object's list property reads as) stands for its values.
    Array values;
    if (AbstractOwnedCollection const* collection = collectionOfObject(array)) {
        values = valuesOf(*collection, *marshaler);
        // `values` is declared outside this block because it owns the new array, which has to live
        // until the conversions below are done.
        array = values.get();
    }
    ValueFlags const shape = property->getValueFlags();
    if (shape == ValueFlags::Single || shape == ValueFlags::Empty) {
        // For a single property an empty array is recorded as an empty Value, unlike the list case
        // below, where nothing is recorded.
        record(builder, property, marshaler->fromYxArray(array));
        return;
    }
    // An empty array of any kind is an empty list.
    if (array != nullptr && yxIsEmpty(array)) {
        // Returning here also keeps an empty char array away from toValueVector, which would read
        // it as one empty text.
        return;
    }
    // The set conversion removes repeats before the members are recorded. The integers 3 1 3 are
    // added as 1, 3 to a set property, but as 3, 1, 3 to a list property.
    std::vector<Value> const members
        = shape == ValueFlags::Set ? marshaler->toUnmanagedSetValue(array).split() : marshaler->toValueVector(array);
    for (Value const& member : members) {
        record(builder, property, member);
    }
}

// Goes by the fields of the struct: a property without a field is not touched, and an unknown
// field stops the filling with an error that names the field and the class.
void fillFromStruct(ModelElement::Builder& builder, yxArray_tag* input, std::size_t index, meta::Class const& metaclass)
{
    for (std::size_t f = 0; f < yxGetNumberOfFields(input); ++f) {
        char const* field = yxGetFieldNameByNumber(input, f);
        meta::Property const property = findProperty(metaclass, kq::i18n::utf8_to_ustring(field));
        if (!property) {
            raiseFrameworkError("NoSuchProperty", {kq::i18n::utf8_to_ustring(field), metaclass->getQualifiedName()});
        }
        // A null field value leaves the property as the builder has it. The array still belongs to
        // the struct, so it is not freed here; the cast only meets the marshaler's non-const
        // parameter.
        if (yxArray_tag const* value = yxGetField(input, index, field)) {
            setFromArray(builder, property, const_cast<yxArray_tag*>(value));
        }
    }
}

// Goes by the properties of the model class, inherited ones included, and not by those of the host
// object. Extra properties of the host class are therefore ignored.
void fillFromObject(ModelElement::Builder& builder, yxArray_tag* input, std::size_t index, meta::Class const& metaclass)
{
    obel::OBXClass* hostClass = obel::OBXClass::getClass(input->className);
    obel::OBXInterface* object = omGetArrayElement(input, index);
    if (hostClass == nullptr || object == nullptr) {
        matrix::raiseHostError("InvalidHandle");
    }
    for (meta::Property const& property : allProperties(metaclass)) {
        if (obel::OBXPropInfo* hostProperty = hostClass->findProperty(kq::i18n::ustring_to_utf8(property->getName()))) {
            // The array read is owned here and freed at the end of this turn, so the recorded
            // Values must hold their own copy of what they need from it.
            Array const value(obel::readPropertyAsArray(*hostProperty, object));
            setFromArray(builder, property, value.get());
        }
    }
}

} // namespace

std::unique_ptr<ModelElement::Builder> createBuilderFromStruct(yxArray_tag* input, std::size_t index, Model const& model,
                                                               meta::Class const& metaclass)
{
    yx::ClassId const id = yxGetClassID(input);
    // `index` counts from zero: an array of three elements takes 0 to 2. An unsuitable class or
    // index gives null, whereas bad contents raise an error while the builder is filled.
    if ((id != yx::Struct && id != yx::Object) || index >= yxGetNumberOfElements(input)) {
        return nullptr;
    }
    std::unique_ptr<ModelElement::Builder> builder = metaclass->instantiateBuilder(model);
    if (!builder) {
        return nullptr;
    }
    if (id == yx::Struct) {
        fillFromStruct(*builder, input, index, metaclass);
    } else {
        fillFromObject(*builder, input, index, metaclass);
    }
    return builder;
}

std::unique_ptr<ModelElement::Builder> createBuilderFromStructFirst(yxArray_tag* input, std::size_t index,
                                                                    Model const& model, meta::Class const& metaclass)
{
    return createBuilderFromStruct(input, index, model, metaclass);
}

// Accepts a char array or a string array of exactly one element. Other input and malformed text
// both give none, so a caller can use this to test whether the input is an identifier at all.
boost::optional<Uuid> extractUuid(yxArray_tag const* input)
{
    yx::ClassId const id = yxGetClassID(input);
    if (id != yx::Char && !(id == yx::String && yxGetNumberOfElements(input) == 1)) {
        return boost::none;
    }
    try {
        return parseUuid(kq::i18n::ustring_to_utf8(yxGetString_UTF16(input)));
    } catch (std::invalid_argument const&) {
        return boost::none;
    }
}

} // namespace qd::zero::wq::detail
