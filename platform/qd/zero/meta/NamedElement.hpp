#pragma once

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <string>

namespace qd::zero::meta {

// The implementation every meta element shares: an element of the registry's
// model with a name.
class NamedElementImpl : public ModelElementImpl {
public:
    using Handle = NamedElement;

    std::u16string const& getName() const noexcept { return m_name; }

protected:
    NamedElementImpl(ModelImpl* model, Uuid const& id, std::u16string name)
        : ModelElementImpl(model, id), m_name(std::move(name))
    {
    }

    std::u16string m_name;
};

// Constructs a meta element in `model` and reports it created; throws when the
// model is frozen (the element is then freed again).
template <class Impl, class... Args>
typename Impl::Handle createMetaElement(Model const& model, Uuid const& id, Args&&... args)
{
    typename Impl::Handle element(new Impl(model.getImpl(), id, std::forward<Args>(args)...));
    element->notifyCreated();
    return element;
}

} // namespace qd::zero::meta
