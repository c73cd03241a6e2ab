#pragma once
// An intrusive counted pointer. The pointee is counted through the free
// functions countedAddRef(T*) and countedRelease(T*), found by argument-dependent
// lookup, so that a handle can be declared and copied where T is incomplete.

#include <cstddef>
#include <utility>

namespace qd::zero {

template <class T>
class CountedPtr {
public:
    constexpr CountedPtr() noexcept = default;
    constexpr CountedPtr(std::nullptr_t) noexcept {}
    explicit CountedPtr(T* p) noexcept : m_p(p)
    {
        if (m_p) {
            countedAddRef(m_p);
        }
    }
    CountedPtr(CountedPtr const& other) noexcept : CountedPtr(other.m_p) {}
    CountedPtr(CountedPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    CountedPtr& operator=(CountedPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~CountedPtr()
    {
        if (m_p) {
            countedRelease(m_p);
        }
    }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    void reset() noexcept { CountedPtr().swap(*this); }
    void swap(CountedPtr& other) noexcept { std::swap(m_p, other.m_p); }

    friend bool operator==(CountedPtr const& a, CountedPtr const& b) noexcept { return a.m_p == b.m_p; }

private:
    T* m_p = nullptr;
};

} // namespace qd::zero
