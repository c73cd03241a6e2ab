/*
 * Ends an element's binding: the registry entry goes first, then one reference.
 */
#include "binding/wq/QD0WrapperInfo.hpp"

#include "obel/factory/basic/BindingRegistry.hpp"
#include "qd/zero/ModelElementImpl.hpp"

namespace qd::zero::wq {

void releaseBoundElement(void* instance)
{
    // Null is also passed to `remove`, but never dereferenced.
    if (obel::factory::basic::BindingRegistry::remove(instance) && instance != nullptr) {
        static_cast<ModelElementImpl*>(instance)->removeRef();
    }
}

} // namespace qd::zero::wq
