#pragma once
// The scripting layer's converter between model Values and host arrays, one
// per metamodel type, found through the registrar
// (qd/zero/wq/MarshalerRegistrar.hpp). The framework supplies `toYxArray`
// and `fromYxArray`, which dispatch to the conversions, and the base type
// test; each marshaler supplies the rest.

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <vector>

struct yxArray_tag;

namespace qd::zero {
class AbstractPrimitiveCollection;
}

namespace qd::zero::wq {

class ValueMarshaler {
public:
    ValueMarshaler() = default;
    ValueMarshaler(ValueMarshaler const&) = delete;
    ValueMarshaler& operator=(ValueMarshaler const&) = delete;
    virtual ~ValueMarshaler();

    virtual void initializeDependencies() {}
    // A primitive collection as one host array owned by the caller.
    virtual yxArray_tag* fromCollection(AbstractPrimitiveCollection const& collection) = 0;
    virtual yxArray_tag* fromValueVector(std::vector<Value> const& values) = 0;
    virtual yxArray_tag* convertToYxArray(Value const& value) = 0;
    // A new host array owned by the caller.
    virtual yxArray_tag* toYxArray(Value const& value);
    virtual void destroyYxArray(void* unused, yxArray_tag*& array) = 0;
    virtual Value convertFromYxArray(yxArray_tag*& array) = 0;
    virtual Value fromYxArray(yxArray_tag* array);
    virtual std::vector<Value> toValueVector(yxArray_tag* array) = 0;
    virtual Value toUnmanagedSequenceValue(yxArray_tag* array) = 0;
    virtual Value toUnmanagedSetValue(yxArray_tag* array) = 0;
    virtual char const* getHostClassName() const = 0;
    // The base test: an object array of exactly the host class of `getHostClassName`.
    virtual bool isCorrectType(yxArray_tag* array) const;
    virtual meta::Type getType() const = 0;
};

} // namespace qd::zero::wq
