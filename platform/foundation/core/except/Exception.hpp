#pragma once
// The foundation library's concrete exception template. `Payload` says what
// the exception carries and which interface it implements, `StdBase` is the
// standard exception it can also be caught as; the third argument is reserved
// and always void.
//
// The template has no general definition: each payload kind has its own
// specialisation. The foundation library specialises it for its internal
// failures (see BadAlloc.hpp); a client library that owns a message type
// specialises it for that message.

namespace foundation::core::except {

template <class Payload, class StdBase, class Reserved>
class Exception;

} // namespace foundation::core::except
