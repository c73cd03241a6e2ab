#pragma once
// The getter and the setter of one element property: each holds a plain
// function that reads or writes the property through the model, turns the
// host's self into the element's handle and converts the value by its kind
// (HostValues.hpp beside it). One instance per pair of value type and
// element class, shared by the properties that have it. They are the host
// factory's adaptor classes, named as the factory names them, made over the
// element classes' own conversions.
//
//     auto* getter = new AdaptedClassGetter<double, vel::SimulationSettings>(
//         [](vel::SimulationSettings const& e) { return e->getStopTime(); });

#include "binding/elements/ElementConversions.hpp"
#include "binding/elements/HostValues.hpp"
#include "obel/factory/impl/Accessors.hpp"
#include "obel/factory/impl/ValidateSelfPointer.hpp"
#include "yx/ArrayInterface.hpp"

namespace obel::factory::impl {

template <class T, class C>
class AdaptedClassGetter final : public Getter {
public:
    using Target = T (*)(C const&);
    using ReleaseHook = void (*)(void* hostArgument, OBXValue value);

    explicit AdaptedClassGetter(Target target) noexcept : target(target) {}

    OBXValue get(OBXInterface* self) override
    {
        C const element = checkedSelf(self);
        return vel::wq::HostValue<T>::toWord(target(element));
    }
    char const* getTypeName() const override { return vel::wq::HostValue<T>::typeName(); }
    void releaseValue(void* hostArgument, OBXValue value) override
    {
        if (releaseHook != nullptr) {
            releaseHook(hostArgument, value);
        }
        if constexpr (vel::wq::HostValue<T>::isArray) {
            yxDestroyArray(vel::wq::arrayOfWord(value));
        }
    }
    Enumeration<OBXInterface*> getReferencedInterfaces(OBXInterface* self) override
    {
        C const element = checkedSelf(self);
        static_cast<void>(target(element));
        return {};
    }
    yxArray_tag* getArrays() override { return nullptr; }

    // Reads the property from the element it is given.
    Target target;
    // Called by releaseValue before the array goes; none in this library.
    ReleaseHook releaseHook = nullptr;

private:
    static C checkedSelf(OBXInterface* self)
    {
        C element = vel::wq::selfAs<C>(self);
        validateSelfPointer(element);
        return element;
    }
};

template <class T, class C>
class AdaptedClassSetter final : public Setter {
public:
    using Target = void (*)(C const&, T);

    explicit AdaptedClassSetter(Target target) noexcept : target(target) {}

    void set(OBXInterface* self, OBXValue value) override
    {
        C const element = vel::wq::selfAs<C>(self);
        validateSelfPointer(element);
        // An element that outlived its model can still be read, but a change
        // needs the model's transaction: the host's refusal, not a crash.
        if (!element->getModel()) {
            matrix::raiseHostError("InvalidHandle");
        }
        target(element, vel::wq::HostValue<T>::fromWord(value));
    }
    char const* getTypeName() const override { return vel::wq::HostValue<T>::typeName(); }

    // Writes the property through the model's setter.
    Target target;
};

} // namespace obel::factory::impl
