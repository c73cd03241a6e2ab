#include "collections/map/MapKeyType.hpp"

#include "qd/zero/meta/StandardTypes.hpp"

namespace qd::zero::detail {

meta::Type const& mapKeyType()
{
    // Thread-safe one-time initialisation; the handle is released at exit.
    static meta::Type const keyType = [] {
        if (meta::StandardTypes::stringMeta.isNull()) {
            meta::Type found = meta::internal::getPrimitiveTypeFromMetaRegistry("String");
            // Building the registry may itself have filled the shared handle.
            if (meta::StandardTypes::stringMeta.isNull()) {
                meta::StandardTypes::stringMeta = std::move(found);
            }
        }
        return meta::StandardTypes::stringMeta;
    }();
    return keyType;
}

} // namespace qd::zero::detail
