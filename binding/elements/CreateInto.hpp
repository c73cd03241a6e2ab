#pragma once
// "createIntoAttributes" of "vel.Actor" and "createIntoParameters" of
// "vel.Behavior": a new Variable made in the owner's model and put into one of
// the owner's name-keyed maps, handed back bound to a host object. One
// method class per owner class and member class; the map comes from a plain
// function.
//
// The creation and the insertion run in one model transaction: a refused
// insertion (a taken name, a proxy owner, a refused model check) or a created
// element that is no live member leaves the model as it was.

#include "binding/elements/ElementConversions.hpp"
#include "binding/elements/HostNames.hpp"
#include "binding/elements/HostValues.hpp"
#include "binding/support/HostCrossing.hpp"
#include "collections/map/ElementMap.hpp"
#include "model/pattern/Transactions.hpp"
#include "obel/OBXClass.hpp"
#include "obel/factory/ObelMethod.hpp"
#include "obel/factory/impl/Invoker.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/wq/detail/BuilderFromStruct.hpp"
#include "values/messages/OstrelClassMessages.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"
#include "values/messages/YxErrMsgId.hpp"

#include <boost/optional.hpp>

#include <memory>
#include <string>

namespace vel::wq {

// The builder and the identifier a createInto call reads from its inputs
// after the owner; "InvalidValue" when either is missing.
struct CreateIntoInputs {
    std::unique_ptr<qd::zero::ModelElement::Builder> builder;
    qd::zero::Uuid id;
};
CreateIntoInputs readCreateIntoInputs(qd::zero::meta::Class const& memberClass, qd::zero::Model const& model,
                                      int inputCount, yxArray_tag** inputs);

template <class Owner, class Member>
class CreateIntoMethod final : public obel::factory::ObelMethod {
public:
    using Map = qd::zero::ElementMap<std::u16string, Member>;
    using MapOf = Map& (*)(Owner const&);

    CreateIntoMethod(char const* name, MapOf mapOf)
        : ObelMethod(name, obel::factory::MethodAttributes(0), ""), mapOf(mapOf)
    {
    }

    void invoke(void* /*hostArgument*/, int* outputCount, yxArray_tag** outputs, int inputCount,
                yxArray_tag** inputs) override
    {
        Owner const owner = inputCount < 1 ? Owner() : extract<Owner>(inputs[0]);
        // An owner that outlived its model has no transaction to create in.
        if (!owner || !owner->getModel()) {
            yxErrMsgId(component_Ostrel::catalog_class::key_InvalidHandle());
        }
        qd::zero::Model const model = owner->getModel();
        CreateIntoInputs const made = readCreateIntoInputs(Member::metaClass(), model, inputCount, inputs);
        qd::zero::Transaction transaction = pattern::openTransaction(*owner.getImpl());
        Map& map = mapOf(owner);
        Member const member = qd::zero::handleCast<Member>(made.builder->create(made.id));
        if (!member) {
            qd::zero::reportException(qd0::messages::CannotCastIncompatibleTypes(hostNameOf<Member>().str()));
        }
        map.insert(member, qd::zero::CollisionResolution::REJECT);
        transaction.commit();
        *outputCount = 1;
        if (outputs != nullptr) {
            outputs[0] = qd::zero::wq::bindElement(member.getImpl(), hostNameOfElement<Member>(member.getImpl()));
        }
    }

    // The owner's map the member goes into.
    MapOf mapOf;
};

// Builds the method (its signature: the owner, then optional "any" and "char") and adds it to the class.
template <class Owner, class Member>
void addCreateIntoMethod(obel::OBXClass& hostClass, char const* name, typename CreateIntoMethod<Owner, Member>::MapOf mapOf)
{
    std::unique_ptr<CreateIntoMethod<Owner, Member>> method(new CreateIntoMethod<Owner, Member>(name, mapOf));
    obel::factory::impl::Invoker::createSignature(method->signature, "", hostNameOf<Member>().c_str(),
                                                  hostNameOf<Owner>().c_str(), "any", "char");
    method->signature->setNumOptionalInputs(2);
    qd::zero::wq::handOver(hostClass, std::move(method));
}

} // namespace vel::wq
