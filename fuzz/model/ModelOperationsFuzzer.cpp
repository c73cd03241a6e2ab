// Random sequences of model operations over the element classes: creations,
// setters, dimension edits, creations into and renames within the maps that
// contain variables, reference changes, reference list edits, destructions, and nested transactions
// committed or abandoned at random. After every abandoned outermost
// transaction the model must read exactly as before it began, and a change
// tried on a destroyed element must be refused with "InvalidHandle" and leave
// that element and the model as they were. Refusals with the system's message
// are expected; anything else escapes and is a finding.

#include "fuzz/support/ModelState.hpp"

#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "foundation/core/except/IMsgIDException.hpp"
#include "matrix/HostError.hpp"
#include "qd/zero/Uuid.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using qd::zero::ModelElement;
using qd::zero::handleCast;

// One input's model and its history. The steps change the model through elements drawn from made,
// while begin and end maintain a stack of transactions and the snapshot that belongs to the lowest
// one. Members are destroyed in reverse order, so any transaction still open goes before the
// elements and the model.
struct Session {
    explicit Session(FuzzedDataProvider& input) : input(input) {}

    FuzzedDataProvider& input;
    qd::zero::Model model = qd::zero::Model::create();
    // Entries are never removed. That is what lets pickDestroyed find destroyed elements, and it
    // is why pick must test each choice against the model.
    std::vector<ModelElement> made; // every element ever made, live or not
    // Used as a stack: the last entry is the innermost transaction, and an empty vector means that
    // no transaction is open.
    std::vector<qd::zero::Transaction> open;
    // Written when a transaction begins on an empty stack and left alone by nested ones, so it has
    // a value whenever open is not empty.
    std::optional<kor::fuzz::ModelState> beforeOutermost;

    std::u16string text()
    {
        std::string const bytes = input.ConsumeRandomLengthString(12);
        // Bytes are widened one by one, not decoded, so the text may hold zero units and, where
        // char is signed, units from 0xFF80 up.
        return std::u16string(bytes.begin(), bytes.end());
    }

    // A live element of class T, or an empty handle.
    template <class T>
    T pick()
    {
        if (made.empty()) {
            return T();
        }
        ModelElement const& chosen = made[input.ConsumeIntegralInRange<std::size_t>(0, made.size() - 1)];
        // The lookup by identifier must return this very element, which rules out a destroyed one
        // and one whose creation was undone. There is a single draw and no retry: with an Actor
        // and a Variable in made, pick<vel::Actor>() comes back empty when it draws the Variable.
        // Callers either skip the step or pass the empty handle on as a reference value.
        if (model->findElement(chosen->identifier()) != chosen ||
            !chosen->getMetaClass()->conformsTo(T::metaClass())) {
            return T();
        }
        return handleCast<T>(chosen);
    }

    // A destroyed element of class T that still has its model, or an empty
    // handle (a destroyed handle reads false: test it with isNull).
    template <class T>
    T pickDestroyed()
    {
        if (made.empty()) {
            return T();
        }
        ModelElement const& chosen = made[input.ConsumeIntegralInRange<std::size_t>(0, made.size() - 1)];
        // Being destroyed is not enough: an element that no longer has a model is passed over too.
        // As in pick, one unsuitable draw gives an empty handle.
        if (chosen->alive || !chosen->getModel() || !chosen->getMetaClass()->conformsTo(T::metaClass())) {
            return T();
        }
        return handleCast<T>(chosen);
    }

    template <class T>
    void create()
    {
        // The element is created before push_back runs, so a refused creation throws first and
        // adds nothing to made.
        made.push_back(T::create(model, qd::zero::generateNewUuid()));
    }

    void begin()
    {
        if (open.empty()) {
            // Read before the transaction begins, and only for the outermost one. A nested begin
            // must not replace the snapshot, because abandoning the outer transaction has to undo
            // what committed inner ones did as well.
            beforeOutermost = kor::fuzz::readModelState(model, made);
        }
        open.push_back(model->beginTransaction(input.ConsumeBool()));
    }

    void end(bool commit)
    {
        if (open.empty()) {
            return;
        }
        if (commit) {
            // Popped only after the commit has returned. If the commit throws, the transaction
            // stays on the stack and a later end deals with it.
            open.back().commit();
            open.pop_back();
            return;
        }
        open.pop_back(); // dropped open: abandoned
        // Abandoning a nested transaction is not compared, since no snapshot was taken for it.
        // After two begins, the first end(false) leaves one open and checks nothing; the second
        // empties the stack and compares.
        if (open.empty()) {
            checkRestored();
        }
    }

    // Needs a snapshot; end calls this only after popping the last transaction, whose begin stored
    // one. By now made may be longer than it was then, so elements created inside the abandoned
    // transaction are passed to the reading too.
    void checkRestored()
    {
        if (!(kor::fuzz::readModelState(model, made) == *beforeOutermost)) {
            std::fprintf(stderr, "an abandoned outermost transaction left the model changed\n");
            std::abort();
        }
    }

    void editDimensions(vel::Variable const& variable)
    {
        auto& dimensions = variable->getDimensionsMutable();
        // Read once, before the edit, to bound the positions. An insertion may also go at the end,
        // while erasing and replacing need an existing entry: with three dimensions, 0 to 3
        // against 0 to 2. For an empty list size - 1 would wrap, so those two edits are skipped.
        std::size_t const size = dimensions.size();
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0: dimensions.push_back(input.ConsumeIntegral<int>()); break;
        case 1: dimensions.insert(dimensions.begin() + static_cast<std::ptrdiff_t>(input.ConsumeIntegralInRange<std::size_t>(0, size)), input.ConsumeIntegral<int>()); break;
        case 2: if (size > 0) { dimensions.erase(dimensions.begin() + static_cast<std::ptrdiff_t>(input.ConsumeIntegralInRange<std::size_t>(0, size - 1))); } break;
        case 3: if (size > 0) { dimensions.replaceAt(input.ConsumeIntegralInRange<std::size_t>(0, size - 1), input.ConsumeIntegral<int>()); } break;
        default: dimensions.clear(); break;
        }
    }

    // An edit of a reference list: append, insert, erase or clear.
    template <class T>
    void editSequence(qd::zero::ElementSequence<T>& sequence)
    {
        std::size_t const size = sequence.size();
        switch (input.ConsumeIntegralInRange(0, 3)) {
        // pick may return an empty handle, or an element already in the list, so appending and
        // inserting try both.
        case 0: sequence.push_back(pick<T>()); break;
        case 1: sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(input.ConsumeIntegralInRange<std::size_t>(0, size)), pick<T>()); break;
        case 2: if (size > 0) { sequence.erase(sequence.begin() + static_cast<std::ptrdiff_t>(input.ConsumeIntegralInRange<std::size_t>(0, size - 1))); } break;
        // Clears by erasing the whole range, and is attempted on an empty list too.
        default: sequence.erase(sequence.begin(), sequence.end()); break;
        }
    }

    // Serves both owners of variable maps: create is a pointer to a member function of the owner's
    // implementation, such as createIntoAttributes or createIntoParameters. The random name may be
    // empty or already taken in the map.
    vel::Variable createVariableInto(auto const& owner, auto create)
    {
        vel::Variable::Builder builder(model);
        builder.setName(text());
        if (input.ConsumeBool()) {
            builder.addDimensions(input.ConsumeIntegral<int>());
        }
        // The local made hides the member of that name, hence this->made below. If the creation is
        // refused, the exception leaves before the variable is recorded.
        vel::Variable made = ((*owner.getImpl()).*create)(vel::Variable::BuilderWrapper{builder}, qd::zero::generateNewUuid());
        this->made.push_back(made);
        return made;
    }

    // One change of each kind tried on a destroyed element: a setter, a
    // reference, a collection edit, a creation into a map.
    void changeDestroyed()
    {
        // The change is only prepared at first, because the states must be read between choosing
        // the element and changing it. The lambdas capture the handle by value but draw their
        // arguments from the input when they run.
        ModelElement target;
        std::function<void()> change;
        // Each class makes its own draw, so up to three elements are looked at: an Actor is tried
        // first, then a Variable, then a Behavior. If none fits, the step ends without a change.
        if (auto actor = pickDestroyed<vel::Actor>(); !actor.isNull()) {
            target = actor;
            switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0: change = [this, actor] { actor->setBirthTime(input.ConsumeFloatingPoint<double>()); }; break;
            case 1: change = [this, actor] { actor->setParent(pick<vel::Actor>()); }; break;
            case 2: change = [this, actor] { editSequence(actor->getInhabitantsMutable()); }; break;
            default: change = [this, actor] { createVariableInto(actor, &vel::Actor::Impl::createIntoAttributes); }; break;
            }
        } else if (auto variable = pickDestroyed<vel::Variable>(); !variable.isNull()) {
            target = variable;
            // The two lambdas have different types, so both are wrapped in std::function to give
            // the conditional a common type.
            change = input.ConsumeBool() ? std::function<void()>([this, variable] { variable->setName(text()); })
                                         : std::function<void()>([this, variable] { editDimensions(variable); });
        } else if (auto behavior = pickDestroyed<vel::Behavior>(); !behavior.isNull()) {
            target = behavior;
            change = [this, behavior] { behavior->setType(pick<vel::BehaviorType>()); };
        } else {
            return;
        }
        // Both readings are needed: the model's shows effects on other elements, and the target's
        // shows what the destroyed element itself still reports.
        kor::fuzz::ModelState const modelBefore = kor::fuzz::readModelState(model, made);
        std::vector<kor::fuzz::PropertyState> const before = kor::fuzz::readElementState(target);
        try {
            change();
        } catch (matrix::HostError const& refused) {
            // Only this key counts as the expected refusal. Any other host error is thrown on and
            // skips the comparison below.
            if (refused.key() != "InvalidHandle") {
                throw;
            }
        }
        // Reached after a refusal and also after a change that returned normally, as erasing from
        // an empty list does. In both cases neither reading may differ.
        if (!(kor::fuzz::readElementState(target) == before) ||
            !(kor::fuzz::readModelState(model, made) == modelBefore)) {
            std::fprintf(stderr, "a change of a destroyed element changed the model\n");
            std::abort();
        }
    }

    void stepActors()
    {
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0:
            // An empty handle tests false, so the step does nothing when the draw gave no live
            // Actor.
            if (auto actor = pick<vel::Actor>()) {
                switch (input.ConsumeIntegralInRange(0, 6)) {
                case 0: actor->setType(text()); break;
                case 1: actor->setBirthTime(input.ConsumeFloatingPoint<double>()); break;
                case 2: actor->setLifespan(input.ConsumeFloatingPoint<double>()); break;
                // The draw may return the actor itself, one that already has it as parent, or an
                // empty handle, so self-references and cycles are tried.
                case 3: actor->setParent(pick<vel::Actor>()); break;
                case 4: actor->setPose(pick<vel::Variable>()); break;
                case 5: actor->setSelfBehavior(pick<vel::Behavior>()); break;
                default: actor->setIsComposite(input.ConsumeBool()); break;
                }
            }
            break;
        case 1:
            if (auto actor = pick<vel::Actor>()) {
                switch (input.ConsumeIntegralInRange(0, 2)) {
                case 0: editSequence(actor->getInhabitantsMutable()); break;
                case 1: editSequence(actor->getScenariosMutable()); break;
                default: editSequence(actor->getActorGeneratorsMutable()); break;
                }
            }
            break;
        case 2:
            if (auto actor = pick<vel::Actor>()) {
                createVariableInto(actor, &vel::Actor::Impl::createIntoAttributes);
            }
            break;
        case 3:
            if (auto generator = pick<vel::ActorGenerator>()) {
                switch (input.ConsumeIntegralInRange(0, 3)) {
                case 0: generator->setName(text()); break;
                case 1: generator->setFunctionName(text()); break;
                // The number is cast as it stands, so the setter receives whatever the value 0 to
                // 3 means in that enumeration.
                case 2: generator->setType(static_cast<vel::ActorGeneratorType>(input.ConsumeIntegralInRange(0, 3))); break;
                default: editSequence(generator->getSpecifiedActorsMutable()); break;
                }
            }
            break;
        case 4:
            if (auto scenario = pick<vel::ScenarioDescriptor>()) {
                input.ConsumeBool() ? scenario->setWorld(pick<vel::Actor>())
                                    : scenario->setSimulationSettings(pick<vel::SimulationSettings>());
            }
            break;
        // These three classes are created here and the other four in step(), except that variables
        // also come from createVariableInto.
        default:
            switch (input.ConsumeIntegralInRange(0, 2)) {
            case 0: create<vel::Actor>(); break;
            case 1: create<vel::ActorGenerator>(); break;
            default: create<vel::ScenarioDescriptor>(); break;
            }
            break;
        }
    }

    void step()
    {
        // Values 16 and 17 both lead to stepActors. Two values begin a transaction and two end
        // one, by commit or abandonment, so nesting builds up but is also undone; an end with
        // nothing open has no effect.
        switch (input.ConsumeIntegralInRange(0, 17)) {
        case 0: create<vel::SimulationSettings>(); break;
        case 1: create<vel::BehaviorType>(); break;
        case 2: create<vel::Behavior>(); break;
        case 3: create<vel::Variable>(); break;
        case 4:
            if (auto settings = pick<vel::SimulationSettings>()) {
                // Always finite, as the provider draws between the lowest and the highest double;
                // negative times and periods are among them.
                double const value = input.ConsumeFloatingPoint<double>();
                input.ConsumeBool() ? settings->setStopTime(value) : settings->setSynchronizationPeriod(value);
            }
            break;
        case 5:
            if (auto type = pick<vel::BehaviorType>()) {
                switch (input.ConsumeIntegralInRange(0, 4)) {
                case 0: type->setType(text()); break;
                case 1: type->setArtifactLocation(text()); break;
                case 2: type->setModelType(static_cast<vel::BehaviorModelType>(input.ConsumeIntegralInRange(0, 3))); break;
                case 3: type->setSimulationMode(static_cast<vel::SimulationMode>(input.ConsumeIntegralInRange(0, 3))); break;
                default: type->setCoSimulationOption(static_cast<vel::CoSimulationOption>(input.ConsumeIntegralInRange(0, 3))); break;
                }
            }
            break;
        case 6:
            if (auto behavior = pick<vel::Behavior>()) {
                behavior->setType(pick<vel::BehaviorType>());
            }
            break;
        case 7:
            if (auto variable = pick<vel::Variable>()) {
                switch (input.ConsumeIntegralInRange(0, 3)) {
                case 0: variable->setName(text()); break; // a rename within a map: may be refused
                case 1: variable->setDataType(text()); break;
                case 2: variable->setBusObjLocation(text()); break;
                default: variable->setValue(text()); break;
                }
            }
            break;
        case 8:
            if (auto variable = pick<vel::Variable>()) {
                editDimensions(variable);
            }
            break;
        case 9:
            if (auto behavior = pick<vel::Behavior>()) {
                createVariableInto(behavior, &vel::Behavior::Impl::createIntoParameters);
            }
            break;
        case 10:
            if (auto chosen = pick<ModelElement>()) {
                // The handle stays in made, where changeDestroyed can find it. If an enclosing
                // transaction is abandoned and the element returns, pick can choose it again.
                chosen->destroy();
            }
            break;
        case 11:
        case 12: begin(); break;
        case 13: end(true); break;
        case 14: end(false); break;
        case 15: changeDestroyed(); break;
        default: stepActors(); break;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Called for its effect, before the session creates its model and any element of the package's
    // classes.
    MetaPackageKor_datamodel::getInstance();
    FuzzedDataProvider input(data, size);
    Session session(input);
    // Each step draws at least its own kind, which uses up a byte while there is one, so the loop
    // ends even if every step is refused.
    while (input.remaining_bytes() > 0) {
        // The try is inside the loop, so a refusal ends only its own step: the model, the elements
        // and the open transactions carry over to the next one.
        try {
            session.step();
        } catch (foundation::core::except::IMsgIDException const&) {
            // A refusal with the system's message: the operation changed nothing.
        }
    }
    // Transactions still open are abandoned from the innermost outwards. The last one triggers the
    // comparison with the snapshot, so an input that stops in the middle of a transaction is
    // checked too. This runs outside the try, so an exception thrown here escapes.
    while (!session.open.empty()) {
        session.end(false);
    }
    return 0;
}
