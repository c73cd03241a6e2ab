#pragma once
// Root of the foundation library's exceptions. Every foundation exception is
// a Boost.Exception (so that error information can travel with it) and can be
// cloned and rethrown through `boost::exception_detail::clone_base`, which
// lets it be carried across threads and module boundaries.

#include <boost/exception/exception.hpp>

#include <string>

namespace foundation::core::except {

class IException : public virtual boost::exception_detail::clone_base, public virtual boost::exception {
public:
    ~IException() noexcept override;

    // The text of `ToUstringImpl` in UTF-8. The text is built on first use and
    // kept with the object, so the pointer stays valid as long as the object
    // (like any exception object, one thread reads it at a time); should
    // building it fail, a fixed text is answered instead.
    virtual char const* what() const noexcept;

    // Bring text of either width to the library's UTF-16 text: UTF-16 stays
    // as it is, narrow text is read as UTF-8.
    virtual std::u16string convert_str(std::u16string const& text) const;
    virtual std::u16string convert_str(std::string const& text) const;

    // The exception's text in UTF-16.
    virtual std::u16string ToUstringImpl() const = 0;

protected:
    IException() = default;
    IException(IException const&) = default;
    IException& operator=(IException const&) = default;

private:
    mutable std::string whatText_;
};

} // namespace foundation::core::except
