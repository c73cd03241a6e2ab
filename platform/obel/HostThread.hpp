#pragma once
// The check of the host's one-thread contract (obel/OBXClass.hpp). Each entry
// point into the host's tables marks the calling thread as inside the host
// for the length of the call; calls the host makes back into a library, and
// the library's calls into the host from there, are the same thread going
// deeper. In a build with assertions (NDEBUG not defined) a second thread
// entering while another is inside raises HostEnteredConcurrently; without
// them the marks cost nothing.

#include <stdexcept>

namespace obel::detail {

#ifdef NDEBUG
inline constexpr bool hostThreadChecked = false;
#else
inline constexpr bool hostThreadChecked = true;
#endif

// Two threads inside the host at once: a caller broke the contract.
class HostEnteredConcurrently : public std::logic_error {
public:
    HostEnteredConcurrently();
};

// The calling thread goes in (raising when another thread is inside), and out again.
void enterHost();
void leaveHost() noexcept;

class HostEntry {
public:
    HostEntry()
    {
        if constexpr (hostThreadChecked) {
            enterHost();
        }
    }
    ~HostEntry()
    {
        if constexpr (hostThreadChecked) {
            leaveHost();
        }
    }
    HostEntry(HostEntry const&) = delete;
    HostEntry& operator=(HostEntry const&) = delete;
};

} // namespace obel::detail
