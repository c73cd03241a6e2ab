#include "qd/zero/meta/StandardTypes.hpp"

#include "qd/zero/meta/MetaRegistry.hpp"

namespace qd::zero::meta {

// Constant-initialised (empty) before any code runs, so the registry can fill
// them even while another library is being initialised.
Type StandardTypes::stringMeta;
Type StandardTypes::realMeta;
Type StandardTypes::booleanMeta;
Type StandardTypes::integerMeta;

Type const& StandardTypes::string()
{
    MetaRegistry::getInstance();
    return stringMeta;
}

Type const& StandardTypes::real()
{
    MetaRegistry::getInstance();
    return realMeta;
}

Type const& StandardTypes::boolean()
{
    MetaRegistry::getInstance();
    return booleanMeta;
}

Type const& StandardTypes::integer()
{
    MetaRegistry::getInstance();
    return integerMeta;
}

namespace internal {

Type getPrimitiveTypeFromMetaRegistry(std::string_view name)
{
    return MetaRegistry::getInstance().getType(name);
}

} // namespace internal

} // namespace qd::zero::meta
