#pragma once
// An exception whose text is meant for the user of the host, as opposed to
// the library's internal failures (`IInternalException`). The host's legacy
// error path accepts exactly these.

#include "foundation/core/except/IException.hpp"

namespace foundation::core::except {

class IUserException : public IException {
public:
    ~IUserException() noexcept override;

protected:
    IUserException() = default;
    IUserException(IUserException const&) = default;
    IUserException& operator=(IUserException const&) = default;
};

} // namespace foundation::core::except
