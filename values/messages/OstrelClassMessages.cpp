/*
 * Binds the invalid-handle message to its catalog, without arguments.
 */
#include "values/messages/OstrelClassMessages.hpp"

namespace component_Ostrel::catalog_class {

key_InvalidHandle::key_InvalidHandle() : BaseMsgID(catalogName, "InvalidHandle", 0) {}

} // namespace component_Ostrel::catalog_class
