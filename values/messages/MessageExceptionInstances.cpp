// The exceptions of every message this library raises, compiled once here so
// that each instance is known to build and is exported with the library.

#include "values/messages/MessageException.hpp"
#include "values/messages/OstrelClassMessages.hpp"
#include "values/messages/Qd0Messages.hpp"

#include <exception>

namespace foundation::core::except {

template class Exception<qd0::messages::InvalidValue, std::exception, void>;
template class Exception<qd0::messages::CannotCastIncompatibleTypes, std::exception, void>;
template class Exception<qd0::messages::CannotCreateWithoutModel, std::exception, void>;
template class Exception<qd0::messages::CannotCreateCrossModelAssociation, std::exception, void>;
template class Exception<qd0::messages::UniquenessConstraint, std::exception, void>;
template class Exception<qd0::messages::CannotModifyProxy, std::exception, void>;
template class Exception<qd0::messages::CannotAddIncompatibleTypes, std::exception, void>;
template class Exception<qd0::messages::CannotAddNonExistentObject, std::exception, void>;
template class Exception<qd0::messages::CannotAddSecondObject, std::exception, void>;
template class Exception<component_Ostrel::catalog_class::key_InvalidHandle, std::exception, void>;

} // namespace foundation::core::except
