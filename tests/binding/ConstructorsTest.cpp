// Constructing elements from a script: "vel.SimulationSettings(model, init,
// uuid)" with every combination of inputs the constructor reads, the refused
// ones creating nothing; the binding's one reference, given back when the
// host lets the object go; "StaticMetaClass".

#include "qd/zero/Uuid.hpp"
#include "support/PackageHost.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace binding_test;

// Shared by the input text and the expected value, so the test compares what the constructor read
// with the same text parsed directly.
char const* const identifier = "12345678-1234-5678-1234-567812345678";

class Constructors : public PackageHost {
public:
    // The number is released into the struct, which then owns it. A `count` of 2 serves the
    // refused case of a struct with two elements.
    Array settingsInit(double stopTime, std::size_t count = 1)
    {
        return initialValues({{"stopTime", number(stopTime).release()}}, count);
    }
    Array uuid() { return Array(yxCreateString(identifier)); }
};

// One accepted combination. The inputs are kept as names, and the arrays are made from them inside
// the loop, once per case.
struct Accepted {
    // After the model: "init" (a stop time of 2.5) or "uuid".
    std::vector<std::string> inputs;
    // The expected stop time: 0.0 where no initial values are given, since nothing then sets it.
    double stopTime;
    bool withIdentifier;
};

TEST_F(Constructors, AcceptedInputsCreateOneElementWithTheirValues)
{
    // Initial values and identifier appear in both orders with the same expectations, so the
    // constructor has to tell them apart by their kind and not by position.
    for (Accepted const& c : {Accepted{{}, 0.0, false}, Accepted{{"init"}, 2.5, false},
                              Accepted{{"init", "uuid"}, 2.5, true}, Accepted{{"uuid", "init"}, 2.5, true},
                              Accepted{{"uuid"}, 0.0, true}}) {
        SCOPED_TRACE(::testing::PrintToString(c.inputs));
        // Owns the arrays for the length of the call, while `inputs` only borrows their pointers.
        // These stay valid when the vector grows, as only the owners move.
        std::vector<Array> held;
        std::vector<yxArray_tag*> inputs;
        for (std::string const& input : c.inputs) {
            held.push_back(input == "init" ? settingsInit(2.5) : uuid());
            inputs.push_back(held.back().get());
        }
        // Read anew in each round, because a case with an identifier replaces the model at its
        // end.
        std::size_t const before = theModel()->elementCount();
        Array object = construct("vel.SimulationSettings", inputs);
        EXPECT_TRUE(yxIsClass(object.get(), "vel.SimulationSettings"));
        EXPECT_EQ(theModel()->elementCount(), before + 1);
        vel::SimulationSettings const settings = elementOf<vel::SimulationSettings>(object.get());
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->getStopTime(), c.stopTime);
        if (c.withIdentifier) {
            EXPECT_EQ(settings->identifier(), qd::zero::parseUuid(identifier));
            // The identifier is taken: the next case makes a new model.
            model = Array(session.construct("qd.zero.Model"));
        } else {
            EXPECT_FALSE(settings->identifier().is_nil()) << "the framework gives a nil identifier a new one";
        }
        // Taken while the object is still bound, so it includes the binding's reference. Comparing
        // a difference keeps the test independent of who else holds the element.
        int const counted = settings->refCount.load();
        // Ownership goes to the session here; without the release the array would be destroyed a
        // second time at the end of the round.
        session.drop(object.release());
        EXPECT_EQ(settings->refCount.load(), counted - 1) << "dropping the object gives the binding's reference back";
    }
}

struct Refused {
    char const* what;
    // The message key tells the two kinds of refusal apart: the first input is no usable model, or
    // an input after it cannot be used.
    std::string key;
    // The inputs after the model, or the whole input list when `withoutModel`.
    std::function<std::vector<Array>(Constructors&)> inputs;
    // Set for the cases that test the model input itself, where a valid model put in front would
    // hide the fault.
    bool withoutModel = false;
};

TEST_F(Constructors, RefusedInputsCreateNothing)
{
    std::vector<Refused> const cases = {
        {"no input", "CannotCreateWithoutModel", [](Constructors&) { return std::vector<Array>(); }, true},
        {"an empty model input", "CannotCreateWithoutModel",
         [](Constructors&) {
             std::vector<Array> v;
             // A 0 x 0 matrix is an input that is present but holds no object, so it has to be
             // refused just like a missing one.
             v.emplace_back(yxCreateNumericMatrix(0, 0, yx::Double, yx::Real));
             return v;
         },
         true},
        {"a number as model", "CannotCreateWithoutModel",
         [](Constructors&) {
             std::vector<Array> v;
             v.push_back(number(1));
             return v;
         },
         true},
        {"a text as model", "CannotCreateWithoutModel",
         [](Constructors&) {
             std::vector<Array> v;
             v.push_back(text(u"model"));
             return v;
         },
         true},
        {"two identifiers", "InvalidValue",
         [](Constructors& t) {
             std::vector<Array> v;
             // Each identifier is readable by itself; the refusal comes from there being two, even
             // though they are equal.
             v.push_back(t.uuid());
             v.push_back(t.uuid());
             return v;
         }},
        {"two structs", "InvalidValue",
         [](Constructors& t) {
             std::vector<Array> v;
             v.push_back(t.settingsInit(1));
             v.push_back(t.settingsInit(2));
             return v;
         }},
        {"a struct of two elements", "InvalidValue",
         [](Constructors& t) {
             std::vector<Array> v;
             // Stop time 1 in a struct of 2 elements. One call makes one element, so it cannot say
             // which set of values to use.
             v.push_back(t.settingsInit(1, 2));
             return v;
         }},
        {"an unreadable identifier", "InvalidValue",
         [](Constructors&) {
             std::vector<Array> v;
             v.push_back(text(u"no identifier"));
             return v;
         }},
        {"initial values and an unreadable identifier", "InvalidValue",
         [](Constructors& t) {
             std::vector<Array> v;
             v.push_back(t.settingsInit(1));
             // The struct in front is valid, so this case shows that good initial values leave no
             // element behind when a later input is refused. The number is neither a struct nor a
             // text.
             v.push_back(number(7));
             return v;
         }},
    };
    for (Refused const& c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop, so each case has fresh arrays, which live until its checks are
        // done.
        std::vector<Array> const held = c.inputs(*this);
        std::vector<yxArray_tag*> inputs;
        if (!c.withoutModel) {
            inputs.push_back(model.get());
        }
        for (Array const& input : held) {
            inputs.push_back(input.get());
        }
        std::size_t const before = theModel()->elementCount();
        // The session is called directly, because the fixture's `construct` supplies the model
        // itself and some cases must go without one. Wrapping the result destroys the object
        // should the call succeed against expectation.
        expectMessage(c.key, [&] { Array(session.construct("vel.SimulationSettings", inputs)); });
        EXPECT_EQ(theModel()->elementCount(), before) << "nothing created";
    }
}

// An element object given as initial values is read through its host
// properties: its texts, the empty ones too, and its lists.
TEST_F(Constructors, AnElementObjectGivesItsValues)
{
    Array dimensions(yxCreateNumericMatrix(1, 2, yx::Double, yx::Real));
    // The matrix is of class Double, so its data may be written as doubles. The property holds
    // integers, and the check below expects 2 and 3.
    static_cast<double*>(yxGetData(dimensions.get()))[0] = 2;
    static_cast<double*>(yxGetData(dimensions.get()))[1] = 3;
    Array init = initialValues({{"name", text(u"v").release()},
                                {"dataType", text(u"double").release()},
                                {"dimensions", dimensions.release()}});
    Array original = construct("vel.Variable", {init.get()});
    std::size_t const before = theModel()->elementCount();
    Array copy = construct("vel.Variable", {original.get()});
    EXPECT_EQ(theModel()->elementCount(), before + 1);
    vel::Variable const variable = elementOf<vel::Variable>(copy.get());
    ASSERT_TRUE(variable);
    // The copy must be an element of its own; without this check, handing back the original would
    // satisfy the value checks that follow.
    EXPECT_NE(variable, elementOf<vel::Variable>(original.get()));
    EXPECT_EQ(variable->getName(), u"v");
    EXPECT_EQ(variable->getDataType(), u"double");
    // Never set on the original, so its empty text is read and passed on like the others rather
    // than refused.
    EXPECT_EQ(variable->getBusObjLocation(), u"");
    EXPECT_EQ(variable->getDimensions().getValues(), (std::vector<int>{2, 3}));

    // The temporary struct lives until the end of the full expression, which is after the
    // constructor has read it.
    Array settings = construct("vel.SimulationSettings", {settingsInit(4).get()});
    Array settingsCopy = construct("vel.SimulationSettings", {settings.get()});
    EXPECT_EQ(elementOf<vel::SimulationSettings>(settingsCopy.get())->getStopTime(), 4);
}

// A value its builder refuses (a Variable for the map of an actor's
// attributes, which the map's own edits fill) is the system's refusal of an
// incompatible value, and nothing is made.
TEST_F(Constructors, AnInitialValueTheBuilderRefusesCreatesNothing)
{
    Array variable = construct("vel.Variable");
    // The struct takes ownership of what it is given, so it gets a duplicate. That shares the host
    // object, while `variable` keeps its own array.
    Array init = initialValues({{"attributes", yxDuplicateArray(variable.get())}});
    std::size_t const before = theModel()->elementCount();
    expectMessage("CannotCastIncompatibleTypes", [&] { Array const made = construct("vel.Actor", {init.get()}); });
    EXPECT_EQ(theModel()->elementCount(), before) << "nothing created";
}

// A list of elements given as initial values, an element object's own or the
// collection object of a list, reaches the builder member by member, in
// order, repeats kept; members of the wrong class, and several members for
// one reference, are the system's refusal of an incompatible value.
TEST_F(Constructors, AListOfElementsIsCopiedMemberByMemberAndCheckedAgainstItsProperty)
{
    Array source = construct("vel.Actor");
    Array first = construct("vel.Actor");
    Array second = construct("vel.Actor");
    vel::Actor const one = elementOf<vel::Actor>(first.get());
    vel::Actor const two = elementOf<vel::Actor>(second.get());
    // The order one, two, one has a repeat that is not adjacent, so losing a repeat or changing
    // the order would show in the comparison.
    for (vel::Actor const& member : {one, two, one}) {
        elementOf<vel::Actor>(source.get())->getInhabitantsMutable().push_back(member);
    }
    std::vector<qd::zero::ModelElement> const members{one, two, one};
    // The collection object is read once and duplicated for each struct below, because every
    // struct destroys its own values.
    Array const inhabitants(session.get(source.get(), "inhabitants"));

    Array const copy = construct("vel.Actor", {source.get()});
    EXPECT_EQ(elementOf<vel::Actor>(copy.get())->getInhabitants().getAllValues(), members) << "from an element object";
    Array const init = initialValues({{"inhabitants", yxDuplicateArray(inhabitants.get())}});
    Array const fromStruct = construct("vel.Actor", {init.get()});
    EXPECT_EQ(elementOf<vel::Actor>(fromStruct.get())->getInhabitants().getAllValues(), members) << "from a struct";
    Array const actorsOfGenerator = initialValues({{"specifiedActors", yxDuplicateArray(inhabitants.get())}});
    Array const generator = construct("vel.ActorGenerator", {actorsOfGenerator.get()});
    EXPECT_EQ(elementOf<vel::ActorGenerator>(generator.get())->getSpecifiedActors().getAllValues(), members)
        << "into a list of another class of the same member class";

    // The same three actors were accepted by two list properties above, so the refusal here
    // depends on the property they are meant for and not on the list.
    for (char const* field : {"scenarios", "parent", "type"}) {
        SCOPED_TRACE(field);
        Array const refused = initialValues({{field, yxDuplicateArray(inhabitants.get())}});
        // Counted inside the loop, after the elements made above, so only what the refused call
        // might add would show.
        std::size_t const before = theModel()->elementCount();
        expectMessage("CannotCastIncompatibleTypes", [&] { Array const made = construct("vel.Actor", {refused.get()}); });
        EXPECT_EQ(theModel()->elementCount(), before) << "nothing created";
    }
}

TEST_F(Constructors, AnElementObjectIsNoModel)
{
    // A valid bound object of the same library: being an object is not enough, the first input has
    // to be a model.
    Array settings = construct("vel.SimulationSettings");
    std::size_t const before = theModel()->elementCount();
    // Passed through the session so that the settings object stands first; `construct` would put
    // the real model before it.
    expectMessage("CannotCreateWithoutModel", [&] { Array(session.construct("vel.Variable", {settings.get()})); });
    EXPECT_EQ(theModel()->elementCount(), before);
}

TEST_F(Constructors, AModelThatIsNoLongerAliveCreatesNothing)
{
    std::size_t const before = theModel()->elementCount();
    // The model is marked after the count is read and can still be asked for its count afterwards,
    // so the final check covers the refused call alone.
    theModel()->markDead();
    expectMessage("CannotCreateWithoutModel", [&] { Array const made(construct("vel.SimulationSettings")); });
    EXPECT_EQ(theModel()->elementCount(), before);
}

TEST_F(Constructors, StaticMetaClassDeliversTheClassEvenWhenNoOutputWasAsked)
{
    for (int asked : {0, 1}) {
        obel::testing::CallResult result = session.call("vel.Variable", "StaticMetaClass", {}, asked);
        EXPECT_EQ(result.outputCount, 1);
        // Stops the test when the list is empty, as the next line reads its first entry.
        ASSERT_EQ(result.outputs.size(), 1u);
        // Takes ownership of the output, so the array is destroyed at the end of each round.
        Array metaclass(result.outputs[0]);
        EXPECT_TRUE(yxIsClass(metaclass.get(), "qd.zero.meta.Class"));
        Array name(session.get(metaclass.get(), "QualifiedName"));
        EXPECT_EQ(textOf(name.get()), u"vel.Variable");
    }
    // A first binding takes a reference on the metaclass, so an unchanged count shows that the
    // call below made no new binding.
    int const counted = vel::Variable::metaClass()->refCount.load();
    obel::testing::CallResult unbound = session.call("vel.Variable", "StaticMetaClass", {}, 0, false);
    EXPECT_EQ(unbound.outputCount, 1) << "the count rule stays without slots";
    EXPECT_EQ(vel::Variable::metaClass()->refCount.load(), counted) << "nothing bound, nothing counted";
}

} // namespace
