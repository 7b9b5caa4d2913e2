// What the tool writes on standard error: its messages, and the progress line where one fits.
#pragma once

#include <cstdio>
#include <string_view>

namespace zarn::cli {

// Whether a progress line belongs on errFd: only when errFd is a terminal and outFd is not that same
// terminal, where the line would land between the rows.
bool ProgressFitsOn(int outFd, int errFd);

// Writes UTF-8 text meant for a person to stream (stdout or stderr). A Windows console gets it as
// UTF-16 through WriteConsoleW, which shows it whatever the console's code page (932 in a Japanese
// console); a file, a pipe and every other system get the UTF-8 bytes, the tool's own output encoding.
// false when it could not be written.
bool WriteText(std::FILE* stream, std::string_view utf8);

}  // namespace zarn::cli
