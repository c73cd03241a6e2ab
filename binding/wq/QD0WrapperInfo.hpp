#pragma once
// The framework's description of a model element class: its instances are
// elements bound to host objects, and the binding's one reference on an
// element goes back when the host lets its object go.

#include "binding/factory/HandleClassInfo.hpp"
#include "binding/support/HostCrossing.hpp"

namespace qd::zero::wq {

template <class Handle>
class QD0WrapperInfo : public obel::factory::HandleClassInfo<Handle, false> {
public:
    using obel::factory::HandleClassInfo<Handle, false>::HandleClassInfo;

    void* getClassHook() override { return nullptr; }
    void releaseInstance(void* instance) override { releaseBoundElement(instance); }
    bool isHandleClass() const override { return true; }
};

} // namespace qd::zero::wq
