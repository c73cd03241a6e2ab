#pragma once
// The host classes the binding builds on. A class the host does not know
// (a marshaler or a constructor used before the package's classes are
// registered) is a broken set-up, refused with a clear error rather than
// followed through a null class.

#include "obel/InternedName.hpp"

#include <stdexcept>

namespace obel {
class OBXClass;
}

namespace qd::zero::wq {

// The host has no class of the name the binding relies on.
class MissingHostClass : public std::logic_error {
public:
    explicit MissingHostClass(obel::InternedName name);
};

// The class the host knows under `name`; MissingHostClass when there is none.
obel::OBXClass& requireHostClass(obel::InternedName name);

} // namespace qd::zero::wq
