/*
 * Gathers the reader's frames in one string and writes them to the pipe in large pieces.
 * Consecutive rows share one Rows frame, whose header is filled in only when another frame or a
 * write closes it. A ticker thread merely raises a flag; the thread that adds rows and frames does
 * the writing. WriteFrame bypasses the gathered string and writes straight to the pipe.
 */
#include "FrameWriter.h"

#include <algorithm>
#include <cstdint>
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

constexpr std::size_t kFlushTarget = 64 * 1024;

bool WriteBytes(OutputHandle out, const char* data, std::size_t size) noexcept
{
    // One call may take only part of the data, so the rest is offered again; empty data succeeds
    // without a call.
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

#ifndef _WIN32
namespace {

void CloseDescriptorsFrom(int first)
{
    if (close_range(static_cast<unsigned>(first), ~0U, 0) == 0)
        return;
    // A kernel older than close_range: every descriptor the process may have.
    const long most = sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd < (most > 0 ? std::min(most, 65536L) : 1024L); ++fd)
        close(static_cast<int>(fd));
}

}  // namespace
#endif

OutputHandle TakeStreamOutput(unsigned long long framesHandle)
{
#ifdef _WIN32
    const auto pipe = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(framesHandle));
    // Not passed on to whatever a plug-in starts.
    SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);
    return pipe;
#else
    (void)framesHandle;
    // Whatever else the program's own parent left open (a test runner's logs, other programs' pipes) is
    // closed first: a plug-in that writes into every descriptor reaches only the reader's own, and never
    // blocks on a pipe nobody reads.
    CloseDescriptorsFrom(3);
    // The copy must come before dup2, which takes descriptor 1 away from the pipe. It closes on
    // exec, so a program that a plug-in starts does not inherit it.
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
    FPending.reserve(kFlushTarget + 2 * 256 + 2 * kFrameHeaderSize);
    // The thread touches only the two atomics, never FPending, so the string needs no lock and
    // relaxed order is enough.
    FTicker = std::thread([this] {
        while (!FStopping.load(std::memory_order_relaxed)) {
            std::this_thread::sleep_for(kFlushTick);
            FFlushDue.store(true, std::memory_order_relaxed);
        }
    });
}

TFrameWriter::~TFrameWriter()
{
    FStopping = true;
    FTicker.join();
}

void TFrameWriter::FlushWhenDue()
{
    if (FPending.size() >= kFlushTarget || FFlushDue.load(std::memory_order_relaxed))
        Flush();
}

void TFrameWriter::Send(Frame type, std::string_view payload)
{
    // An open Rows frame's length is counted to the end of FPending, so it must be closed before
    // another header goes behind it.
    CloseRows();
    char header[kFrameHeaderSize];
    PutFrameHeader(header, type, static_cast<std::uint32_t>(payload.size()));
    FPending.append(header, sizeof header).append(payload);
    FlushWhenDue();
}

void TFrameWriter::AddRow(std::string_view key, std::string_view carrier)
{
    if (FRowsStart == std::string::npos) {
        FRowsStart = FPending.size();
        FPending.append(kFrameHeaderSize, '\0');
    }
    AppendText(FPending, key);
    AppendText(FPending, carrier);
    FlushWhenDue();
}

void TFrameWriter::CloseRows()
{
    if (FRowsStart == std::string::npos)
        return;
    PutFrameHeader(FPending.data() + FRowsStart, Frame::Rows,
                   static_cast<std::uint32_t>(FPending.size() - FRowsStart - kFrameHeaderSize));
    FRowsStart = std::string::npos;
}

void TFrameWriter::Flush()
{
    // Cleared before the write, so a tick that falls during a slow write still counts for the next
    // row.
    FFlushDue.store(false, std::memory_order_relaxed);
    CloseRows();
    // _Exit skips the exit handlers, so OnPluginExit does not report this as a plug-in's call to
    // exit.
    if (!WriteBytes(FOut, FPending.data(), FPending.size()))
        std::_Exit(1);
    FPending.clear();
}

}  // namespace zarn::reader
