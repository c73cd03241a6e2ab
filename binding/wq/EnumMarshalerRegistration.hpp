#pragma once
// An enumeration's value marshaler handed to the framework's registrar, and
// taken back. The registrar owns a marshaler it takes; one it declines (the
// type has one already) is deleted here.

#include "binding/module/EmptyParentPackage.hpp"
#include "binding/wq/EnumBinding.hpp"
#include "binding/wq/PolicyBasedEnumValueMarshaler.hpp"

#include <memory>

namespace qd::zero::wq {

template <class E>
void registerEnumerationMarshaler()
{
    meta::Type const type = EnumBinding<E>::metaEnum();
    auto marshaler = std::make_unique<PolicyBasedEnumValueMarshaler<E>>(EnumBinding<E>::metaEnum(), "");
    if (EmptyParentPackage::Registrar::registerTypeMarshaler(type, marshaler.get())) {
        static_cast<void>(marshaler.release());
    }
}

template <class E>
void unregisterEnumerationMarshaler()
{
    meta::Type const type = EnumBinding<E>::metaEnum();
    EmptyParentPackage::Registrar::unregisterTypeMarshaler(type);
}

} // namespace qd::zero::wq
