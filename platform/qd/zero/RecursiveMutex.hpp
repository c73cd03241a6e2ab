#pragma once

#include <atomic>
#include <mutex>

namespace qd::zero {

// A recursive mutex that tells how deeply it is held, so that tests can check
// that every path out of a locked region let it go.
class RecursiveMutex {
public:
    void lock()
    {
        m_mutex.lock();
        m_depth.fetch_add(1, std::memory_order_relaxed);
    }
    bool try_lock()
    {
        if (!m_mutex.try_lock()) {
            return false;
        }
        m_depth.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    void unlock()
    {
        m_depth.fetch_sub(1, std::memory_order_relaxed);
        m_mutex.unlock();
    }

    // How many times the mutex is held at this moment, by whichever thread holds it.
    int depth() const noexcept { return m_depth.load(std::memory_order_relaxed); }

private:
    std::recursive_mutex m_mutex;
    std::atomic<int> m_depth{0};
};

} // namespace qd::zero
