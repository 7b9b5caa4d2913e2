// The tool's file reading, the one place that differs between POSIX systems and Windows: opening a
// file by its UTF-8 name, reading from the current position or at an offset, standard streams as bytes.
// Descriptors are the C runtime's on both (on Windows over a handle of CreateFileW).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace zarn::cli {

// Opens the file named by the UTF-8 text path for reading; -1 with errno set when it cannot be opened
// (on Windows a folder is refused here with EISDIR; elsewhere reading it fails with the same code).
int OpenInputFile(const std::string& path);
void CloseInputFile(int fd);

// Reads up to n bytes from the current position: the count, 0 at the end, -1 with errno on failure.
long long ReadInput(int fd, void* buffer, std::size_t n);
// ReadInput for a reader that goes on to the end: the count read; at the end, or on a failure (its errno
// kept in readError), 0 with eof set.
std::size_t ReadMore(int fd, void* buffer, std::size_t n, bool& eof, int& readError);
// Reads up to n bytes at offset without moving the current position; the same results.
long long ReadInputAt(int fd, void* buffer, std::size_t n, std::int64_t offset);

// The current offset of a regular file, -1 for anything else (a pipe, a terminal). Also tells the
// system that the file is about to be read from start to end, where it takes such a hint afterwards.
std::int64_t RegularFileOffset(int fd);

// Moves the current position of a regular file to offset; false when it cannot.
bool SeekInput(int fd, std::int64_t offset);
// The size of a regular file, -1 for anything else.
std::int64_t RegularFileSize(int fd);

// Whether descriptor fd is open. The tool checks its standard output before anything else: with it
// closed, the first file opened would take its number and look like the output itself.
bool DescriptorIsOpen(int fd);

// Whether a and b are the same regular file (as `cat` tells that its output is one of its inputs).
bool SameRegularFile(int a, int b);

// Whether fd is a terminal (a console on Windows), where a person types the input.
bool IsTerminal(int fd);
// Waits up to milliseconds for fd to have input (or its end, or an error) to read: false when none came
// in that time. Anything that is not a pipe is taken to be ready at once.
bool WaitForInput(int fd, int milliseconds);

// Standard input and output carry bytes unchanged (on Windows: no CR added before LF, none taken away).
void UseBinaryStandardStreams();

// A path from UTF-8 text, whatever the system's own code page (std::filesystem::path of a char string
// uses the ANSI code page on Windows).
std::filesystem::path PathFromUtf8(const std::string& text);

}  // namespace zarn::cli
