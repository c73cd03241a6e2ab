// Builds a SimulationSettings and a BehaviorType with builders in a model,
// changes them in one transaction, and prints what the commit reports as
// changed: per element and property, the old value and the new one.
//
//   kor_change_report_example
//
// Unlike kor_example it links the library, as another library of the host
// that uses the element classes directly would.

#include "ValueText.hpp"

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/ChangeReport.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"

#include <boost/uuid/nil_generator.hpp>

#include <exception>
#include <iostream>
#include <memory>

namespace {

using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;

// Every property the change marks, found by its index through reflection.
void printChange(qd::zero::ChangeReport::Change const& change, std::ostream& out)
{
    qd::zero::ModelElementImpl const& element = *change.element.getImpl();
    out << kq::i18n::ustring_to_utf8(element.getMetaClass()->getQualifiedName()) << '\n';
    for (std::size_t index = 1; index < change.storage->bits.size(); ++index) {
        if (!change.storage->bits.test(index)) {
            continue;
        }
        qd::zero::meta::Property const property = element.getPropertyByIndex(index);
        out << "  " << kq::i18n::ustring_to_utf8(property->getName()) << ": "
            << kor_example::valueText(property, change.storage->getOldValue(property, Tag::PUBLIC_ACCESS)) << " -> "
            << kor_example::valueText(property, element.getPropertyValue(property, Tag::PUBLIC_ACCESS)) << '\n';
    }
}

void run(std::ostream& out)
{
    qd::zero::Model const model = qd::zero::Model::create();
    std::shared_ptr<qd::zero::ChangeReport const> report;
    model->setCommitObserver([&report](std::shared_ptr<qd::zero::ChangeReport const> const& committed) {
        report = committed;
    });

    // The nil identifier lets the framework choose one.
    vel::SimulationSettings::Builder settingsBuilder(model);
    settingsBuilder.setSynchronizationPeriod(0.01);
    settingsBuilder.setStopTime(10.0);
    auto const settings = qd::zero::handleCast<vel::SimulationSettings>(settingsBuilder.create(boost::uuids::nil_uuid()));

    vel::BehaviorType::Builder behaviorTypeBuilder(model);
    behaviorTypeBuilder.setType(u"controller");
    behaviorTypeBuilder.setArtifactLocation(u"models/controller.fmu");
    auto const behaviorType = qd::zero::handleCast<vel::BehaviorType>(behaviorTypeBuilder.create(boost::uuids::nil_uuid()));

    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        settings->setStopTime(25.0);
        settings->setSynchronizationPeriod(0.02);
        settings->setSynchronizationPeriod(0.01); // back where it was: not reported
        behaviorType->setModelType(vel::BehaviorModelType::Zanthobex);
        behaviorType->setSimulationMode(vel::SimulationMode::Accelerated);
        behaviorType->setArtifactLocation(u"models/controller-v2.fmu");
        transaction.commit();
    }

    out << "Changed by the commit (old -> new):\n";
    for (qd::zero::ChangeReport::Change const& change : report->changed) {
        printChange(change, out);
    }
}

} // namespace

int main()
{
    try {
        run(std::cout);
    } catch (std::exception const& e) {
        std::cerr << "kor_change_report_example: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
