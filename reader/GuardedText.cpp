/*
 * Places a text buffer directly before an inaccessible page and keeps a table of such pages. The
 * constructor maps the pages and enters the guard's address; the destructor withdraws it before
 * unmapping. IsGuardPage only loads atomics, so it can search the table from a fault handler
 * without taking a lock.
 */
#include "GuardedText.h"

#include <atomic>
#include <cstring>
#include <new>

#include "tel_abi.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zarn::reader {
namespace {

// The guard pages alive now, for the fault handler; the reader holds two buffers.
constexpr int kMaxGuards = 8;
// A null entry is a free slot.
std::atomic<const unsigned char*> gGuards[kMaxGuards];
std::atomic<std::size_t> gPageSize{0};

std::size_t PageSize()
{
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

unsigned char* MapGuardedPages(std::size_t pageSize)
{
#ifdef _WIN32
    void* pages = VirtualAlloc(nullptr, 2 * pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old = 0;
    if (pages == nullptr || !VirtualProtect(static_cast<char*>(pages) + pageSize, pageSize, PAGE_NOACCESS, &old))
        throw std::bad_alloc();
#else
    void* pages = mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED || mprotect(static_cast<char*>(pages) + pageSize, pageSize, PROT_NONE) != 0)
        throw std::bad_alloc();
#endif
    return static_cast<unsigned char*>(pages);
}

}  // namespace

TGuardedText::TGuardedText() : FPageSize(PageSize())
{
    FPages = MapGuardedPages(FPageSize);
    // With 4096-byte pages the 256-byte buffer covers offsets 3840 to 4095, and offset 4096 is
    // already the guard.
    FBuffer = FPages + FPageSize - TEL_SHORTTEXT_SIZE;
    // Stored before the address is entered, so whoever finds a guard also finds a nonzero page
    // size.
    gPageSize.store(FPageSize);
    for (auto& guard : gGuards) {
        // Reset for each slot, since a failed exchange overwrites it with the slot's value.
        const unsigned char* empty = nullptr;
        if (guard.compare_exchange_strong(empty, FPages + FPageSize))
            break;
    }
}

TGuardedText::~TGuardedText()
{
    for (auto& guard : gGuards) {
        const unsigned char* mine = FPages + FPageSize;
        if (guard.compare_exchange_strong(mine, nullptr))
            break;
    }
#ifdef _WIN32
    VirtualFree(FPages, 0, MEM_RELEASE);
#else
    munmap(FPages, 2 * FPageSize);
#endif
}

unsigned char* TGuardedText::Buffer()
{
    std::memset(FBuffer, 0, TEL_SHORTTEXT_SIZE);
    return FBuffer;
}

std::string_view TGuardedText::Text() const
{
    // The length byte is at most 255, so the text ends no later than the buffer's last byte.
    return std::string_view(reinterpret_cast<const char*>(FBuffer + 1), FBuffer[0]);
}

bool TGuardedText::IsGuardPage(const void* address) noexcept
{
    const auto* byte = static_cast<const unsigned char*>(address);
    const std::size_t pageSize = gPageSize.load();
    for (const auto& guard : gGuards) {
        const unsigned char* start = guard.load();
        // Without the null test, a fault at a low address such as 0x10 would match a free slot.
        if (start != nullptr && byte >= start && byte < start + pageSize)
            return true;
    }
    return false;
}

}  // namespace zarn::reader
