#pragma once
// The element classes' builder factories come with their type registrations;
// where the metamodel has none yet, a host driven without the library's
// generated registrations gets the classes' own.

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"

#include <memory>

namespace binding_test {

template <class C>
std::unique_ptr<qd::zero::ModelElement::Builder> newBuilder(qd::zero::Model const& model)
{
    return std::make_unique<typename C::Builder>(model);
}

template <class... C>
void ensureBuilderFactories()
{
    auto& registry = qd::zero::meta::MetaRegistry::getInstance();
    ((registry.getBuilderFactory(C::metaClass()) == nullptr
          ? registry.registerType(C::metaClass(), registry.getCollectionCreator(C::metaClass()), &newBuilder<C>)
          : void()),
     ...);
}

} // namespace binding_test
