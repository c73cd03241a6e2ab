/*
 * Makes a builder for a class known only at run time, through the factory the metamodel registry
 * holds for it.
 */
#include "binding/support/Builders.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"

#include <stdexcept>

namespace qd::zero::wq {

std::unique_ptr<ModelElement::Builder> instantiateBuilder(meta::Class const& metaclass, Model const& model)
{
    meta::MetaRegistry::BuilderFactory factory = meta::MetaRegistry::getInstance().getBuilderFactory(metaclass);
    // A null metaclass appears in the message as empty quotes, since asking it for its name would
    // dereference null.
    if (factory == nullptr) {
        throw std::logic_error("the framework has no builder factory for \""
                               + kq::i18n::ustring_to_utf8(metaclass ? metaclass->getQualifiedName() : u"") + "\"");
    }
    return factory(model);
}

} // namespace qd::zero::wq
