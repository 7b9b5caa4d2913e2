// Buffered writing to a file descriptor: rows go out in blocks of 128 KiB, not a write per row (small
// enough to stay in the cache while it is filled). Or, for rows made ahead of their turn, a buffer in
// memory that grows instead of being written out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "Terminal.h"
#include "ZarnError.h"

namespace zarn::cli {

// The output could not be written; code is the errno.
class OutputError : public zarn::EZarnError {
public:
    explicit OutputError(int code);
    int code;
};

class OutputSink {
public:
    static constexpr std::size_t kSmall = 64;  // pieces up to this size are copied inline

    explicit OutputSink(int fd, std::size_t capacity = std::size_t{1} << 17);
    // A sink in memory: what is appended stays in the buffer, which grows as needed (Flush only makes
    // room), until Bytes is taken and Clear starts over.
    static OutputSink InMemory(std::size_t capacity);
    OutputSink(OutputSink&&) = default;
    OutputSink& operator=(OutputSink&&) = default;
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    void Append(const char* data, std::size_t length)
    {
        if (length <= FCapacity - FLength) {
            char* out = FBuffer.get() + FLength;
            if (length <= kSmall) {
                CopySmall(out, data, length);
            } else {
                std::memcpy(out, data, length);
            }
            FLength += length;
        } else {
            AppendSlow(data, length);
        }
    }
    void Put(char c)
    {
        if (FLength == FCapacity)
            Flush();
        FBuffer[FLength++] = c;
    }
    // Room for at least n (<= the capacity) bytes written directly, then Commit how many were used.
    char* Reserve(std::size_t n)
    {
        if (FCapacity - FLength < n)
            Flush();
        return FBuffer.get() + FLength;
    }
    void Commit(std::size_t n) { FLength += n; }
    // For writing many small pieces in a row without a call per piece: where the next byte goes and the
    // end of the room, then SetCursor to what was written (or Flush, which starts over at an empty buffer).
    char* Cursor() { return FBuffer.get() + FLength; }
    const char* Limit() const { return FBuffer.get() + FCapacity; }
    void SetCursor(const char* at) { FLength = static_cast<std::size_t>(at - FBuffer.get()); }

    // Writes out everything buffered; throws OutputError. In memory: grows the buffer instead.
    void Flush();
    // Writes out everything buffered, then data as it stands (no copy into the buffer): for large pieces
    // made elsewhere. In memory: appends.
    void WriteThrough(const char* data, std::size_t length);

    // Shows what is written on a console instead of writing its bytes (null: bytes, as usual).
    void ShowOnConsole(std::unique_ptr<ConsoleText> console) { FConsole = std::move(console); }

    // In memory: what was appended so far, and starting over.
    std::string_view Bytes() const { return {FBuffer.get(), FLength}; }
    void Clear() { FLength = 0; }

    // Most rows are a few short pieces (a carrier, a tab, a number, a newline; eleven full-width digits
    // are 33 bytes of UTF-8): fixed-size copies, overlapping where needed, stay inline instead of a
    // library call per piece. Reads and writes exactly [data, data + n) and [out, out + n).
    static void Copy16(char* out, const char* data)
    {
        std::uint64_t a, b;
        std::memcpy(&a, data, 8);
        std::memcpy(&b, data + 8, 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + 8, &b, 8);
    }
    static void CopySmall(char* out, const char* data, std::size_t n)
    {
        if (n >= 16) {
            for (std::size_t i = 0; i + 16 < n; i += 16)
                Copy16(out + i, data + i);
            Copy16(out + n - 16, data + n - 16);
        } else if (n >= 8) {
            std::uint64_t head, tail;
            std::memcpy(&head, data, 8);
            std::memcpy(&tail, data + n - 8, 8);
            std::memcpy(out, &head, 8);
            std::memcpy(out + n - 8, &tail, 8);
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, data, 4);
            std::memcpy(&tail, data + n - 4, 4);
            std::memcpy(out, &head, 4);
            std::memcpy(out + n - 4, &tail, 4);
        } else if (n > 0) {
            out[0] = data[0];
            out[n / 2] = data[n / 2];
            out[n - 1] = data[n - 1];
        }
    }

private:
    void AppendSlow(const char* data, std::size_t length);
    void WriteAll(const char* data, std::size_t length);
    void Grow(std::size_t atLeast);

    static constexpr int kInMemory = -1;
    int FFd;
    std::size_t FCapacity;
    std::size_t FLength = 0;
    std::unique_ptr<char[]> FBuffer;
    std::unique_ptr<ConsoleText> FConsole;
};

}  // namespace zarn::cli
