#pragma once
// The process-wide registry of metamodels: the model that holds every meta
// element, the types by name, the root packages by namespace URI, and the
// callbacks through which the framework builds collections and builders.

#include "qd/zero/Model.hpp"
#include "qd/zero/RecursiveMutex.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qd::zero {
class AbstractOwnedCollection;
}

namespace qd::zero::meta {

class MetaRegistry {
public:
    // Builds the collection that holds a property's values of a registered type; the caller owns it.
    using CollectionCreator = AbstractOwnedCollection* (*)(ModelElement const& owner, Property const& property);
    // Builds an empty builder for a new element of a registered class.
    using BuilderFactory = std::unique_ptr<ModelElement::Builder> (*)(Model const& model);

    // Built on first use, and never destroyed: libraries register callbacks and
    // objects into it while they load and never take them back.
    static MetaRegistry& getInstance();

    MetaRegistry(MetaRegistry const&) = delete;
    MetaRegistry& operator=(MetaRegistry const&) = delete;

    RecursiveMutex& getMutex() noexcept { return m_mutex; }
    Model const& getModel() const noexcept { return m_model; }
    Model::Freezer& getFreezer() noexcept { return m_freezer; }

    // The live type registered under `name`, the same object on every call; empty when none.
    Type getType(std::string_view name) const;
    void registerType(Type const& type, CollectionCreator creator, BuilderFactory factory);
    void registerTypeNames(Type const& type, std::string const& scopedName, std::string const& dottedName,
                           std::string const& otherName);
    // Changes whenever a name is registered again, so that a caller may keep
    // what `getType` gave while it stands; read without the lock.
    std::uint64_t typeNamesVersion() const noexcept { return m_typeNamesVersion.load(std::memory_order_acquire); }
    CollectionCreator getCollectionCreator(Type const& type) const;
    BuilderFactory getBuilderFactory(Type const& type) const;

    // The collection that holds `property`'s values for `owner`, built by the
    // creator registered for the property's type (the caller owns it); null
    // when the type has no creator. What the creator throws passes on.
    std::unique_ptr<AbstractOwnedCollection> createCollection(ModelElement const& owner, Property const& property) const;

    void registerRootPackage(Package const& package);
    void unregisterRootPackage(std::u16string const& uri);
    // The live root package registered under `uri`; empty when none.
    Package getRootPackage(std::u16string_view uri) const;
    std::vector<Package> getRootPackages() const;

    // The class every element class derives from.
    Class const& getElementClass() const noexcept { return m_elementClass; }
    // The framework's own classes as the scripting host knows them: models
    // ("qd.zero.Model") and metaclasses ("qd.zero.meta.Class").
    Class const& getModelClass() const noexcept { return m_modelClass; }
    Class const& getClassClass() const noexcept { return m_classClass; }

private:
    MetaRegistry();

    struct Factories {
        Type type; // keeps the key alive
        CollectionCreator creator = nullptr;
        BuilderFactory builderFactory = nullptr;
    };

    mutable RecursiveMutex m_mutex;
    Model m_model;
    Model::Freezer m_freezer;
    Class m_elementClass;
    Class m_modelClass;
    Class m_classClass;
    std::map<std::string, Type, std::less<>> m_typesByName;
    std::atomic<std::uint64_t> m_typeNamesVersion{0};
    std::unordered_map<TypeImpl const*, Factories> m_factories;
    std::map<std::u16string, Package, std::less<>> m_rootPackages;
};

} // namespace qd::zero::meta
