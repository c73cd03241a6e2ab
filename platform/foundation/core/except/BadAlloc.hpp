#pragma once
// The foundation library's allocation failure. A caller whose host
// allocation failed raises it as
//
//     throw foundation::core::except::bad_alloc();
//
// `bad_alloc()` returns the exception by value, so it is built straight into
// the storage the language runtime reserved for the thrown object. It is
// caught as `std::bad_alloc` (and `std::exception`); its Boost.Exception part,
// which may carry error information, is the member `internal`.

#include "foundation/core/except/Exception.hpp"
#include "foundation/core/except/IInternalException.hpp"

#include <boost/exception/exception.hpp>

#include <new>
#include <string>

namespace foundation::core::except {

// An internal failure that is also a standard exception of type
// std::bad_alloc; its text is the standard exception's. Leaves clone and
// rethrow to the concrete class.
template <>
class Exception<IInternalException, std::bad_alloc, void> : public IInternalException, public std::bad_alloc {
public:
    Exception() = default;
    Exception(Exception const&) = default;
    ~Exception() noexcept override;

    char const* what() const noexcept override;
    std::u16string ToUstringImpl() const override;
};

namespace detail {

class bad_alloc_impl : public std::bad_alloc {
public:
    class internal : public Exception<IInternalException, std::bad_alloc, void> {
    public:
        internal() = default;
        internal(internal const&) = default;
        ~internal() noexcept override;

        internal const* clone() const override;
        [[noreturn]] void rethrow() const override;
    };

    bad_alloc_impl() = default;
    // Copies share the error information of `internal` and its throw location.
    bad_alloc_impl(bad_alloc_impl const&) = default;
    ~bad_alloc_impl() noexcept override;

    // The text of `internal`.
    char const* what() const noexcept override;

    // Named like its class, so the class is spelled `class bad_alloc_impl::internal`
    // (or decltype) wherever this member is in scope.
    class internal internal;
};

} // namespace detail

// Builds the allocation-failure exception; see the top of this file.
boost::exception_detail::clone_impl<detail::bad_alloc_impl> bad_alloc();

} // namespace foundation::core::except
