// The reader's side of the stream (ZarnReaderFrames.h): frames gathered and written to the pipe the
// program reads in pieces of about 64 KiB, so that ten million rows cost few writes and a small plug-in
// one write (each write wakes the program). Flush() after each plug-in keeps the blame right: whatever
// the program has not received when the reader dies or falls silent belongs to the plug-in being read.
#pragma once

#include <string>
#include <string_view>

#include "ZarnReaderFrames.h"

namespace zarn::reader {

#ifdef _WIN32
using OutputHandle = void*;  // a HANDLE
#else
using OutputHandle = int;
#endif

// Takes the pipe to the program off standard output and points standard output at standard error, so
// what a plug-in prints can never mix into the stream. Returns the pipe.
OutputHandle TakeStreamOutput();

// Writes a whole frame to out with nothing but system calls: safe in a fault handler. False when the
// program no longer reads.
bool WriteFrame(OutputHandle out, Frame type, std::string_view payload) noexcept;

class TFrameWriter {
public:
    explicit TFrameWriter(OutputHandle out);

    // Adds this frame behind the rows added so far. A program that stopped reading ends the reader.
    void Send(Frame type, std::string_view payload = {});
    void AddRow(std::string_view key, std::string_view carrier);
    // Writes everything gathered.
    void Flush();

private:
    void CloseRows();

    OutputHandle FOut;
    std::string FPending;                        // whole frames, and at its end perhaps a Rows frame being filled
    std::size_t FRowsStart = std::string::npos;  // where that Rows frame starts
};

}  // namespace zarn::reader
