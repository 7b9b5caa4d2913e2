// Large blocks of memory that are filled at once (a million lines of text, their rows): asked for in
// large pages where the system gives them on request. Writing a fresh block makes the system map it
// page by page; with 4 KB pages a 40 MB block costs ten thousand page faults, which on a virtual
// machine take longer than the writing itself. A large page maps 2 MB at a time.
#pragma once

#include <cstddef>
#include <memory>

namespace zarn {

// Blocks smaller than this are left as they are (a large page would be mostly unused).
constexpr std::size_t kLargePageBlock = 4u << 20;

// Asks for large pages over the whole 2 MB steps inside [data, data + bytes). Only a hint, and only
// worth giving before the block is first written; does nothing where the system has no such request.
void AdviseLargePages(void* data, std::size_t bytes);

// An allocator whose large blocks are advised so: for containers that are reserved once, then filled.
template <class T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>& /*other*/) noexcept
    {}

    T* allocate(std::size_t n)
    {
        T* p = std::allocator<T>().allocate(n);
        if (n * sizeof(T) >= kLargePageBlock) {
            AdviseLargePages(p, n * sizeof(T));
        }
        return p;
    }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }

    template <class U>
    bool operator==(const LargePageAllocator<U>& /*other*/) const noexcept
    {
        return true;
    }
};

}  // namespace zarn
