#pragma once
// Elements for tests of the value helpers: a plain element whose class is
// chosen at creation, and typed handles over it named after two classes of
// the real metamodel, so that class conformance is the metamodel's own.

#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Class.hpp"

namespace kor::test {

namespace zero = qd::zero;

class TestElementImpl : public zero::ModelElementImpl {
public:
    TestElementImpl(zero::ModelImpl* model, zero::Uuid const& id, zero::meta::Class cls)
        : ModelElementImpl(model, id), m_class(std::move(cls))
    {
    }

    zero::meta::Class getMetaClass() const override { return m_class; }

private:
    zero::meta::Class m_class;
};

inline MetaPackageKor_datamodel& vel()
{
    return *MetaPackageKor_datamodel::getInstance();
}

// A handle whose class is `ClassMember` of the metamodel.
template <zero::meta::Class MetaPackageKor_datamodel::*ClassMember>
class TestHandle : public zero::ElementHandle<TestElementImpl> {
public:
    using ElementHandle::ElementHandle;
    static zero::meta::Class const& metaClass() { return vel().*ClassMember; }
};

using TestActor = TestHandle<&MetaPackageKor_datamodel::m_ActorClass>;
using TestVariable = TestHandle<&MetaPackageKor_datamodel::m_VariableClass>;

// A new live element of `cls` in `model`.
template <class Handle = TestActor>
Handle makeElement(zero::Model const& model, zero::meta::Class const& cls = Handle::metaClass(),
                   zero::Uuid const& id = zero::generateNewUuid())
{
    zero::ModelElement adopted = model->adopt(new TestElementImpl(model.getImpl(), id, cls));
    return Handle(static_cast<TestElementImpl*>(adopted.getImpl()));
}

} // namespace kor::test
