// The framework's own classes, kept by the meta registry.

#include "qd/zero/Model.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"

namespace qd::zero {

meta::Class const& Model::metaClass()
{
    return meta::MetaRegistry::getInstance().getModelClass();
}

meta::Class const& meta::Class::metaClass()
{
    return MetaRegistry::getInstance().getClassClass();
}

} // namespace qd::zero
