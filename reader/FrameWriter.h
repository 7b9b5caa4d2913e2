// The reader's side of the stream (ZarnReaderFrames.h): frames gathered and written to the pipe the
// program reads in pieces of about 64 KiB, so that ten million rows cost few writes and a small plug-in
// one write (each write wakes the program). What has waited for a tick (kFlushTick) goes out with the
// next row whatever its size, so the program's silence limit measures the plug-in's silence: a plug-in
// that takes two seconds a row is slow, not hung. Flush() after each plug-in keeps the blame right:
// whatever the program has not received when the reader dies or falls silent belongs to that plug-in.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "ZarnReaderFrames.h"

namespace zarn::reader {

#ifdef _WIN32
using OutputHandle = void*;  // a HANDLE
#else
using OutputHandle = int;
#endif

// How long gathered rows may wait for more before they are written.
constexpr std::chrono::milliseconds kFlushTick{50};

// POSIX: takes the pipe to the program off standard output and points standard output at standard
// error, so what a plug-in prints can never mix into the stream. Windows: the program hands the pipe
// over as a handle of its own (framesHandle, from the command line), standard output is the NUL device
// from the start, so the C runtime's stdout never was the pipe. Returns the pipe.
OutputHandle TakeStreamOutput(unsigned long long framesHandle);

// Writes a whole frame to out with nothing but system calls: safe in a fault handler. False when the
// program no longer reads.
bool WriteFrame(OutputHandle out, Frame type, std::string_view payload) noexcept;

class TFrameWriter {
public:
    explicit TFrameWriter(OutputHandle out);
    ~TFrameWriter();
    TFrameWriter(const TFrameWriter&) = delete;
    TFrameWriter& operator=(const TFrameWriter&) = delete;

    // Adds this frame behind the rows added so far. A program that stopped reading ends the reader.
    void Send(Frame type, std::string_view payload = {});
    void AddRow(std::string_view key, std::string_view carrier);
    // Writes everything gathered.
    void Flush();

private:
    void CloseRows();
    void FlushWhenDue();

    OutputHandle FOut;
    std::string FPending;                        // whole frames, and at its end perhaps a Rows frame being filled
    std::size_t FRowsStart = std::string::npos;  // where that Rows frame starts
    // Set by the ticker every kFlushTick, cleared by each write: reading a flag per row costs nothing,
    // reading a clock per row (a system call under Wine) would cost seconds on ten million rows.
    std::atomic<bool> FFlushDue{false};
    std::atomic<bool> FStopping{false};
    std::thread FTicker;
};

}  // namespace zarn::reader
