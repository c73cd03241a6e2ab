/*
 * Implements a metamodel class as a link in a chain of superclasses. setSuperclass refuses cycles,
 * so the upward walks here and in conformsTo end at an empty handle. Builders come from the
 * factory the registry holds for the class.
 */
#include "qd/zero/meta/Class.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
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
    // If B derives from A, A.setSuperclass(B) visits B, then A, and throws with A's old superclass
    // kept. An empty handle skips the loop and clears the superclass.
    for (ClassImpl const* c = superclass.getImpl(); c; c = c->m_superclass.getImpl()) {
        if (c == this) {
            throw std::invalid_argument("a class cannot derive from itself");
        }
    }
    m_superclass = superclass;
}

Class ClassImpl::getMetaClass() const
{
    return Class::metaClass();
}

std::unique_ptr<ModelElement::Builder> ClassImpl::instantiateBuilder(Model const& model) const
{
    // The lookup is for this exact class; a superclass's factory is not used instead.
    MetaRegistry::BuilderFactory const factory
        = MetaRegistry::getInstance().getBuilderFactory(Type(const_cast<ClassImpl*>(this)));
    if (factory == nullptr) {
        throw std::logic_error("no builder factory is registered for " + kq::i18n::ustring_to_utf8(m_qualifiedName));
    }
    return factory(model);
}

bool ClassImpl::conformsTo(Class const& other) const noexcept
{
    for (ClassImpl const* c = this; c; c = c->m_superclass.getImpl()) {
        // An empty `other` gives false, because c is not null inside the loop.
        if (c == other.getImpl()) {
            return true;
        }
    }
    return false;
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
