/*
 * Keeps appended bytes in order in one buffer and deals with it running full. With a descriptor,
 * the buffer is emptied through WriteAll, to the console if one is set, else with write; in memory
 * it is enlarged and keeps its contents.
 */
#include "OutputSink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zarn::cli {

OutputError::OutputError(int code_) : zarn::EZarnError(std::strerror(code_)), code(code_)
{}

OutputSink::OutputSink(int fd, std::size_t capacity) : FFd(fd), FCapacity(capacity), FBuffer(new char[capacity])
{}

OutputSink OutputSink::InMemory(std::size_t capacity)
{
    return OutputSink(kInMemory, capacity);
}

void OutputSink::Grow(std::size_t atLeast)
{
    // Doubling keeps repeated growth cheap; the sum wins for a large piece: capacity 100, length
    // 90 and 128 more give 218, not 200.
    const std::size_t capacity = std::max(2 * FCapacity, FLength + atLeast);
    std::unique_ptr<char[]> buffer(new char[capacity]);
    std::memcpy(buffer.get(), FBuffer.get(), FLength);
    FBuffer = std::move(buffer);
    FCapacity = capacity;
}

void OutputSink::Flush()
{
    if (FFd == kInMemory) {
        // Whoever flushes wants room: a row asks for at most kSmall bytes plus a few at a time.
        Grow(2 * kSmall);
        return;
    }
    const std::size_t length = FLength;
    // Reset before writing, so that after a throw a later flush does not send the same bytes
    // again.
    FLength = 0;
    WriteAll(FBuffer.get(), length);
}

void OutputSink::WriteThrough(const char* data, std::size_t length)
{
    if (FFd == kInMemory) {
        Append(data, length);
        return;
    }
    Flush();
    WriteAll(data, length);
}

void OutputSink::AppendSlow(const char* data, std::size_t length)
{
    if (FFd == kInMemory) {
        Grow(length);
        std::memcpy(FBuffer.get() + FLength, data, length);
        FLength += length;
        return;
    }
    Flush();
    // The buffer is empty by now, so a piece shorter than its capacity fits.
    if (length >= FCapacity) {
        WriteAll(data, length);
    } else {
        std::memcpy(FBuffer.get(), data, length);
        FLength = length;
    }
}

void OutputSink::WriteAll(const char* data, std::size_t length)
{
    if (FConsole) {
        if (!FConsole->Write(data, length))
            throw OutputError(EIO);
        return;
    }
    while (length > 0) {
        const ssize_t written = write(FFd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw OutputError(errno);
        }
        // write may take only part of the bytes; the loop continues with the rest.
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

}  // namespace zarn::cli
