#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <mutex>

#include "ZarnTextCodec.h"
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace zarn::cli {

std::filesystem::path PathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

#ifdef _WIN32

namespace {

// The errno a POSIX system gives for the same failure, so that messages read the same everywhere.
int ErrnoOfOpen(DWORD error, const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EISDIR;
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        default: return EIO;
    }
}

}  // namespace

int OpenInputFile(const std::string& path)
{
    const std::wstring wide = zarn::WidenUtf8(path);
    // Others may go on reading, writing or even deleting the file while it is read, as on POSIX systems.
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfOpen(GetLastError(), wide);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

void CloseInputFile(int fd)
{
    _close(fd);
}

long long ReadInput(int fd, void* buffer, std::size_t n)
{
    return _read(fd, buffer, static_cast<unsigned>(n < INT_MAX ? n : INT_MAX));
}

namespace {

// For a handle that cannot be opened again (the file's other users share too little): move the one file
// pointer there and back, one reader at a time, since the threads that read parts share it.
long long ReadInputAtBySeeking(int fd, void* buffer, std::size_t n, std::int64_t offset)
{
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> lock(oneAtATime);
    const long long here = _lseeki64(fd, 0, SEEK_CUR);
    if (here < 0 || _lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    const long long got = ReadInput(fd, buffer, n);
    const int error = errno;
    if (_lseeki64(fd, here, SEEK_SET) < 0)
        return -1;
    errno = error;
    return got;
}

}  // namespace

long long ReadInputAt(int fd, void* buffer, std::size_t n, std::int64_t offset)
{
    // Threads read parts of one file at once, and the sequential read goes on from the file pointer
    // afterwards: neither may move it. A read with an offset on the handle itself would (a handle opened
    // for synchronous reading moves its pointer past what it read), so each read goes through a handle of
    // its own on the same file, whose pointer nobody else uses.
    const HANDLE shared = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (shared == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    const HANDLE own = ReOpenFile(shared, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (own == INVALID_HANDLE_VALUE)
        return ReadInputAtBySeeking(fd, buffer, n, offset);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(n < INT_MAX ? n : INT_MAX);
    const BOOL read = ReadFile(own, buffer, want, &got, &at);
    const DWORD error = read ? ERROR_SUCCESS : GetLastError();
    CloseHandle(own);
    if (!read && error != ERROR_HANDLE_EOF) {
        errno = EIO;
        return -1;
    }
    return static_cast<long long>(got);
}


std::int64_t RegularFileOffset(int fd)
{
    // The hint for sequential reading went with CreateFileW; standard input redirected from a file
    // does without it.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK)
        return -1;
    return _lseeki64(fd, 0, SEEK_CUR);
}

bool SeekInput(int fd, std::int64_t offset)
{
    return _lseeki64(fd, offset, SEEK_SET) == offset;
}

std::int64_t RegularFileSize(int fd)
{
    LARGE_INTEGER size{};
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size))
        return -1;
    return size.QuadPart;
}

namespace {

// What tells one file from another: its identifier on its volume, and its times.
struct FileIdentity {
    FILE_ID_INFO id{};
    FILE_BASIC_INFO times{};
};

bool IdentityOf(int fd, FileIdentity& identity)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandleEx(handle, FileIdInfo, &identity.id, sizeof identity.id) &&
           GetFileInformationByHandleEx(handle, FileBasicInfo, &identity.times, sizeof identity.times);
}

}  // namespace

bool DescriptorIsOpen(int fd)
{
    // A standard stream the program was started without has no handle (-2).
    const intptr_t handle = _get_osfhandle(fd);
    return handle != -1 && handle != -2;
}

bool SameRegularFile(int a, int b)
{
    FileIdentity first;
    FileIdentity second;
    if (!IdentityOf(a, first) || !IdentityOf(b, second) ||
        std::memcmp(&first.id.FileId, &second.id.FileId, sizeof first.id.FileId) != 0)
        return false;
    if (first.id.VolumeSerialNumber != 0 && second.id.VolumeSerialNumber != 0)
        return first.id.VolumeSerialNumber == second.id.VolumeSerialNumber;
    // Wine gives a handle inherited from the host no volume: the same file then also has the same times.
    return first.times.CreationTime.QuadPart == second.times.CreationTime.QuadPart &&
           first.times.LastWriteTime.QuadPart == second.times.LastWriteTime.QuadPart &&
           first.times.ChangeTime.QuadPart == second.times.ChangeTime.QuadPart;
}

bool IsTerminal(int fd)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

bool WaitForInput(int fd, int milliseconds)
{
    // A pipe has no wait with a time limit on Windows: look at it now and then.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_PIPE)
        return true;
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) {
            // The end of the pipe (the writer closed it) is there to be read. A pipe that cannot be looked
            // into (Wine's pipes from the host) is taken as quiet: deciding on what came never stalls.
            return GetLastError() == ERROR_BROKEN_PIPE;
        }
        if (available > 0)
            return true;
        if (GetTickCount64() >= until)
            return false;
        Sleep(5);
    }
}

void UseBinaryStandardStreams()
{
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

#else

int OpenInputFile(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void CloseInputFile(int fd)
{
    close(fd);
}

long long ReadInput(int fd, void* buffer, std::size_t n)
{
    ssize_t got;
    do {
        got = read(fd, buffer, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

long long ReadInputAt(int fd, void* buffer, std::size_t n, std::int64_t offset)
{
    ssize_t got;
    do {
        got = pread(fd, buffer, n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

std::int64_t RegularFileOffset(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset >= 0)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return offset;
}

bool SeekInput(int fd, std::int64_t offset)
{
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) == offset;
}

std::int64_t RegularFileSize(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return info.st_size;
}

bool DescriptorIsOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

bool SameRegularFile(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISREG(first.st_mode) && S_ISREG(second.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsTerminal(int fd)
{
    return isatty(fd) == 1;
}

bool WaitForInput(int fd, int milliseconds)
{
    pollfd wait{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&wait, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready != 0;  // an error is for the read to report
}

void UseBinaryStandardStreams()
{}

#endif

std::size_t ReadMore(int fd, void* buffer, std::size_t n, bool& eof, int& readError)
{
    const long long got = ReadInput(fd, buffer, n);
    if (got > 0)
        return static_cast<std::size_t>(got);
    if (got < 0)
        readError = errno;
    eof = true;
    return 0;
}

}  // namespace zarn::cli
