#include "qd/zero/Value.hpp"

#include "qd/zero/meta/Property.hpp"

#include <stdexcept>
#include <utility>

namespace qd::zero {

ValueMeta::ValueMeta(meta::Property const& of)
{
    if (of.isNull()) {
        throw std::invalid_argument("the head of a property's Value needs a property");
    }
    type = of->getType();
    property = of;
    flags = of->getValueFlags();
}

namespace {

void swapValues(Value& a, Value& b) noexcept
{
    std::swap(static_cast<ValueMeta&>(a), static_cast<ValueMeta&>(b));
    std::swap(a.data, b.data);
    std::swap(a.deleter, b.deleter);
    std::swap(a.cloner, b.cloner);
    std::swap(a.comparator, b.comparator);
    std::swap(a.extractor, b.extractor);
    std::swap(a.hasher, b.hasher);
}

} // namespace

Value::Value(Value const& other)
    : ValueMeta(other),
      // A cell that cannot be cloned is shared, and a shared cell is never freed by the copy.
      data(other.data && other.cloner ? other.cloner(other.data) : other.data),
      deleter(other.data && !other.cloner ? nullptr : other.deleter),
      cloner(other.cloner),
      comparator(other.comparator),
      extractor(other.extractor),
      hasher(other.hasher)
{
}

Value::Value(Value&& other) noexcept
{
    swapValues(*this, other);
}

Value& Value::operator=(Value const& other)
{
    Value copy(other);
    swapValues(*this, copy);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    // Taken out first, so that the old cell is freed only after `other` is
    // safe, even when `other` lives inside that cell.
    Value taken(std::move(other));
    swapValues(*this, taken);
    return *this;
}

Value::~Value()
{
    if (deleter && data) {
        deleter(data);
    }
}

bool operator==(Value const& a, Value const& b)
{
    if (a.type.getImpl() != b.type.getImpl() || a.flags != b.flags) {
        return false;
    }
    if (!a.data || !b.data) {
        return a.data == b.data;
    }
    if (!a.comparator && !b.comparator) {
        return a.data == b.data;
    }
    // Different comparators mean different kinds of cell, which no comparator may read together.
    if (a.comparator != b.comparator) {
        return false;
    }
    return a.comparator(a.data, b.data);
}

std::uint64_t Value::hash() const
{
    return data && hasher ? hasher(data) : 0;
}

std::vector<Value> Value::split() const
{
    if (extractor) {
        return extractor(*this);
    }
    return std::vector<Value>{*this};
}

} // namespace qd::zero
