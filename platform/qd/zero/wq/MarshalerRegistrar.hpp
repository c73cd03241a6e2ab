#pragma once
// The scripting layer's registry of value marshalers, one per type. A
// registered marshaler belongs to the registrar until it is unregistered,
// when the registrar destroys it. The framework's own marshalers (text,
// real, logical, integer and element references) are there from the start,
// an element marshaler per class made when the class is first asked for.
//
// The library's package base names this class as its nested `Registrar`
// (`qd::zero::wq::EmptyParentPackage::Registrar`), in the arrangement that
// obel/factory/ObelMethod.hpp describes.

#include "qd/zero/meta/Handles.hpp"

namespace qd::zero::wq {

class ValueMarshaler;

class MarshalerRegistrar {
public:
    // Takes `marshaler` and answers true, or declines (false) when the type
    // already has one: the caller then still owns it.
    static bool registerTypeMarshaler(meta::Type const& type, ValueMarshaler* marshaler);
    // Destroys the type's registered marshaler, if any.
    static void unregisterTypeMarshaler(meta::Type const& type);
    // The type's marshaler, or null when the type has none.
    static ValueMarshaler* getTypeMarshaler(meta::Type const& type);
};

} // namespace qd::zero::wq
