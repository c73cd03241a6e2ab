#pragma once
// Downcasts that first ask whether the object is exactly of the class looked
// for (or of one class with another object), which is what nearly every call
// finds: that answer is one comparison, where dynamic_cast walks the class
// hierarchy in the runtime library each time.

#include <cassert>
#include <typeinfo>

namespace qd::zero {

// Whether `a` and `b` are surely objects of one most-derived class. A type's
// name is a single string in the program, so one address means one type;
// two addresses prove nothing (a type may have copies in two libraries), and
// the callers then fall back to dynamic_cast.
template <class A, class B>
bool surelySameClass(A const& a, B const& b) noexcept
{
    return typeid(a).name() == typeid(b).name();
}

// `other` as a `Target`, or null when it is none; `self` is a Target the
// caller holds, so an object of one class with it needs no dynamic_cast.
template <class Target, class Other>
Target const* castLike(Other const& other, Target const& self) noexcept
{
    return surelySameClass(other, self) ? static_cast<Target const*>(&other) : dynamic_cast<Target const*>(&other);
}

// `base` as a `Target*` when it points at one (or at something derived from
// one), else null: dynamic_cast, without its walk when `base` is exactly a `Target`.
template <class Target, class Base>
Target* exactOrDynamicCast(Base* base) noexcept
{
    if (base && typeid(*base).name() == typeid(Target).name()) {
        assert(dynamic_cast<Target*>(base) == static_cast<Target*>(base));
        return static_cast<Target*>(base);
    }
    return dynamic_cast<Target*>(base);
}

} // namespace qd::zero
