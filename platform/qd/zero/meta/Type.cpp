#include "qd/zero/meta/Type.hpp"

#include "qd/zero/meta/Package.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <algorithm>

namespace qd::zero::meta {

void TypeImpl::setOwningPackage(Package const& package)
{
    static testing::FailurePoint const failure("Type::setOwningPackage");
    failure.hit();
    Type self(this);
    if (m_owningPackage) {
        std::erase(m_owningPackage->m_types, self);
    }
    m_owningPackage = package.getImpl();
    if (m_owningPackage) {
        m_owningPackage->m_types.push_back(self);
    }
}

Package TypeImpl::getOwningPackage() const noexcept
{
    return Package(m_owningPackage);
}

void TypeImpl::basicDisassociateAll()
{
    // The package holds its types counted, a type its package by a plain link:
    // when the model goes, the package may be freed while the type is still held.
    m_owningPackage = nullptr;
}

std::u16string TypeImpl::getQualifiedName() const
{
    std::u16string qualified = m_name;
    for (PackageImpl const* package = m_owningPackage; package; package = package->getParentPackage().getImpl()) {
        if (!package->getName().empty()) {
            qualified = package->getName() + u"." + qualified;
        }
    }
    return qualified;
}

} // namespace qd::zero::meta
