#pragma once
// An internal failure of the foundation library or the host (for example an
// allocation failure): its text is diagnostic, not a catalogued message.

#include "foundation/core/except/IException.hpp"

namespace foundation::core::except {

class IInternalException : public IException {
public:
    ~IInternalException() noexcept override;

protected:
    IInternalException() = default;
    IInternalException(IInternalException const&) = default;
    IInternalException& operator=(IInternalException const&) = default;
};

} // namespace foundation::core::except
