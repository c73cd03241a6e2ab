#pragma once
// The host's conversions between named types, one per (source, target)
// pair, and the data types the host knows beside its classes.

#include "obel/InternedName.hpp"
#include "obel/OBXTypeConversion.hpp"

namespace obel {

class OBXTypeRepository {
public:
    // The registered conversion, or null.
    static OBXTypeConversion* getConversion(InternedName source, InternedName target);
    // Takes ownership as the call begins, also when it then fails; a
    // conversion already registered for the pair is destroyed.
    static void addConversion(InternedName source, InternedName target, OBXTypeConversion* conversion);
    // Detaches the pair's conversion without destroying it and returns it (null when none).
    static OBXTypeConversion* removeConversion(InternedName source, InternedName target);

    // Data types named by property and method signatures that are no class.
    static void addDataType(InternedName name);
    static bool isDataType(InternedName name);
};

} // namespace obel
