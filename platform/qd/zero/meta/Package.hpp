#pragma once

#include "qd/zero/meta/NamedElement.hpp"

#include <vector>

namespace qd::zero::meta {

// A package: a namespace URI, a parent, and the packages and types it owns.
class PackageImpl : public NamedElementImpl {
public:
    using Handle = Package;

    PackageImpl(ModelImpl* model, Uuid const& id, std::u16string name = {}, std::u16string uri = {});

    // The package's own name setter; the root package is given the empty text.
    virtual void setName(std::u16string const& name);

    void setUri(std::u16string const& uri);
    std::u16string const& getUri() const noexcept { return m_uri; }

    // Makes this package a member of `parent` (and no longer of its former parent).
    void setParentPackage(Package const& parent);
    Package getParentPackage() const noexcept { return Package(m_parent); }

    std::vector<Package> const& getSubpackages() const noexcept { return m_subpackages; }
    std::vector<Type> const& getOwnedTypes() const noexcept { return m_types; }

protected:
    void doDestroy(bool recursive, bool keepProxies) override;
    void basicDisassociateAll() override;

private:
    friend class TypeImpl;

    std::u16string m_uri;
    PackageImpl* m_parent = nullptr;
    std::vector<Package> m_subpackages;
    std::vector<Type> m_types;
};

} // namespace qd::zero::meta
