#include "qd/zero/FrameworkMessage.hpp"

#include <atomic>

namespace qd::zero {

namespace {

// Constant-initialised, so that a library may install its raiser from its
// own static initialisation.
std::atomic<FrameworkMessageRaiser> installedRaiser{nullptr};

} // namespace

FrameworkMessageException::FrameworkMessageException(std::string key) : m_key(std::move(key))
{
    // An identifier that could never be looked up is refused now, not when read.
    (void)get_error_id(catalog, m_key);
}

FrameworkMessageException::~FrameworkMessageException() noexcept = default;

FrameworkMessageException const* FrameworkMessageException::clone() const
{
    return new FrameworkMessageException(*this);
}

void FrameworkMessageException::rethrow() const
{
    throw *this;
}

char const* FrameworkMessageException::what() const noexcept
{
    return IException::what();
}

std::string FrameworkMessageException::GetID() const
{
    return get_error_id(catalog, m_key);
}

foundation::core::except::MessageDescription FrameworkMessageException::describeMessage() const
{
    return {catalog, m_key, {}};
}

FrameworkMessageRaiser setFrameworkMessageRaiser(FrameworkMessageRaiser raiser) noexcept
{
    return installedRaiser.exchange(raiser);
}

void raiseFrameworkMessage(char const* key)
{
    if (FrameworkMessageRaiser const raiser = installedRaiser.load()) {
        raiser(key);
    }
    throw FrameworkMessageException(key);
}

} // namespace qd::zero
