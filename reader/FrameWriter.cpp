#include "FrameWriter.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zarn::reader {
namespace {

constexpr std::size_t kRowsFrameTarget = 64 * 1024;

bool WriteBytes(OutputHandle out, const char* data, std::size_t size) noexcept
{
    while (size > 0) {
#ifdef _WIN32
        DWORD written = 0;
        if (!WriteFile(out, data, static_cast<DWORD>(size), &written, nullptr))
            return false;
#else
        const ssize_t written = write(out, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
#endif
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

OutputHandle TakeStreamOutput()
{
#ifdef _WIN32
    const HANDLE pipe = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    return pipe;
#else
    const int pipe = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return pipe;
#endif
}

bool WriteFrame(OutputHandle out, Frame type, std::string_view payload) noexcept
{
    char header[kFrameHeaderSize];
    PutFrameHeader(header, type, static_cast<std::uint32_t>(payload.size()));
    return WriteBytes(out, header, sizeof header) && WriteBytes(out, payload.data(), payload.size());
}

TFrameWriter::TFrameWriter(OutputHandle out) : FOut(out)
{
    FRows.reserve(kRowsFrameTarget + 2 * 256 + kFrameHeaderSize);
    FRows.assign(kFrameHeaderSize, '\0');
}

void TFrameWriter::Send(Frame type, std::string_view payload)
{
    FlushRows();
    if (!WriteFrame(FOut, type, payload))
        std::_Exit(1);
}

void TFrameWriter::AddRow(std::string_view key, std::string_view carrier)
{
    AppendText(FRows, key);
    AppendText(FRows, carrier);
    if (FRows.size() >= kRowsFrameTarget)
        FlushRows();
}

void TFrameWriter::FlushRows()
{
    if (FRows.size() == kFrameHeaderSize)
        return;
    PutFrameHeader(FRows.data(), Frame::Rows, static_cast<std::uint32_t>(FRows.size() - kFrameHeaderSize));
    WriteAll(FRows.data(), FRows.size());
    FRows.resize(kFrameHeaderSize);
}

void TFrameWriter::WriteAll(const char* data, std::size_t size)
{
    if (!WriteBytes(FOut, data, size))
        std::_Exit(1);
}

}  // namespace zarn::reader
