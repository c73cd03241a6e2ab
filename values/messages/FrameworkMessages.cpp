// The framework raises the messages it detects itself through this library's
// message classes, so that "CannotCreateWithoutModel" or
// "CannotCreateCrossModelAssociation" reaches a caller as one C++ type
// whichever side found the failure. The raiser is installed while the
// library loads and the previous one put back while it unloads: the
// framework outlives the library, and must not call into unloaded code.

#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include "qd/zero/FrameworkMessage.hpp"

#include <string_view>

namespace qd0::messages {
namespace {

// Throws for the framework's own keys; returns for any other.
void raiseAsLibraryMessage(char const* key)
{
    std::string_view const name = key ? key : "";
    if (name == "CannotCreateWithoutModel") {
        qd::zero::reportException(CannotCreateWithoutModel());
    }
    if (name == "CannotCreateCrossModelAssociation") {
        qd::zero::reportException(CannotCreateCrossModelAssociation());
    }
}

class RaiserInstallation {
public:
    RaiserInstallation() noexcept : m_previous(qd::zero::setFrameworkMessageRaiser(&raiseAsLibraryMessage)) {}
    RaiserInstallation(RaiserInstallation const&) = delete;
    RaiserInstallation& operator=(RaiserInstallation const&) = delete;
    ~RaiserInstallation() { qd::zero::setFrameworkMessageRaiser(m_previous); }

private:
    qd::zero::FrameworkMessageRaiser m_previous;
};

RaiserInstallation const installation;

} // namespace
} // namespace qd0::messages
