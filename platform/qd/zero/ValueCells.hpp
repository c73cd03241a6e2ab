#pragma once
// Memory for the payload cells of Values. Every reflective read, builder
// input and old value makes a cell and frees it again soon after, mostly on
// the same thread; small cells therefore come from a short per-thread list
// of free blocks instead of the general heap. A cell may be freed on another
// thread than the one that made it: blocks of one size are interchangeable.
//
//     double* cell = cells::make<double>(4.0);
//     cells::destroy(cell);
//
// A cell made here must be destroyed here (the deleters and cloners of
// Value's helpers keep to this); code that makes its own cells with `new`
// pairs them with its own deleter, as before.

#include <cstddef>
#include <new>
#include <utility>

namespace qd::zero::cells {

namespace detail {

// The sizes of the blocks a thread keeps: they cover every cell of the value
// helpers (numbers and handles, text, lists and sets); a larger cell comes
// from the heap.
inline constexpr std::size_t blockSizes[] = {16, 32, 64};
inline constexpr unsigned sizeClasses = sizeof(blockSizes) / sizeof(blockSizes[0]);

// The smallest block for `size` bytes, or -1 for none. A constant for a
// cell of a known type, so that making one picks its block at compile time.
constexpr int sizeClassOf(std::size_t size) noexcept
{
    for (unsigned i = 0; i < sizeClasses; ++i) {
        if (size <= blockSizes[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void* allocateBlock(unsigned sizeClass);
void releaseBlock(void* block, unsigned sizeClass) noexcept;

} // namespace detail

// Memory for a cell of `size` bytes, aligned for any fundamental type;
// std::bad_alloc when there is none.
inline void* allocate(std::size_t size)
{
    int const sizeClass = detail::sizeClassOf(size);
    return sizeClass < 0 ? ::operator new(size) : detail::allocateBlock(static_cast<unsigned>(sizeClass));
}

// Gives back memory from `allocate` with the same `size`; null is ignored.
inline void release(void* memory, std::size_t size) noexcept
{
    if (!memory) {
        return;
    }
    int const sizeClass = detail::sizeClassOf(size);
    if (sizeClass < 0) {
        ::operator delete(memory);
    } else {
        detail::releaseBlock(memory, static_cast<unsigned>(sizeClass));
    }
}

template <class T, class... Args>
T* make(Args&&... args)
{
    static_assert(alignof(T) <= alignof(std::max_align_t), "cells are aligned for fundamental types only");
    void* const memory = allocate(sizeof(T));
    try {
        return ::new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        release(memory, sizeof(T));
        throw;
    }
}

// Destroys a cell made by `make`; null is ignored.
template <class T>
void destroy(T* cell) noexcept
{
    if (cell) {
        cell->~T();
        release(cell, sizeof(T));
    }
}

} // namespace qd::zero::cells
