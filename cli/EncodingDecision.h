// How --input-encoding auto tells UTF-8 from code page 932: a file by all of its bytes from its first
// non-ASCII one (valid UTF-8 throughout, else code page 932), a pipe or a terminal by a window of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zarn::cli {

// How an input's bytes are read; Undecided until its first non-ASCII byte under auto.
enum class TextMode { Undecided, Utf8, Cp932 };

// How much of a pipe is looked at, from its first non-ASCII byte, to tell UTF-8 from code page 932: this
// much, or what came before the pipe stayed quiet for kPipeQuietMilliseconds, whichever is first. A
// terminal decides on the first line with a non-ASCII byte.
inline constexpr std::size_t kPipeDecisionWindow = 64 * 1024;
inline constexpr int kPipeQuietMilliseconds = 100;

// The whole file's decision from offset on; nothing when it cannot be read.
std::optional<TextMode> DecideFile(int fd, std::int64_t offset);

#ifdef ZARN_CLI_THREADS
// The same for [from, size), its parts read by that many threads at once.
std::optional<TextMode> DecideFileInParts(int fd, std::int64_t from, std::int64_t size, unsigned parts);
#endif

// The decision for an input at its first non-ASCII byte: the rest of the file from fileOffset when it is
// seekable and can be read, else the length bytes at window (atEnd: nothing follows them).
TextMode Decide(int fd, bool seekable, std::int64_t fileOffset, const unsigned char* window, std::size_t length,
                bool atEnd);

}  // namespace zarn::cli
