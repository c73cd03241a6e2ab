#include "qd/zero/meta/MetaRegistry.hpp"

#include "qd/zero/collections/AbstractOwnedCollection.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <mutex>
#include <stdexcept>

namespace qd::zero::meta {

namespace {

// Fixed so that stored models can name the framework's classes.
constexpr char elementClassId[] = "5d4c1a7e-3f0b-4c8e-9a21-7be0c9d4f6a3";
constexpr char modelClassId[] = "8e2f6b13-94d7-4a0c-b5e1-2c7a9f30d846";
constexpr char classClassId[] = "c3a9e0d2-71b4-4f68-8d25-e64b1f7c0a59";

} // namespace

MetaRegistry& MetaRegistry::getInstance()
{
    // A leaked singleton: the registry owns objects whose code lives in other
    // libraries, which may be gone by the time static destructors would run.
    static MetaRegistry* instance = new MetaRegistry();
    return *instance;
}

MetaRegistry::MetaRegistry() : m_model(Model::create()), m_freezer(m_model)
{
    auto thawed = m_freezer.thaw();
    auto primitive = [this](char const* name, std::u16string const& text) {
        Type type = createMetaElement<PrimitiveTypeImpl>(m_model, generateNewUuid(), text);
        m_typesByName.emplace(name, type);
        return type;
    };
    StandardTypes::stringMeta = primitive("String", u"String");
    StandardTypes::realMeta = primitive("Real", u"Real");
    StandardTypes::booleanMeta = primitive("Boolean", u"Boolean");
    StandardTypes::integerMeta = primitive("Integer", u"Integer");

    m_elementClass = createMetaElement<ClassImpl>(m_model, parseUuid(elementClassId), u"ModelElement",
                                                  u"qd.zero.ModelElement", true);
    m_typesByName.emplace("qd::zero::ModelElement", m_elementClass);
    m_typesByName.emplace("qd.zero.ModelElement", m_elementClass);

    // A model is no element; a metaclass is one.
    m_modelClass = createMetaElement<ClassImpl>(m_model, parseUuid(modelClassId), u"Model", u"qd.zero.Model", false);
    m_typesByName.emplace("qd::zero::Model", m_modelClass);
    m_typesByName.emplace("qd.zero.Model", m_modelClass);
    m_classClass = createMetaElement<ClassImpl>(m_model, parseUuid(classClassId), u"Class", u"qd.zero.meta.Class", false);
    m_classClass->setSuperclass(m_elementClass);
    m_typesByName.emplace("qd::zero::meta::Class", m_classClass);
    m_typesByName.emplace("qd.zero.meta.Class", m_classClass);
}

Type MetaRegistry::getType(std::string_view name) const
{
    static testing::FailurePoint const failure("MetaRegistry::getType");
    failure.hit();
    std::lock_guard lock(m_mutex);
    auto found = m_typesByName.find(name);
    if (found == m_typesByName.end() || !found->second) {
        return {};
    }
    return found->second;
}

void MetaRegistry::registerType(Type const& type, CollectionCreator creator, BuilderFactory factory)
{
    static testing::FailurePoint const failure("MetaRegistry::registerType");
    failure.hit();
    if (type.isNull()) {
        throw std::invalid_argument("registerType needs a type");
    }
    std::lock_guard lock(m_mutex);
    m_factories[type.getImpl()] = Factories{type, creator, factory};
}

void MetaRegistry::registerTypeNames(Type const& type, std::string const& scopedName, std::string const& dottedName,
                                     std::string const& otherName)
{
    static testing::FailurePoint const failure("MetaRegistry::registerTypeNames");
    failure.hit();
    if (type.isNull()) {
        throw std::invalid_argument("registerTypeNames needs a type");
    }
    std::lock_guard lock(m_mutex);
    // A later registration under a name replaces the earlier one: a library
    // loaded again registers fresh types under the same names.
    for (std::string const* name : {&scopedName, &dottedName, &otherName}) {
        m_typesByName.insert_or_assign(*name, type);
    }
    m_typeNamesVersion.fetch_add(1, std::memory_order_acq_rel);
}

MetaRegistry::CollectionCreator MetaRegistry::getCollectionCreator(Type const& type) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_factories.find(type.getImpl());
    return found == m_factories.end() ? nullptr : found->second.creator;
}

MetaRegistry::BuilderFactory MetaRegistry::getBuilderFactory(Type const& type) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_factories.find(type.getImpl());
    return found == m_factories.end() ? nullptr : found->second.builderFactory;
}

void MetaRegistry::registerRootPackage(Package const& package)
{
    static testing::FailurePoint const failure("MetaRegistry::registerRootPackage");
    failure.hit();
    if (!package) {
        throw std::invalid_argument("registerRootPackage needs a live package");
    }
    std::lock_guard lock(m_mutex);
    m_rootPackages.insert_or_assign(package->getUri(), package);
    if (package->getModel() == m_model) {
        // A registered metamodel is never taken down for good, and every
        // thread names its types: each change record holds its element's
        // class, each Value read by property its type (a class, an
        // enumeration or one of the registry's primitive types). From here
        // the types are not counted, so that no thread writes to them.
        m_model->shareLiveElementsForever(
            [](ModelElementImpl const& element) { return dynamic_cast<TypeImpl const*>(&element) != nullptr; });
    }
}

void MetaRegistry::unregisterRootPackage(std::u16string const& uri)
{
    static testing::FailurePoint const failure("MetaRegistry::unregisterRootPackage");
    failure.hit();
    std::lock_guard lock(m_mutex);
    m_rootPackages.erase(uri);
}

Package MetaRegistry::getRootPackage(std::u16string_view uri) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_rootPackages.find(uri);
    if (found == m_rootPackages.end() || !found->second) {
        return {};
    }
    return found->second;
}

std::vector<Package> MetaRegistry::getRootPackages() const
{
    std::lock_guard lock(m_mutex);
    std::vector<Package> live;
    for (auto const& [uri, package] : m_rootPackages) {
        if (package) {
            live.push_back(package);
        }
    }
    return live;
}

std::unique_ptr<AbstractOwnedCollection> MetaRegistry::createCollection(ModelElement const& owner,
                                                                       Property const& property) const
{
    if (property.isNull()) {
        throw std::invalid_argument("createCollection needs a property");
    }
    // Called without the lock held: a creator may ask the registry again.
    CollectionCreator const creator = getCollectionCreator(property->getType());
    return std::unique_ptr<AbstractOwnedCollection>(creator ? creator(owner, property) : nullptr);
}

} // namespace qd::zero::meta
