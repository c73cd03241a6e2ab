#pragma once
// The host's legacy error path: reports a user error the way the host's old
// array interface did. Whether it returns or leaves by an exception of its
// own is the host's business, so callers must throw themselves when it returns.
//
// This stand-in leaves by `matrix::HostError`, carrying the message's
// catalog, key and arguments when the error is a catalogued message, and its
// text alone otherwise. A test can make it return instead, and can read what
// it was called with (matrix/testing/LegacyErrorHook.hpp).

#include "foundation/core/except/IUserException.hpp"

namespace matrix::detail {

void do_legacy_yx_error(foundation::core::except::IUserException const& error);

} // namespace matrix::detail
