/*
 * Makes object arrays, whose elements are host objects, and runs class constructors on them. An
 * array carries its class name, its list of objects and, for a class with a built-in base, a
 * separate underlying array holding the values. Construction looks the class up, makes a
 * one-element array by the route its base calls for, then passes that array to the constructor in
 * an output slot. Arrays that are filled step by step sit in a yx::UniqueArray until they are
 * released to the caller, so an exception part-way frees them.
 */
#include "om/ObjectManager.hpp"

#include "matrix/HostError.hpp"
#include "kq/i18n/UnicodeConversion.hpp"
#include "obel/OBXClass.hpp"
#include "obel/HostThread.hpp"
#include "obel/OBXInterface.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "om/ObjectArrays.hpp"
#include "om/testing/UsmMode.hpp"
#include "qd/zero/testing/FailureInjection.hpp"
#include "yx/ArrayAllocation.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <atomic>
#include <memory>

namespace {

// Off until a test turns it on; atomic, so one thread may switch it while another reads it.
std::atomic<bool> usingUsm{false};

// Turns a failed lookup into a host error, so callers get a reference and need no null check of
// their own.
obel::OBXClass& knownClass(obel::InternedName className)
{
    obel::OBXClass* hostClass = obel::OBXClass::getClass(className);
    if (hostClass == nullptr) {
        matrix::raiseHostError("UndefinedClass", {kq::i18n::utf8_to_ustring(className.str())});
    }
    return *hostClass;
}

// What a non-object array is when seen as an interface pointer.
obel::OBXInterface* plainValue()
{
    // Created on first use and never deleted, so the pointer stays valid even during static
    // destruction. Elements of non-object arrays share this one object and cannot be told apart by
    // it.
    static obel::OBXInterface* value = new obel::OBXInterface;
    return value;
}


} // namespace

void om::testing::setObelUsingUSM(bool on) noexcept
{
    usingUsm = on;
}

bool omGetObelUsingUSM()
{
    return usingUsm;
}

yxArray_tag* om::detail::makeObjectArray(obel::InternedName className, std::vector<obel::HostObject*> const& objects)
{
    static qd::zero::testing::FailurePoint const failure("om::makeObjectArray");
    failure.hit();
    // Every allocation before the first count: a failure counts nothing.
    yx::UniqueArray array(yx::detail::newArray(yx::Object, {1, objects.size()}));
    array->className = className;
    // With the room reserved, push_back in the loop cannot reallocate and throw between counting
    // an object and storing it.
    array->objects.reserve(objects.size());
    for (obel::HostObject* object : objects) {
        obel::HostObject::retain(object);
        array->objects.push_back(object);
    }
    return array.release();
}

bool omIsOBEL(yxArray_tag const* array)
{
    // Being an object array is not enough: the class name must also be found in the class system.
    return array != nullptr && array->classId == yx::Object && obel::OBXClass::getClass(array->className) != nullptr;
}

yxArray_tag const* omGetUnderlyingArray(yxArray_tag const* array)
{
    if (array != nullptr && array->classId == yx::Object && array->underlying != nullptr) {
        return array->underlying;
    }
    return array;
}

std::size_t omGetNumberOfElementsInUnderlyingArray(yxArray_tag const* array)
{
    return yxGetNumberOfElements(omGetUnderlyingArray(array));
}

yxArray_tag* omCreateBuiltinBasedArrayFromUnderlyingArray(obel::InternedName className, yxArray_tag const* matrix)
{
    obel::OBXClass& hostClass = knownClass(className);
    obel::InternedName const base = hostClass.builtinBase();
    // An empty base means the class is not built on a built-in type. Otherwise the matrix must be
    // of the base's class, since it becomes the object's values.
    if (base.empty() || !yxIsClass(matrix, base.c_str())) {
        matrix::raiseHostError("InvalidUnderlyingArray", {kq::i18n::utf8_to_ustring(className.str())});
    }
    std::size_t const count = yxGetNumberOfElements(matrix);
    // The object array takes the shape of the matrix: a 2 x 3 matrix gives a 2 x 3 array with six
    // host objects.
    yx::UniqueArray array(yx::detail::newArray(yx::Object, matrix->dims));
    array->className = hostClass.getDataType();
    array->underlying = yxDuplicateArray(matrix);
    for (std::size_t i = 0; i < count; ++i) {
        auto* object = new obel::HostObject(array->className);
        obel::HostObject::retain(object);
        array->objects.push_back(object);
    }
    return array.release();
}

yxArray_tag* omCreateOBELEmpty(obel::InternedName className)
{
    yxArray_tag* array = yx::detail::newArray(yx::Object, {0, 0});
    array->className = className;
    // An unknown class raises no error here, unlike in the other makers: the array just keeps the
    // name and gets no underlying values.
    if (obel::OBXClass* hostClass = obel::OBXClass::getClass(className)) {
        obel::InternedName const base = hostClass->builtinBase();
        if (!base.empty()) {
            array->underlying = yxCreateNumericMatrix(0, 0, yx::Int32, yx::Real);
        }
    }
    return array;
}

yxArray_tag* omConstructObjectWithClient(obel::InternedName className, int inputCount, yxArray_tag** inputs,
                                         obel::OBXClient*)
{
    obel::detail::HostEntry const inHost;
    obel::OBXClass& hostClass = knownClass(className);
    obel::OBXMethodInfo* constructor = hostClass.findConstructor();
    if (constructor == nullptr) {
        matrix::raiseHostError("NoConstructor", {kq::i18n::utf8_to_ustring(className.str())});
    }
    yx::UniqueArray object;
    if (hostClass.builtinBase().empty()) {
        object.reset(om::detail::makeObjectArray(hostClass.getDataType(), {new obel::HostObject(hostClass.getDataType())}));
    } else {
        // Serves only as a source: the callee duplicates it, so it can go at the end of this
        // block.
        yx::UniqueArray zero(yxCreateNumericMatrix(1, 1, yx::Int32, yx::Real));
        object.reset(omCreateBuiltinBasedArrayFromUnderlyingArray(hostClass.getDataType(), zero.get()));
    }
    // The slot only borrows the array; `object` still owns it while the constructor runs, and
    // frees it if the constructor throws.
    yxArray_tag* slots[1] = {object.get()};
    int outputCount = 1;
    constructor->invoke(nullptr, &outputCount, slots, inputCount, inputs);
    if (slots[0] != object.get()) {
        // A constructor that answers with another object hands that one over instead.
        object.reset(slots[0]);
    }
    return object.release();
}

obel::OBXInterface* omGetArrayElement(yxArray_tag const* array, std::size_t index)
{
    if (array == nullptr || index >= yxGetNumberOfElements(array)) {
        return nullptr;
    }
    if (array->classId == yx::Object) {
        // The list of objects can be shorter than the dimensions promise, so the index is checked
        // against it as well.
        return index < array->objects.size() ? array->objects[index] : nullptr;
    }
    return plainValue();
}
