// A 256-byte ShortText buffer for one plug-in call, with a page the process may not touch right behind
// its last byte: a plug-in that writes even one byte past the buffer faults at once instead of
// overwriting what lies behind it, and IsGuardPage tells the fault handler that this was the cause.
#pragma once

#include <cstddef>
#include <string_view>

namespace zarn::reader {

class TGuardedText {
public:
    TGuardedText();  // throws std::bad_alloc when the pages cannot be had
    ~TGuardedText();
    TGuardedText(const TGuardedText&) = delete;
    TGuardedText& operator=(const TGuardedText&) = delete;

    // The buffer, cleared whole: a plug-in that sets a length but writes fewer bytes yields NULs there,
    // never what an earlier call left, and one that writes nothing yields the empty text.
    unsigned char* Buffer();
    // The text the last call wrote: the length byte's count of bytes behind it (never past the buffer).
    std::string_view Text() const;

    // Whether address lies in the guard page of any buffer alive now. Safe in a signal handler.
    static bool IsGuardPage(const void* address) noexcept;

private:
    unsigned char* FPages = nullptr;  // two pages: the buffer ends where the second, inaccessible one starts
    unsigned char* FBuffer = nullptr;
    std::size_t FPageSize = 0;
};

}  // namespace zarn::reader
