/*
 * Carries out a script's construction of a model element and its request for a class's metaclass
 * object. constructElement takes the live model from the first input, sorts up to two more by
 * array class into initial values and an identifier, and only then creates the element and binds
 * it to the host object. invokeStaticMetaClass calls the function kept in the invoker and binds
 * the metaclass it returns.
 */
#include "binding/elements/ElementConstruction.hpp"

#include "binding/elements/ElementConversions.hpp"
#include "binding/elements/HostNames.hpp"
#include "binding/support/HostCrossing.hpp"
#include "qd/zero/Builder.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/wq/detail/BuilderFromStruct.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"
#include "yx/ArrayInterface.hpp"

#include <boost/optional.hpp>

namespace vel::wq {
namespace {

using qd::zero::ModelElement;

// The live model of the first input; "CannotCreateWithoutModel" when there is none.
qd::zero::Model modelOf(int inputCount, yxArray_tag** inputs)
{
    void* native = inputCount < 1 ? nullptr : nativeOfFirstObject(inputs[0], hostNameOfClass(qd::zero::Model::metaClass()));
    qd::zero::ModelImpl* model = qd::zero::wq::modelOfNative(native);
    if (model == nullptr || !model->isAlive()) {
        qd::zero::reportException(qd0::messages::CannotCreateWithoutModel());
    }
    return qd::zero::Model(model);
}

// A struct or object of one element: initial values.
bool isOneRecord(yxArray_tag const* input)
{
    yx::ClassId const id = yxGetClassID(input);
    return (id == yx::Struct || id == yx::Object) && yxGetNumberOfElements(input) == 1;
}

qd::zero::Uuid identifierOf(yxArray_tag const* input)
{
    boost::optional<qd::zero::Uuid> const id = qd::zero::wq::detail::extractUuid(input);
    if (!id) {
        qd::zero::reportException(qd0::messages::InvalidValue());
    }
    return *id;
}

} // namespace

void constructElement(qd::zero::meta::Class const& metaclass, yxArray_tag** outputs, int inputCount,
                      yxArray_tag** inputs)
{
    qd::zero::Model const model = modelOf(inputCount, inputs);
    std::unique_ptr<ModelElement::Builder> builder;
    // Without an identifier input this value-initialised id goes to create() as it is; unlike
    // readCreateIntoInputs, nothing here generates one.
    qd::zero::Uuid id{};
    if (inputCount >= 2) {
        yxArray_tag* second = inputs[1];
        if (isOneRecord(second)) {
            builder = qd::zero::wq::detail::createBuilderFromStruct(second, 0, model, metaclass);
            if (inputCount >= 3) {
                // A record that yielded no builder leaves room for a second record in third place,
                // and id then keeps its initial value. Otherwise the third input has to be an
                // identifier.
                if (!builder && isOneRecord(inputs[2])) {
                    builder = qd::zero::wq::detail::createBuilderFromStruct(inputs[2], 0, model, metaclass);
                } else {
                    id = identifierOf(inputs[2]);
                }
            }
        } else {
            id = identifierOf(second);
            if (inputCount >= 3) {
                // After an identifier only a record of exactly one element will do, so a struct
                // array of two is refused here.
                if (!isOneRecord(inputs[2])) {
                    qd::zero::reportException(qd0::messages::InvalidValue());
                }
                builder = qd::zero::wq::detail::createBuilderFromStruct(inputs[2], 0, model, metaclass);
            }
        }
    }
    // Reached with no record given, and also when the records given yielded no builder.
    if (!builder) {
        builder = metaclass->instantiateBuilder(model);
    }
    ModelElement const element = builder->create(id);
    qd::zero::ModelElementImpl* impl = element.getImpl();
    // The name comes from the created element's own metaclass; the requested one serves only when
    // there is no element to ask.
    obel::InternedName const name = impl == nullptr ? hostNameOfClass(metaclass) : hostNameOfClass(impl->getMetaClass());
    qd::zero::wq::bindConstructedElement(impl, name, outputs == nullptr ? nullptr : outputs[0]);
}

void invokeStaticMetaClass(obel::factory::impl::Invoker const& invoker, void* /*hostArgument*/, int* outputCount,
                           yxArray_tag** outputs, int /*inputCount*/, yxArray_tag** /*inputs*/)
{
    // The invoker keeps its target under another type, so the cast must name the exact signature
    // of the stored function, or the call is undefined.
    auto const target = reinterpret_cast<qd::zero::meta::Class const& (*)()>(invoker.target);
    qd::zero::meta::Class const metaclass = target();
    // Without a slot there is nowhere to put the object, and nothing is bound.
    if (outputs != nullptr) {
        qd::zero::meta::ClassImpl* impl = metaclass.getImpl();
        // A metaclass is bound like an element, so its host name comes from its own metaclass.
        obel::InternedName const name = hostNameOfClass(impl == nullptr ? qd::zero::meta::Class::metaClass()
                                                                        : impl->getMetaClass());
        outputs[0] = qd::zero::wq::bindElement(impl, name);
    }
    if (*outputCount == 0) {
        *outputCount = 1;
    }
}

} // namespace vel::wq
