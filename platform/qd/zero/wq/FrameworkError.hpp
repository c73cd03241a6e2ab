#pragma once
// Failures the scripting layer raises: a framework message ("qd0:messages")
// with its arguments, such as the type name of a value that would not convert.

#include "foundation/core/except/IMsgIDException.hpp"

#include <exception>
#include <string>
#include <vector>

namespace qd::zero::wq {

class FrameworkError : public foundation::core::except::IMsgIDException, public std::exception {
public:
    FrameworkError(std::string key, std::vector<std::u16string> arguments);
    FrameworkError(FrameworkError const&) = default;
    ~FrameworkError() noexcept override;

    FrameworkError const* clone() const override;
    [[noreturn]] void rethrow() const override;
    char const* what() const noexcept override;
    std::string GetID() const override;

    std::string const& key() const noexcept { return m_key; }
    std::vector<std::u16string> const& arguments() const noexcept { return m_arguments; }

protected:
    foundation::core::except::MessageDescription describeMessage() const override;

private:
    std::string m_key;
    std::vector<std::u16string> m_arguments;
};

[[noreturn]] void raiseFrameworkError(char const* key, std::vector<std::u16string> arguments = {});

} // namespace qd::zero::wq
