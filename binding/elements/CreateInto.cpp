/*
 * Sorts the inputs of a createInto call by their count and array class into a builder for the new
 * member and an identifier, generating the identifier when the call gives none.
 */
#include "binding/elements/CreateInto.hpp"

#include "yx/ArrayInterface.hpp"

namespace vel::wq {
namespace {

bool isRecord(yxArray_tag const* input)
{
    yx::ClassId const id = yxGetClassID(input);
    return id == yx::Struct || id == yx::Object;
}

} // namespace

CreateIntoInputs readCreateIntoInputs(qd::zero::meta::Class const& memberClass, qd::zero::Model const& model,
                                      int inputCount, yxArray_tag** inputs)
{
    using qd::zero::wq::detail::createBuilderFromStructFirst;
    using qd::zero::wq::detail::extractUuid;
    std::unique_ptr<qd::zero::ModelElement::Builder> builder;
    boost::optional<qd::zero::Uuid> id;
    if (inputCount <= 1) {
        builder = memberClass->instantiateBuilder(model);
        id = qd::zero::generateNewUuid();
    } else if (inputCount == 2) {
        // A lone extra input may be either: a struct or object holds initial values, and an array
        // of another class is read as an identifier.
        if (isRecord(inputs[1])) {
            builder = createBuilderFromStructFirst(inputs[1], 0, model, memberClass);
            id = qd::zero::generateNewUuid();
        } else {
            builder = memberClass->instantiateBuilder(model);
            id = extractUuid(inputs[1]);
        }
    } else {
        if (!isRecord(inputs[1])) {
            qd::zero::reportException(qd0::messages::InvalidValue());
        }
        builder = createBuilderFromStructFirst(inputs[1], 0, model, memberClass);
        id = extractUuid(inputs[2]);
    }
    // extractUuid can come back empty, so this test has to precede the dereference of id below.
    if (!builder || !id) {
        qd::zero::reportException(qd0::messages::InvalidValue());
    }
    return {std::move(builder), *id};
}

} // namespace vel::wq
