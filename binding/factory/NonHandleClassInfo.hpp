#pragma once
// The description base of a class whose instances are plain values (the
// enumerations): no class hook, and nothing to give back when the host lets
// an instance go.

#include "binding/factory/ObelFactoryClassInfo.hpp"

namespace obel::factory {

template <class Native, class Value>
class NonHandleClassInfo : public ObelFactoryClassInfo {
public:
    using ObelFactoryClassInfo::ObelFactoryClassInfo;

    void* getClassHook() override { return nullptr; }
    void releaseInstance(void* /*instance*/) override {}
    bool isHandleClass() const override { return false; }
};

} // namespace obel::factory
