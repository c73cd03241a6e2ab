#pragma once
// Reading a script's initial values and identifiers.
//
// `createBuilderFromStruct` makes a builder of the class for the model
// (`instantiateBuilder`: the class's registered builder factory) and fills it
// through `setOrAdd`, one property per field of element `index` of a struct
// array, each value converted by the marshaler of the property's type; a
// list or set property is given its members one `setOrAdd` each, in order
// (a set's without repeats), and a collection object stands for its members.
// A value the builder refuses raises "CannotCastIncompatibleTypes" with the
// value's type. An object is read the same way, from those of its
// host properties that name a property of the class; an object of a class
// the host does not know raises the host's "InvalidHandle". A field that names no
// property of the class raises "NoSuchProperty"; an index past the elements
// or any other input gives no builder, and a class without builder factory
// raises before anything is read.
// `createBuilderFromStructFirst` reads the same.
//
// `extractUuid` reads the 8-4-4-4-12 text form from a char array or a single
// "string" object; anything else, or other text, gives none.

#include "qd/zero/Builder.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <boost/optional.hpp>

#include <cstddef>
#include <memory>

struct yxArray_tag;

namespace qd::zero::wq::detail {

std::unique_ptr<ModelElement::Builder> createBuilderFromStruct(yxArray_tag* input, std::size_t index, Model const& model,
                                                               meta::Class const& metaclass);
std::unique_ptr<ModelElement::Builder> createBuilderFromStructFirst(yxArray_tag* input, std::size_t index,
                                                                    Model const& model, meta::Class const& metaclass);

boost::optional<Uuid> extractUuid(yxArray_tag const* input);

} // namespace qd::zero::wq::detail
