#pragma once

#include "qd/zero/meta/Type.hpp"

#include <memory>
#include <vector>

namespace qd::zero::meta {

class ClassImpl : public TypeImpl {
public:
    using Handle = Class;

    ClassImpl(ModelImpl* model, Uuid const& id, std::u16string name, std::u16string qualifiedName, bool isAbstract);

    std::u16string getQualifiedName() const override { return m_qualifiedName; }
    // The class of metaclasses.
    Class getMetaClass() const override;
    bool isAbstract() const noexcept { return m_isAbstract; }

    void setSuperclass(Class const& superclass);
    Class getSuperclass() const noexcept { return m_superclass; }

    // True for the class itself and for every class it derives from.
    bool conformsTo(Class const& other) const noexcept;

    // The properties owned by the class, in the order they joined it.
    std::vector<Property> const& getProperties() const noexcept { return m_properties; }

    // An empty builder of a new element of this class in `model`, from the
    // builder factory registered for the class (std::logic_error when it has
    // none); what the factory throws passes on.
    std::unique_ptr<ModelElement::Builder> instantiateBuilder(Model const& model) const;

protected:
    void doDestroy(bool recursive, bool keepProxies) override;
    void basicDisassociateAll() override;

private:
    friend class PropertyImpl;

    std::u16string m_qualifiedName;
    bool m_isAbstract;
    Class m_superclass;
    std::vector<Property> m_properties;
};

} // namespace qd::zero::meta
