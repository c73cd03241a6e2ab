#include "qd/zero/FrameworkMessage.hpp"

namespace qd::zero {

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

void raiseFrameworkMessage(char const* key)
{
    throw FrameworkMessageException(key);
}

} // namespace qd::zero
