#pragma once
// The name-keyed map of element references: one element per key, the key
// computed from the element by a key function, keys in the order of
// std::less<K> (for UTF-16 text: by code unit, a prefix before its extensions).
//
//     ElementMap<std::u16string, vel::Variable> attributes(
//         ModelElement::CollectionPrivateTag(), std::mem_fn(&vel::Variable::Impl::getName),
//         owner, property, nullptr);
//     attributes.insert(variable, CollisionResolution::REJECT); // "UniquenessConstraint" on a taken name
//     vel::Variable found = attributes[u"speed"];                // empty when absent

#include "collections/map/ElementMapBase.hpp"
#include "collections/map/ElementMapGenericInterface.hpp"

#include "values/chunked/ChunkedMap.hpp"

namespace qd::zero {

template <class K, class T>
class ElementMap final : public ElementMapBase<K, T, ChunkedMap<K, T>> {
public:
    using ElementMapBase<K, T, ChunkedMap<K, T>>::ElementMapBase;
};

} // namespace qd::zero
