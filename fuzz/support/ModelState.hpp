#pragma once
// The observable state of a model's elements, read through reflection over
// every property of each element's class, so that it works for any generated
// class: single values as they read, collections as their members in order.
// Two states compare equal when the same elements are live with equal values.

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Class.hpp"

#include <map>
#include <vector>

namespace kor::fuzz {

struct PropertyState {
    qd::zero::Value single;                      // a single value, or the head of a collection
    std::vector<qd::zero::Value> values;         // a primitive collection's members
    std::vector<qd::zero::ModelElement> members; // a reference collection's members, proxies included

    friend bool operator==(PropertyState const& a, PropertyState const& b)
    {
        return a.values == b.values && a.members == b.members &&
               (a.members.empty() && a.values.empty() ? a.single == b.single : true);
    }
};

struct ModelState {
    std::size_t elementCount = 0;
    std::map<qd::zero::Uuid, std::vector<PropertyState>> elements;

    friend bool operator==(ModelState const& a, ModelState const& b)
    {
        return a.elementCount == b.elementCount && a.elements == b.elements;
    }
};

inline PropertyState readProperty(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)
{
    using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;
    PropertyState state;
    qd::zero::Value value = element->getPropertyValue(property, Tag::IN_MEMORY_ONLY);
    bool const collection = value.flags != qd::zero::ValueFlags::Single && value.flags != qd::zero::ValueFlags::Empty;
    if (collection && value.hasData() && !value.ownsData()) {
        // A live collection: the Value points at it, so compare its members instead.
        auto* owned = static_cast<qd::zero::AbstractOwnedCollection*>(value.data);
        if (auto const* references = dynamic_cast<qd::zero::ReferenceCollection const*>(owned)) {
            state.members = references->getAllValuesAndProxies();
            return state;
        }
        if (auto const* primitives = dynamic_cast<qd::zero::AbstractPrimitiveCollection const*>(owned)) {
            state.values = primitives->getAllValues();
            return state;
        }
    }
    state.single = std::move(value);
    return state;
}

// Every property of `element`'s class and its superclasses, live or not.
inline std::vector<PropertyState> readElementState(qd::zero::ModelElement const& element)
{
    std::vector<PropertyState> properties;
    for (qd::zero::meta::Class type = element->getMetaClass(); !type.isNull(); type = type->getSuperclass()) {
        for (qd::zero::meta::Property const& property : type->getProperties()) {
            properties.push_back(readProperty(element, property));
        }
    }
    return properties;
}

// The state of `elements` that are live in `model`; others are left out, so
// that a list of every element ever made can be passed.
inline ModelState readModelState(qd::zero::Model const& model, std::vector<qd::zero::ModelElement> const& elements)
{
    ModelState state;
    state.elementCount = model->elementCount();
    for (qd::zero::ModelElement const& element : elements) {
        qd::zero::Uuid const& id = element->identifier();
        if (model->findElement(id) != element) {
            continue;
        }
        state.elements[id] = readElementState(element);
    }
    return state;
}

} // namespace kor::fuzz
