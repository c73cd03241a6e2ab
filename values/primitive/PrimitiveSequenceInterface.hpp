#pragma once
// PrimitiveSequence's type-erased adaptor: positions as indices, values as
// Values. Every index is checked against the size before a Value is read or
// an Operation opens; a Value of another type is refused with
// "CannotCastIncompatibleTypes" before anything changes.

#include "values/primitive/PrimitiveSequence.hpp"

#include "qd/zero/collections/GenericPrimitiveInterface.hpp"
#include "qd/zero/meta/Property.hpp"

namespace qd::zero {

template <class T>
class PrimitiveSequence<T>::SequenceInterface : public GenericPrimitiveSequenceInterface {
public:
    explicit SequenceInterface(PrimitiveSequence& sequence) noexcept : m_sequence(&sequence) {}

    // Typed by the collection's property, which a sequence built without one lacks.
    Value genericAt(unsigned long index) override
    {
        T const element = m_sequence->valueAt(index);
        meta::Property const& property = m_sequence->getCollectionProperty();
        return Element::toValue(property.isNull() ? meta::Type() : property->getType(), element);
    }

    void genericInsert(Value const& value, unsigned long index) override
    {
        primitive::requirePosition(index, m_sequence->values.size(), true, "PrimitiveSequence::genericInsert");
        m_sequence->insert(const_iterator(m_sequence, index), Element::fromValue(value));
    }

    void genericReplace(Value const& value, unsigned long index) override
    {
        primitive::requirePosition(index, m_sequence->values.size(), false, "PrimitiveSequence::genericReplace");
        m_sequence->replaceAt(index, Element::fromValue(value));
    }

    void genericRemoveAt(unsigned long index) override
    {
        primitive::requirePosition(index, m_sequence->values.size(), false, "PrimitiveSequence::genericRemoveAt");
        m_sequence->erase(const_iterator(m_sequence, index));
    }

    int genericIndexOf(Value const& value) const override
    {
        std::size_t const index = m_sequence->find(Element::fromValue(value));
        return index == m_sequence->values.size() ? -1 : static_cast<int>(index);
    }

private:
    using Element = primitive::PrimitiveElement<T>;

    PrimitiveSequence* m_sequence;
};

} // namespace qd::zero
