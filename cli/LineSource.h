// Inside LineProcessor: where the line loop takes its bytes from, shared by the line loop and the block
// runner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "LineProcessor.h"
#include "Utf16Reader.h"

namespace zarn::cli {

// Bytes past the end of the read buffer that may be read, never filled: a row copies a line with a
// fixed-size move that can reach past the last byte read.
inline constexpr std::size_t kReadSlack = 64;

// Where the line loop takes its bytes from: the read buffer, refilled from a file descriptor, or a block
// of whole lines in memory (at its end from the start).
struct LineProcessor::Source {
    unsigned char* buf = nullptr;
    std::size_t capacity = 0;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool eof = false;
    int readError = 0;
    int fd = -1;
    std::int64_t base = -1;  // file offset of buf[0], for a regular file
    bool seekable = false;
    bool terminal = false;  // a person types the input
    std::unique_ptr<Utf16Reader> utf16;  // set for an input that is UTF-16
    std::size_t minRoom = 1;             // the least room a fill needs

    // Whether a fill can add to the buffer without moving what is in it.
    bool RoomLeft() const { return capacity - end >= minRoom; }
};

}  // namespace zarn::cli
