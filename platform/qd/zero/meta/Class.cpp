#include "qd/zero/meta/Class.hpp"

#include "qd/zero/Builder.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <stdexcept>

namespace qd::zero::meta {

ClassImpl::ClassImpl(ModelImpl* model, Uuid const& id, std::u16string name, std::u16string qualifiedName,
                     bool isAbstract)
    : TypeImpl(model, id, std::move(name)), m_qualifiedName(std::move(qualifiedName)), m_isAbstract(isAbstract)
{
}

void ClassImpl::setSuperclass(Class const& superclass)
{
    static testing::FailurePoint const failure("Class::setSuperclass");
    failure.hit();
    for (ClassImpl const* c = superclass.getImpl(); c; c = c->m_superclass.getImpl()) {
        if (c == this) {
            throw std::invalid_argument("a class cannot derive from itself");
        }
    }
    m_superclass = superclass;
}

bool ClassImpl::conformsTo(Class const& other) const noexcept
{
    for (ClassImpl const* c = this; c; c = c->m_superclass.getImpl()) {
        if (c == other.getImpl()) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<ModelElement::Builder> ClassImpl::instantiateBuilder(Model const& model) const
{
    Class const self(const_cast<ClassImpl*>(this));
    MetaRegistry::BuilderFactory const factory = MetaRegistry::getInstance().getBuilderFactory(self);
    return factory ? factory(model) : nullptr;
}

void ClassImpl::doDestroy(bool, bool)
{
    for (Property property : m_properties) {
        property->destroy();
    }
}

void ClassImpl::basicDisassociateAll()
{
    TypeImpl::basicDisassociateAll();
    m_superclass.reset();
    m_properties.clear();
}

} // namespace qd::zero::meta
