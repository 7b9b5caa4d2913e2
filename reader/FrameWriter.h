// The reader's side of the stream (ZarnReaderFrames.h): frames written whole to the pipe the program
// reads, rows gathered into frames of about 64 KiB so that ten million of them cost few writes.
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

    // Sends the rows gathered so far, then this frame. A program that stopped reading ends the reader.
    void Send(Frame type, std::string_view payload = {});
    void AddRow(std::string_view key, std::string_view carrier);

private:
    void FlushRows();
    void WriteAll(const char* data, std::size_t size);

    OutputHandle FOut;
    std::string FRows;  // a Rows frame being filled: its 5 header bytes, then the rows
};

}  // namespace zarn::reader
