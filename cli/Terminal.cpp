#include "Terminal.h"

#include <sys/stat.h>

#include <algorithm>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "ZarnTextCodec.h"
#else
#include <unistd.h>
#endif

namespace zarn::cli {

#ifdef _WIN32

namespace {

// The console behind a descriptor, or null when it is a file, a pipe or the NUL device (which the C
// runtime's isatty also takes for a terminal).
HANDLE ConsoleOf(int fd)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

bool ProgressFitsOn(int outFd, int errFd)
{
    const HANDLE err = ConsoleOf(errFd);
    if (err == nullptr || ConsoleOf(outFd) != nullptr)
        return false;
    // The progress line is cleared with an escape sequence: only where the console understands it.
    DWORD mode = 0;
    return GetConsoleMode(err, &mode) &&
           SetConsoleMode(err, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool WriteText(std::FILE* stream, std::string_view utf8)
{
    const HANDLE console = ConsoleOf(_fileno(stream));
    if (console == nullptr)
        return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    std::fflush(stream);
    const std::wstring wide = zarn::WidenUtf8(utf8);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
        if (!WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

#else

bool ProgressFitsOn(int outFd, int errFd)
{
    if (isatty(errFd) != 1)
        return false;
    struct stat out {};
    struct stat err {};
    if (fstat(outFd, &out) != 0 || fstat(errFd, &err) != 0)
        return false;
    return out.st_dev != err.st_dev || out.st_ino != err.st_ino;
}

bool WriteText(std::FILE* stream, std::string_view utf8)
{
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

#endif

}  // namespace zarn::cli
