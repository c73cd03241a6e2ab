/*
 * Implements an allocation failure that carries two texts and can be copied and thrown again
 * through its internal part. The outer object takes its message from the member internal, which in
 * turn gets it from IException.
 */
#include "foundation/core/except/BadAlloc.hpp"

namespace foundation::core::except {

Exception<IInternalException, std::bad_alloc, void>::~Exception() noexcept = default;

char const* Exception<IInternalException, std::bad_alloc, void>::what() const noexcept
{
    return IException::what();
}

std::u16string Exception<IInternalException, std::bad_alloc, void>::ToUstringImpl() const
{
    // Qualified because a plain what() would call this class's override instead of the standard
    // text.
    return convert_str(std::string(std::bad_alloc::what()));
}

namespace detail {

// The class's own scope names it: `bad_alloc_impl::internal` alone would be the member.
using BadAllocInternal = class bad_alloc_impl::internal;
BadAllocInternal::~internal() noexcept = default;

class bad_alloc_impl::internal const* bad_alloc_impl::internal::clone() const
{
    // The copy is allocated with new, and the caller owns it.
    return new internal(*this);
}

void bad_alloc_impl::internal::rethrow() const
{
    // Throws a copy typed as internal, so a handler for std::bad_alloc matches but one for
    // bad_alloc_impl does not.
    throw *this;
}

bad_alloc_impl::~bad_alloc_impl() noexcept = default;

char const* bad_alloc_impl::what() const noexcept
{
    return internal.what();
}

} // namespace detail

boost::exception_detail::clone_impl<detail::bad_alloc_impl> bad_alloc()
{
    return boost::exception_detail::clone_impl<detail::bad_alloc_impl>(detail::bad_alloc_impl());
}

} // namespace foundation::core::except
