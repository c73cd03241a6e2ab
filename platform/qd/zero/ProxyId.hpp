#pragma once
// The identity of an unresolved reference.

#include <boost/optional.hpp>

#include <string>

namespace qd::zero {

// Two texts whose meaning is the framework's; the library only copies, compares and hashes them.
struct ElementId {
    std::u16string first;
    std::u16string second;

    friend bool operator==(ElementId const&, ElementId const&) = default;
};

// An ElementId, plus the name of the other model when the reference leaves the owner's model.
struct ProxyId : ElementId {
    boost::optional<std::u16string> otherModel;

    friend bool operator==(ProxyId const& a, ProxyId const& b)
    {
        return static_cast<ElementId const&>(a) == static_cast<ElementId const&>(b) && a.otherModel == b.otherModel;
    }
};

} // namespace qd::zero
