#pragma once
// The value marshaler the scripting layer uses for an enumeration E
// (registered per enumeration when the library loads). Besides enumeration
// objects it reads text, "string" objects and cells, each through the host's
// conversion from "any" into the class, and it writes lists and primitive
// collections as one object array of the class.
//
// Text is never read as numbers: it becomes members through the conversion,
// or is refused. Every temporary host array is destroyed on every path.

#include "binding/wq/PolicyBasedValueMarshaler.hpp"
#include "om/ObjectManager.hpp"
#include "values/primitive/PrimitiveSequence.hpp"
#include "values/primitive/PrimitiveSet.hpp"

#include <set>
#include <string>
#include <vector>

namespace qd::zero::wq {

template <class E>
class PolicyBasedEnumValueMarshaler final : public PolicyBasedValueMarshaler<E> {
public:
    using PolicyBasedValueMarshaler<E>::PolicyBasedValueMarshaler;

    yxArray_tag* fromCollection(AbstractPrimitiveCollection const& collection) override
    {
        if (collection.size() == 0) {
            return makeEnumObjects(this->hostClassName(), {});
        }
        if (collection.getKind() == AbstractPrimitiveCollection::SequenceKind) {
            return objectsOf<typename PrimitiveSequence<E>::container_type>(collection);
        }
        if (collection.getKind() == AbstractPrimitiveCollection::SetKind) {
            return objectsOf<typename PrimitiveSet<E>::container_type>(collection);
        }
        refuseIncompatible(this->hostClassName());
    }

    yxArray_tag* fromValueVector(std::vector<Value> const& values) override
    {
        std::vector<std::int32_t> numbers;
        numbers.reserve(values.size());
        for (Value const& value : values) {
            numbers.push_back(static_cast<std::int32_t>(value.getValue<E>()));
        }
        return makeEnumObjects(this->hostClassName(), numbers);
    }

    // Text becomes its members first; one member at most is a single Value.
    Value convertFromYxArray(yxArray_tag*& array) override
    {
        if (isTextLike(array)) {
            if (yx::UniqueArray converted = convertThroughAny(array, this->hostClassName())) {
                refuseMoreThanOne(converted.get());
                yxArray_tag* members = converted.get();
                return PolicyBasedValueMarshaler<E>::convertFromYxArray(members);
            }
        }
        refuseMoreThanOne(array);
        return PolicyBasedValueMarshaler<E>::convertFromYxArray(array);
    }

    std::vector<Value> toValueVector(yxArray_tag* array) override
    {
        if (!isCorrectType(array)) {
            refuseIncompatible(this->hostClassName());
        }
        std::vector<std::int32_t> numbers;
        if (ValueMarshaler::isCorrectType(array)) {
            readOrRefuse(array, numbers);
        } else {
            yx::UniqueArray const converted = convertThroughAny(array, this->hostClassName());
            if (converted == nullptr) {
                refuseIncompatible(this->hostClassName());
            }
            readOrRefuse(converted.get(), numbers);
        }
        std::vector<Value> singles;
        singles.reserve(numbers.size());
        for (std::int32_t number : numbers) {
            Value single(this->type, static_cast<E>(number), ValueFlags::Single);
            single.checkCompatible<E>();
            singles.push_back(std::move(single));
        }
        return singles;
    }

    bool isCorrectType(yxArray_tag* array) const override
    {
        if (array == nullptr) {
            return false;
        }
        return ValueMarshaler::isCorrectType(array) || isTextLike(array);
    }

private:
    template <class Container>
    yxArray_tag* objectsOf(AbstractPrimitiveCollection const& collection)
    {
        auto const* typed = dynamic_cast<PrimitiveCollection<E, Container> const*>(&collection);
        if (typed == nullptr) {
            refuseIncompatible(this->hostClassName());
        }
        std::vector<std::int32_t> numbers;
        numbers.reserve(typed->size());
        for (E value : typed->getValues()) {
            numbers.push_back(static_cast<std::int32_t>(value));
        }
        return makeEnumObjects(this->hostClassName(), numbers);
    }

    void refuseMoreThanOne(yxArray_tag const* array) const
    {
        if (omGetNumberOfElementsInUnderlyingArray(array) > 1) {
            refuseIncompatible(this->hostClassName());
        }
    }

    void readOrRefuse(yxArray_tag const* array, std::vector<std::int32_t>& numbers) const
    {
        if (!readEnumValues(array, this->hostClassName(), numbers)) {
            refuseIncompatible(this->hostClassName());
        }
    }
};

} // namespace qd::zero::wq
