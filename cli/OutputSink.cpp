#include "OutputSink.h"

#include <unistd.h>

#include <cerrno>

namespace zarn::cli {

OutputError::OutputError(int code_) : zarn::EZarnError(std::strerror(code_)), code(code_)
{}

OutputSink::OutputSink(int fd, std::size_t capacity) : FFd(fd), FCapacity(capacity), FBuffer(new char[capacity])
{}

void OutputSink::Flush()
{
    const std::size_t length = FLength;
    FLength = 0;
    WriteAll(FBuffer.get(), length);
}

void OutputSink::AppendSlow(const char* data, std::size_t length)
{
    Flush();
    if (length >= FCapacity) {
        WriteAll(data, length);
    } else {
        std::memcpy(FBuffer.get(), data, length);
        FLength = length;
    }
}

void OutputSink::WriteAll(const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = write(FFd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw OutputError(errno);
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

}  // namespace zarn::cli
