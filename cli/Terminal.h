// What the tool writes on standard error: its messages, and the progress line where one fits.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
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

// The rows for a Windows console: the output encoding's bytes shown as text through WriteConsoleW,
// whatever the console's code page, as WriteText does for messages. Files and pipes get the bytes.
class ConsoleText {
public:
    // For fd when it is a Windows console, the bytes being code page 932 (else UTF-8); null otherwise
    // (a file, a pipe, and always on other systems).
    static std::unique_ptr<ConsoleText> For(int fd, bool cp932);
    ~ConsoleText();

    // Shows n bytes; a character cut off at their end waits for the next call. false when the console
    // refused the text.
    bool Write(const char* data, std::size_t n);

private:
    ConsoleText(void* console, bool cp932) : FConsole(console), FCp932(cp932) {}

    void* const FConsole;  // the console's handle
    const bool FCp932;
    std::string FCarry;  // the start of a character cut off at the end of the last bytes
};

}  // namespace zarn::cli
