/*
 * Supplies what builders share: refusing properties, leaving the orchestrator on destruction, and
 * creating an element as one undoable step. The creation picks the identifier, opens a change
 * scope on the model, lets the derived class make the element through doCreate, and commits last.
 */
#include "qd/zero/Builder.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/ChangeScope.hpp"
#include "qd/zero/FrameworkMessage.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"

#include <boost/uuid/uuid.hpp>

#include <stdexcept>
#include <string>

namespace qd::zero {

namespace {

[[noreturn]] void refuse(ModelElement::Builder const& builder, meta::Property const& property, char const* what)
{
    // A missing class or property is replaced by a placeholder, so the refusal itself never
    // dereferences a null handle.
    meta::Class const cls = builder.getMetaClass();
    std::string const className = cls.isNull() ? std::string("?") : kq::i18n::ustring_to_utf8(cls->getQualifiedName());
    std::string const propertyName =
        property.isNull() ? std::string("(no property)") : kq::i18n::ustring_to_utf8(property->getName());
    throw std::invalid_argument("qd::zero: a builder of class " + className + " takes no " + what
                                + " for property " + propertyName);
}

} // namespace

ModelElement::Builder::Builder(std::size_t bitCount) : bits(bitCount) {}

ModelElement::Builder::Builder(Model const& model, std::size_t bitCount) : bits(bitCount), m_model(model) {}

ModelElement::Builder::~Builder()
{
    // Otherwise the orchestrator would keep a pointer to a builder that is gone.
    if (orchestrator) {
        orchestrator->detach(*this);
    }
}

void ModelElement::Builder::setOrAdd(meta::Property const& property, Value const&)
{
    refuse(*this, property, "value");
}

void ModelElement::Builder::setOrAdd(meta::Property const& property, std::unique_ptr<Builder>&)
{
    refuse(*this, property, "child builder");
}

ModelElement ModelElement::Builder::create(Uuid const& id)
{
    if (!m_model) {
        raiseFrameworkMessage("CannotCreateWithoutModel");
    }
    Uuid const actual = id.is_nil() ? generateNewUuid() : id;
    // Held here: the builder's model may be replaced while the element is made.
    Model const model = m_model;
    ChangeScope scope = model->beginCreation();
    // Passing false lets contained children be created too. If this throws, the commit is skipped
    // and the scope's destructor undoes the changes.
    ModelElement element = doCreate(false, actual);
    scope.commit();
    return element;
}

} // namespace qd::zero
