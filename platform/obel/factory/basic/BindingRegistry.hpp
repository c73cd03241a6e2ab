#pragma once
// The host's binding registry: one host object per bound native object, and
// back from the host object to its native object (`OBXInterface::getNativeObject`).
// The registry does not keep host objects alive: when the last array holding
// one is destroyed, the host gives the native object back to the description
// of the class it was bound under (`releaseInstance`) and the binding ends.
// Like all of the host, one thread at a time (obel/OBXClass.hpp).

#include "obel/InternedName.hpp"

#include <cstddef>

struct yxArray_tag;

namespace obel {
class HostObject;
}

namespace obel::factory::basic {

class BindingRegistry {
public:
    // A new 1 x 1 object array holding the host object bound to `native`,
    // binding a new host object of `className` when there is none (`isNew`
    // tells which). A null native object gives a new empty object array of
    // `className` and `isNew` false.
    static yxArray_tag* announce(void* native, InternedName className, bool& isNew);
    // Binds `native` to the host object already in `constructed` (the
    // object under construction); answers whether the binding is new. A
    // native object already bound elsewhere, or a null one, stays as it was.
    static bool announceForConstructor(void* native, InternedName className, yxArray_tag* constructed, bool);
    // Ends the binding of `native`; answers whether there was one.
    static bool remove(void* native);

    // The host's own: a host object going away ends its binding.
    static void forget(HostObject* object) noexcept;
    // Bindings now held, for tests.
    static std::size_t size() noexcept;
};

} // namespace obel::factory::basic
