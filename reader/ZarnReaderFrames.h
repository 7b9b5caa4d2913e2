// The stream the plug-in reader (zarn_tel_reader) sends back to the program over a pipe.
//
// The reader opens the plug-ins named on its command line one after the other (the programs name one
// per reader, so that nothing a plug-in does can reach the stream or the process of another), makes the
// six calls and writes what they gave as frames: one type byte, the payload's length (4 bytes, little-endian), the
// payload. Texts travel as they came out of the plug-in's 256-byte buffer: the length byte, then that many
// bytes. The program checks every value itself, exactly as if it had made the calls, so the stream
// carries data, never decisions. For each plug-in in turn:
//
//   N why detail           the file is no plug-in: why is one NotAPluginReason byte, detail the
//                          system's words or the missing function's name; the next plug-in follows
//   H date count summary url statusSummary
//                          getDate() (the double's 8 bytes), getCount() (4 bytes), getSummary(),
//                          getURL(), and getSummary() again for the status line; with a count below 0
//                          or above kMaxPluginRows (which the program refuses) the next plug-in follows
//   R (key carrier)...     rows in index order, gettel() and getCareer() of each; as many frames as needed
//   E                      every row has been sent; the next plug-in follows
//   O                      the plug-in wrote past a 256-byte text buffer; nothing more follows
//   X                      the plug-in called exit: the reader ends with the status it gave
// A plug-in counts as read only when its reader then ends cleanly (exit status 0, nothing more sent): a
// fault it left behind, a thread that crashes a moment later, is still its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn::reader {

enum class Frame : unsigned char {
    NotAPlugin = 'N',
    Header = 'H',
    Rows = 'R',
    End = 'E',
    Overflow = 'O',
    Exited = 'X',
};

// Why a file the reader was given is no plug-in (the first byte of an N frame's payload).
enum class NotAPluginReason : char {
    NotALibrary = 'L',    // missing, unreadable, or not a library the system loads; then its words
    LacksFunction = 'F',  // a library without one of the six functions; then the first one missing
    Truncated = 'T',      // a library cut short (an unfinished copy), refused before it was loaded
};

constexpr std::size_t kFrameHeaderSize = 5;
// No frame is larger: the reader cuts rows into frames of about 64 KiB, and a longer length is a broken
// stream rather than a reason to allocate.
constexpr std::uint32_t kMaxFramePayload = 1u << 20;

// The file name of the reader program, found in the program's own folder only.
#ifdef _WIN32
inline constexpr wchar_t kProgramName[] = L"zarn_tel_reader.exe";
#else
inline constexpr char kProgramName[] = "zarn_tel_reader";
#endif

// Exit status of the reader when it could not even start its work (bad arguments, no memory).
constexpr int kReaderUsageExit = 64;

struct PluginHeader {
    double date = 0;
    std::int32_t count = 0;
    std::string summary;
    std::string url;
    std::string statusSummary;
};

// The 5 bytes in front of a payload of the given type and length.
void PutFrameHeader(char* out, Frame type, std::uint32_t length);
std::uint32_t FrameLength(const char* header);

// A text as it travels: its length byte, then its bytes (at most 255).
void AppendText(std::string& out, std::string_view text);
// Takes one text off the front of payload; false when the payload ends inside it.
bool TakeText(std::string_view& payload, std::string_view& text);

std::string EncodeHeader(const PluginHeader& header);
// False for a payload that is not exactly one header.
bool DecodeHeader(std::string_view payload, PluginHeader& header);

}  // namespace zarn::reader
