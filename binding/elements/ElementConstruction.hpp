#pragma once
// What a script's call of an element class does ("vel.Actor(model,
// init, uuid)"), and the class's static "StaticMetaClass". The inputs are
// read the same way for every class; only the metaclass differs.

#include "obel/InternedName.hpp"
#include "obel/factory/impl/Invoker.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <memory>

struct yxArray_tag;

namespace qd::zero {
class Model;
}

namespace vel::wq {

// Reads the model, the optional initial values and identifier, creates the
// element and binds it to the object under construction in output slot 1.
// Nothing is created on a refused input.
void constructElement(qd::zero::meta::Class const& metaclass, yxArray_tag** outputs, int inputCount,
                      yxArray_tag** inputs);

// The invoker of "StaticMetaClass": the class's metaclass object in the first
// output slot, when the caller passed one; the output count becomes at least 1.
void invokeStaticMetaClass(obel::factory::impl::Invoker const& invoker, void* hostArgument, int* outputCount,
                           yxArray_tag** outputs, int inputCount, yxArray_tag** inputs);

} // namespace vel::wq
