/*
 * Keeps packages in a tree where both ends of each link change together: a parent holds counted
 * handles to its members, while a member points back with a plain pointer. Destroying a package
 * destroys its subpackages first, then its types; disassociation just drops the links.
 */
#include "qd/zero/meta/Package.hpp"

#include "qd/zero/meta/Type.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <algorithm>

namespace qd::zero::meta {

Package Package::create(Model const& model, Uuid const& id)
{
    static testing::FailurePoint const failure("Package::create");
    failure.hit();
    return createMetaElement<PackageImpl>(model, id);
}

PackageImpl::PackageImpl(ModelImpl* model, Uuid const& id, std::u16string name, std::u16string uri)
    : NamedElementImpl(model, id, std::move(name)), m_uri(std::move(uri))
{
}

void PackageImpl::setName(std::u16string const& name)
{
    m_name = name;
}

void PackageImpl::setUri(std::u16string const& uri)
{
    static testing::FailurePoint const failure("Package::setUri");
    failure.hit();
    m_uri = uri;
}

void PackageImpl::setParentPackage(Package const& parent)
{
    static testing::FailurePoint const failure("Package::setParentPackage");
    failure.hit();
    // Holds a count on this package, since the erase below may release the last other handle to
    // it.
    Package self(this);
    if (m_parent) {
        std::erase(m_parent->m_subpackages, self);
    }
    // An empty `parent` leaves the package without one; giving the present parent again moves it
    // to the end of the list.
    m_parent = parent.getImpl();
    if (m_parent) {
        m_parent->m_subpackages.push_back(self);
    }
}

void PackageImpl::doDestroy(bool, bool)
{
    // Copies: destroying a member must not disturb the walk.
    for (Package sub : m_subpackages) {
        sub->destroy();
    }
    for (Type type : m_types) {
        type->destroy();
    }
}

void PackageImpl::basicDisassociateAll()
{
    m_parent = nullptr;
    m_subpackages.clear();
    m_types.clear();
}

} // namespace qd::zero::meta
