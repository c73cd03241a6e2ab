// Builds a whole scenario in a model with builders (a descriptor, a world
// actor with inhabitants, named attribute variables with dimensions, a
// behavior with parameters and a behavior type, a generator, simulation
// settings), changes it in one transaction and prints what the commit reports
// as changed: per element and property, the old value and the new one. Then it
// changes the scenario again in a second transaction, abandons it, and shows
// the scenario exactly as it was before; last, one enumeration value in each
// of the framework's text formats.
//
//   kor_change_report_example
//
// Unlike kor_example it links the library, as another library of the host
// that uses the element classes directly would.

#include "ValueText.hpp"

#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/ChangeReport.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/PropertySerializerRegistry.hpp"

#include <boost/uuid/nil_generator.hpp>

#include <exception>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;
using kor_example::Labels;

// Asks the element's metaclass at run time, so a plain ModelElement handle still prints its
// concrete class.
std::string className(qd::zero::ModelElement const& element)
{
    return kq::i18n::ustring_to_utf8(element->getMetaClass()->getQualifiedName());
}

// One line per element: every property, found by its index through reflection, read as stored.
void printElement(qd::zero::ModelElement const& element, Labels const& labels, std::ostream& out)
{
    out << "  " << labels.of(element) << " (" << className(element) << ')';
    char const* separator = ": ";
    // Property indices start at 1, and a null property marks the end of the list. A destroyed
    // element makes the handle test false, so such an element prints its label and class and no
    // properties.
    for (std::uint64_t index = 1; element; ++index) {
        qd::zero::meta::Property const property = element->getPropertyByIndex(index);
        if (property.isNull()) {
            break;
        }
        out << separator << kq::i18n::ustring_to_utf8(property->getName()) << ' '
            << kor_example::valueText(property, element->getPropertyValue(property, Tag::IN_MEMORY_ONLY), labels);
        separator = ", ";
    }
    out << '\n';
}

// Every property the change marks, with its old and its new value.
void printChange(qd::zero::ChangeReport::Change const& change, Labels const& labels, std::ostream& out)
{
    qd::zero::ModelElementImpl const& element = *change.element.getImpl();
    out << "  " << labels.of(change.element) << " (" << className(change.element) << ")\n";
    // Bit n of the storage stands for the property with index n. Bit 0 is skipped because indices
    // start at 1, so a bit set of size 8 covers properties 1 to 7.
    for (std::size_t index = 1; index < change.storage->bits.size(); ++index) {
        if (!change.storage->bits.test(index)) {
            continue;
        }
        qd::zero::meta::Property const property = element.getPropertyByIndex(index);
        // The old value comes from the change record but the new one is read from the live
        // element, so the report has to be printed before anything changes the element again. run
        // does this between its two transactions.
        out << "    " << kq::i18n::ustring_to_utf8(property->getName()) << ": "
            << kor_example::valueText(property, change.storage->getOldValue(property, Tag::PUBLIC_ACCESS), labels) << " -> "
            << kor_example::valueText(property, element.getPropertyValue(property, Tag::IN_MEMORY_ONLY), labels) << '\n';
    }
}

// A destroyed element can still be listed by name, since Labels looks it up by the address of its
// implementation and adds "(destroyed)" to the label.
void printNames(char const* heading, std::vector<qd::zero::ModelElement> const& elements, Labels const& labels,
                std::ostream& out)
{
    out << heading << ':';
    for (qd::zero::ModelElement const& element : elements) {
        out << ' ' << labels.of(element);
    }
    out << (elements.empty() ? " none\n" : "\n");
}

// The elements of the scenario under the names it prints them by.
class Scenario {
public:
    explicit Scenario(qd::zero::Model model) : m_model(std::move(model)) {}

    // Files the element under its label and appends it to the list text() prints, so the order of
    // these calls is the order of the output. Naming an element twice replaces its label but lists
    // it twice. The handle comes back unchanged, which lets a call wrap the expression that
    // creates the element.
    template <class H>
    H named(H const& element, std::string label)
    {
        m_labels.name(element, std::move(label));
        m_elements.push_back(element);
        return element;
    }

    // Built by `builder` with an identifier of the framework's choice.
    template <class H>
    H build(typename H::Builder& builder, std::string label)
    {
        return named(qd::zero::handleCast<H>(builder.create(boost::uuids::nil_uuid())), std::move(label));
    }

    // A variable's builder, for a map to create its member from.
    std::unique_ptr<vel::Variable::Builder> variable(std::u16string const& name, std::initializer_list<int> dimensions) const
    {
        auto builder = std::make_unique<vel::Variable::Builder>(m_model);
        builder->setName(name);
        builder->setDataType(u"double");
        // An empty list, as for gravity, adds no dimension.
        for (int each : dimensions) {
            builder->addDimensions(each);
        }
        return builder;
    }

    // Names the members of `owner`'s attributes "<owner>.<key>".
    void nameAttributes(vel::Actor const& owner)
    {
        // The owner must be named first, or its members would be called "(unnamed).speed". For the
        // car this gives "car.speed" and "car.position". Only members present at the time of the
        // call are named, so the gravity variable added later gets its label by hand.
        for (auto const& [key, member] : owner->getAttributes()) {
            named(member, m_labels.of(owner) + "." + kq::i18n::ustring_to_utf8(key));
        }
    }

    // Reads every property anew on each call and returns one string, which lets run compare two
    // states of the scenario with a plain ==.
    std::string text() const
    {
        std::ostringstream out;
        for (qd::zero::ModelElement const& element : m_elements) {
            printElement(element, m_labels, out);
        }
        return out.str();
    }

    Labels const& labels() const { return m_labels; }

private:
    qd::zero::Model m_model;
    Labels m_labels;
    // In naming order. Destroyed elements stay in the list and print as destroyed.
    std::vector<qd::zero::ModelElement> m_elements;
};

void run(std::ostream& out)
{
    qd::zero::Model const model = qd::zero::Model::create();
    std::shared_ptr<qd::zero::ChangeReport const> report;
    // The observer captures report by reference and replaces it on each notification, so what
    // remains is the latest report. The shared pointer keeps that report alive after the commit
    // has returned.
    model->setCommitObserver([&report](std::shared_ptr<qd::zero::ChangeReport const> const& committed) {
        report = committed;
    });
    Scenario scenario(model);

    // The elements are built in order of dependence, because a builder takes handles to elements
    // that already exist: the behavior type before the behavior, the world and the behavior before
    // the car.
    vel::SimulationSettings::Builder settingsBuilder(model);
    settingsBuilder.setSynchronizationPeriod(0.01);
    settingsBuilder.setStopTime(10.0);
    auto const settings = scenario.build<vel::SimulationSettings>(settingsBuilder, "settings");

    vel::BehaviorType::Builder behaviorTypeBuilder(model);
    behaviorTypeBuilder.setType(u"controller");
    behaviorTypeBuilder.setArtifactLocation(u"models/controller.fmu");
    auto const behaviorType = scenario.build<vel::BehaviorType>(behaviorTypeBuilder, "controller");

    // The parameters come from child builders, created with the behavior.
    vel::Behavior::Builder behaviorBuilder(model);
    behaviorBuilder.setType(behaviorType);
    behaviorBuilder.addParameters(scenario.variable(u"gain", {1}));
    behaviorBuilder.addParameters(scenario.variable(u"limits", {2}));
    auto const behavior = scenario.build<vel::Behavior>(behaviorBuilder, "cruise");

    vel::Actor::Builder worldBuilder(model);
    worldBuilder.setType(u"world");
    worldBuilder.setIsComposite(true);
    auto const world = scenario.build<vel::Actor>(worldBuilder, "world");

    vel::Actor::Builder carBuilder(model);
    carBuilder.setType(u"car");
    carBuilder.setLifespan(60.0);
    carBuilder.setParent(world);
    carBuilder.setSelfBehavior(behavior);
    carBuilder.addAttributes(scenario.variable(u"speed", {1}));
    carBuilder.addAttributes(scenario.variable(u"position", {3}));
    auto const car = scenario.build<vel::Actor>(carBuilder, "car");
    // The position variable comes into being together with the car, from the child builder, so the
    // pose can only refer to it now.
    car->setPose(car->getAttributes()[u"position"]);

    vel::Actor::Builder truckBuilder(model);
    truckBuilder.setType(u"truck");
    truckBuilder.setBirthTime(5.0);
    truckBuilder.setParent(world);
    truckBuilder.addAttributes(scenario.variable(u"load", {1}));
    auto const truck = scenario.build<vel::Actor>(truckBuilder, "truck");

    vel::ActorGenerator::Builder generatorBuilder(model);
    generatorBuilder.setName(u"traffic");
    generatorBuilder.setType(vel::ActorGeneratorType::Function);
    generatorBuilder.setFunctionName(u"spawnTraffic");
    generatorBuilder.addSpecifiedActors(car);
    auto const generator = scenario.build<vel::ActorGenerator>(generatorBuilder, "traffic");

    // The world had to exist before its actors, which name it as their parent, so its own lists
    // are filled here, once their members exist.
    world->getInhabitantsMutable().push_back(car);
    world->getInhabitantsMutable().push_back(truck);
    world->getScenariosMutable().push_back(behavior);
    world->getActorGeneratorsMutable().push_back(generator);

    vel::ScenarioDescriptor::Builder descriptorBuilder(model);
    descriptorBuilder.setWorld(world);
    descriptorBuilder.setSimulationSettings(settings);
    auto const descriptor = scenario.build<vel::ScenarioDescriptor>(descriptorBuilder, "descriptor");
    scenario.nameAttributes(car);
    scenario.nameAttributes(truck);
    for (auto const& [key, member] : behavior->getParameters()) {
        scenario.named(member, "cruise." + kq::i18n::ustring_to_utf8(key));
    }

    out << "The scenario as built:\n" << scenario.text() << '\n';

    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        // The report shows this as 10 -> 25, the value before the transaction against the value
        // after its commit.
        settings->setStopTime(25.0);
        settings->setSynchronizationPeriod(0.02);
        settings->setSynchronizationPeriod(0.01); // back where it was: not reported
        behaviorType->setModelType(vel::BehaviorModelType::Zanthobex);
        behaviorType->setSimulationMode(vel::SimulationMode::Accelerated);
        // The map finds its members by variable name, so this rename also changes the key: the
        // second transaction looks the same variable up as "velocity". Its label remains
        // "car.speed", since labels are fixed when given.
        car->getAttributes()[u"speed"]->setName(u"velocity");
        car->getAttributes()[u"position"]->getDimensionsMutable().push_back(4);
        // The wrapper is given the builder itself, while the unique_ptr that owns it stays a
        // temporary of this statement. The temporary lives until the semicolon, so the builder
        // outlasts the creation.
        scenario.named(world->createIntoAttributes(vel::Variable::BuilderWrapper{*scenario.variable(u"gravity", {})},
                                                   boost::uuids::nil_uuid()),
                       "world.gravity");
        auto const bus = scenario.named(vel::Actor::create(model, boost::uuids::nil_uuid()), "bus");
        bus->setType(u"bus");
        world->getInhabitantsMutable().push_back(bus);
        generator->setType(vel::ActorGeneratorType::Specified);
        generator->getSpecifiedActorsMutable().push_back(bus);
        // Without this call the changes would be dropped when the transaction goes out of scope,
        // as with the second one below, and report would lack them.
        transaction.commit();
    }

    out << "Changed by the commit (old -> new):\n";
    for (qd::zero::ChangeReport::Change const& change : report->changed) {
        printChange(change, scenario.labels(), out);
    }
    printNames("Created by the commit", report->created, scenario.labels(), out);
    printNames("Destroyed by the commit", report->destroyed, scenario.labels(), out);

    // Taken after the commit, so the state to return to includes the bus, the gravity variable and
    // the new stop time of 25.
    std::string const before = scenario.text();
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        truck->destroy(); // its load goes with it
        descriptor->setWorld(car);
        car->setLifespan(1.0);
        {
            // The inner commit does not make these edits final. They belong to the outer
            // transaction, and abandoning that one undoes them with the rest.
            qd::zero::Transaction inner = model->beginTransaction(true);
            car->getAttributes()[u"velocity"]->setName(u"speed");
            auto& inhabitants = world->getInhabitantsMutable();
            inhabitants.erase(inhabitants.begin(), inhabitants.end());
            inner.commit();
        }
        // Abandoned: the transaction ends without a commit.
    }
    // Has to follow the closing brace above: the changes are undone when the transaction object is
    // destroyed at the end of that block.
    std::string const after = scenario.text();
    out << "\nA second transaction destroyed the truck, moved the world, renamed a variable and\n"
           "emptied the inhabitants, and was abandoned. The scenario afterwards:\n"
        << after << "Exactly as before the abandoned transaction: " << (after == before ? "yes" : "no") << '\n';

    // The framework writes and reads enumeration values through the serializers registered per format.
    auto const& package = *MetaPackageKor_datamodel::getInstance();
    qd::zero::Value const mode =
        behaviorType->getPropertyValue(package.m_BehaviorType_simulationMode, Tag::PUBLIC_ACCESS);
    out << "\nThe controller's simulationMode in each text format:\n";
    for (char const* format : {"", "ID", "PublicID"}) {
        qd::zero::meta::PropertySerializer const* serializer =
            qd::zero::meta::PropertySerializerRegistry::getInstance().getPropertySerializer(package.m_SimulationModeEnum,
                                                                                              format);
        std::u16string const text = serializer->serializeValue(mode);
        // The text is parsed back and compared as a Value, not as text, so the check covers both
        // directions of the serializer.
        bool const readBack = serializer->parseValue(text, package.m_SimulationModeEnum) == mode;
        out << "  format \"" << format << "\": " << kq::i18n::ustring_to_utf8(text)
            << (readBack ? " (reads back as the same value)" : " (reads back as another value)") << '\n';
    }
}

} // namespace

// Errors go to stderr and give exit code 1, so standard output carries only the report, up to the
// step that failed.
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
