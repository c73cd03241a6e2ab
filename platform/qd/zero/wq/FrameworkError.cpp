/*
 * Carries a message key with its arguments as an exception, leaving the text to the message base
 * class, which gets catalog, key and arguments through describeMessage.
 */
#include "qd/zero/wq/FrameworkError.hpp"

namespace qd::zero::wq {
namespace {
constexpr char const* catalog = "qd0:messages";
}

// The lookup reads the member, since the parameter has been moved from by then.
FrameworkError::FrameworkError(std::string key, std::vector<std::u16string> arguments)
    : m_key(std::move(key)), m_arguments(std::move(arguments))
{
    (void)get_error_id(catalog, m_key);
}

FrameworkError::~FrameworkError() noexcept = default;

// The copy is made with new, so whoever receives it has to delete it.
FrameworkError const* FrameworkError::clone() const
{
    return new FrameworkError(*this);
}

void FrameworkError::rethrow() const
{
    throw *this;
}

char const* FrameworkError::what() const noexcept
{
    return IException::what();
}

std::string FrameworkError::GetID() const
{
    return get_error_id(catalog, m_key);
}

foundation::core::except::MessageDescription FrameworkError::describeMessage() const
{
    return {catalog, m_key, m_arguments};
}

void raiseFrameworkError(char const* key, std::vector<std::u16string> arguments)
{
    throw FrameworkError(key, std::move(arguments));
}

} // namespace qd::zero::wq
