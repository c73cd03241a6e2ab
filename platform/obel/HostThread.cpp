#include "obel/HostThread.hpp"

#include <atomic>
#include <thread>

namespace obel::detail {
namespace {

// The thread inside the host, or none; and how deep the calling thread is.
std::atomic<std::thread::id> inside{};
thread_local unsigned depth = 0;

} // namespace

HostEnteredConcurrently::HostEnteredConcurrently()
    : std::logic_error("the host was entered from a second thread while another was inside it; the host is "
                       "single-threaded and its callers take turns")
{
}

void enterHost()
{
    if (depth == 0) {
        std::thread::id none{};
        if (!inside.compare_exchange_strong(none, std::this_thread::get_id(), std::memory_order_acquire)) {
            throw HostEnteredConcurrently();
        }
    }
    ++depth;
}

void leaveHost() noexcept
{
    if (--depth == 0) {
        inside.store(std::thread::id{}, std::memory_order_release);
    }
}

} // namespace obel::detail
