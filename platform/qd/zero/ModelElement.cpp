/*
 * Defines the handle operations that need types the header only forward-declares.
 */
#include "qd/zero/ModelElement.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"

namespace qd::zero {

void countedAddRef(ModelElementImpl const* impl) noexcept
{
    impl->addRef();
}

void countedRelease(ModelElementImpl const* impl) noexcept
{
    // Dropping the last reference frees the element, so `impl` may dangle afterwards.
    impl->removeRef();
}

ModelElement::operator bool() const noexcept
{
    // An empty handle stops at the null test, before `alive` is read.
    return m_impl && m_impl->alive;
}

meta::Class const& ModelElement::metaClass()
{
    return meta::MetaRegistry::getInstance().getElementClass();
}

} // namespace qd::zero
