#include "Terminal.h"

#include <sys/stat.h>

#include <algorithm>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "ZarnText.h"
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

// Shows UTF-8 text on a console as UTF-16, in pieces the console takes.
bool WriteConsoleUtf8(HANDLE console, std::string_view utf8)
{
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
    return WriteConsoleUtf8(console, utf8);
}

std::unique_ptr<ConsoleText> ConsoleText::For(int fd, bool cp932)
{
    const HANDLE console = ConsoleOf(fd);
    return console == nullptr ? nullptr : std::unique_ptr<ConsoleText>(new ConsoleText(console, cp932));
}

bool ConsoleText::Write(const char* data, std::size_t n)
{
    FCarry.append(data, n);
    // All but the start of a character cut off at the end, which waits for the rest of its bytes.
    const std::size_t whole = zarn::WholeCharactersEnd(FCarry, FCarry.size(), FCp932);
    const std::string_view text = std::string_view(FCarry).substr(0, whole);
    const bool written = WriteConsoleUtf8(static_cast<HANDLE>(FConsole), FCp932 ? zarn::DecodeCp932(text) : text);
    FCarry.erase(0, whole);
    return written;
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

std::unique_ptr<ConsoleText> ConsoleText::For(int, bool)
{
    return nullptr;  // a terminal here takes the bytes of the output encoding as they are
}

bool ConsoleText::Write(const char*, std::size_t)
{
    return false;
}

#endif

ConsoleText::~ConsoleText() = default;

}  // namespace zarn::cli
