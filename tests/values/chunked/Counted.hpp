#pragma once
// A value for the chunked containers' tests that counts its live instances
// and the copies made of it, and whose copies can be made to fail.

#include <stdexcept>

namespace kor::test {

// Counts its live instances and the copies made of it; moves never fail. A
// copy fails when `failCopyAt` reaches zero, so that a failure can be placed
// part-way through an edit. Destroying an instance twice is counted too.
struct Counted {
    static inline int live = 0;
    static inline int copies = 0;
    static inline int failCopyAt = -1;
    static inline int destroyedTwice = 0;
    static constexpr int aliveMark = 0x600d;

    explicit Counted(int v) : value(v) { ++live; }
    Counted(Counted const& other) : value(other.value)
    {
        if (failCopyAt >= 0 && failCopyAt-- == 0) {
            throw std::runtime_error("copy failed");
        }
        ++copies;
        ++live;
    }
    Counted(Counted&& other) noexcept : value(other.value) { ++live; }
    Counted& operator=(Counted const& other)
    {
        Counted copy(other);
        value = copy.value;
        return *this;
    }
    Counted& operator=(Counted&& other) noexcept
    {
        value = other.value;
        return *this;
    }
    ~Counted()
    {
        if (mark != aliveMark) {
            ++destroyedTwice;
        }
        mark = 0;
        --live;
    }

    // Ordered by value, so that it serves as a key too.
    friend bool operator<(Counted const& a, Counted const& b) noexcept { return a.value < b.value; }

    int value;
    int mark = aliveMark;
};

} // namespace kor::test
