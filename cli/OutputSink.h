// Buffered writing to a file descriptor: rows go out in blocks of a mebibyte, not a write per row.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace zarn::cli {

// The output could not be written; code is the errno.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(int code);
    int code;
};

class OutputSink {
public:
    explicit OutputSink(int fd, std::size_t capacity = std::size_t{1} << 20);
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    void Append(const char* data, std::size_t length) {
        if (length <= FCapacity - FLength) {
            std::memcpy(FBuffer.get() + FLength, data, length);
            FLength += length;
        } else {
            AppendSlow(data, length);
        }
    }
    void Put(char c) {
        if (FLength == FCapacity) Flush();
        FBuffer[FLength++] = c;
    }
    // Room for at least n (<= 16) bytes written directly, then Commit how many were used.
    char* Reserve(std::size_t n) {
        if (FCapacity - FLength < n) Flush();
        return FBuffer.get() + FLength;
    }
    void Commit(std::size_t n) { FLength += n; }

    // Writes out everything buffered; throws OutputError.
    void Flush();

private:
    void AppendSlow(const char* data, std::size_t length);
    void WriteAll(const char* data, std::size_t length);

    int FFd;
    std::size_t FCapacity;
    std::size_t FLength = 0;
    std::unique_ptr<char[]> FBuffer;
};

}  // namespace zarn::cli
