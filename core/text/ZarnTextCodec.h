// Conversion between the system's code page 932 (Windows-31J) bytes and UTF-8, at the edges only:
// editor text, list display, clipboard, files. Built on iconv's "CP932", which maps the NEC and IBM
// extensions and the full-width minus/wave dash the way Windows does; on Windows the code-page API itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// UTF-8 text from code page 932 bytes. Bytes that form no character become U+FFFD, one per byte, and
// decoding goes on after them, so nothing that follows is lost.
std::string DecodeCp932(std::string_view cp932);

struct Cp932Encoding {
    std::string bytes;                 // the code page 932 text; '?' stands for each unmappable character
    std::vector<char32_t> unmappable;  // every character that has no code page 932 form, in order
    bool lossless() const { return unmappable.empty(); }
};

// Code page 932 bytes from UTF-8 text. Characters without a code page 932 form (and invalid UTF-8
// bytes, reported as U+FFFD) are listed, so a caller can refuse to lose them.
Cp932Encoding EncodeCp932(std::string_view utf8);

// Code page 932 bytes for text that is known to map, such as the program's own fixed texts.
// Unmappable characters become '?'.
std::string ToCp932(std::string_view utf8);

bool IsValidUtf8(std::string_view bytes);

#ifdef _WIN32
// File names and control texts on Windows: UTF-8 to the system's UTF-16 and back.
std::wstring WidenUtf8(std::string_view utf8);
std::string NarrowToUtf8(std::wstring_view wide);
#endif

// Opens this thread's converters now rather than at the first conversion that needs them, so a later
// conversion needs no new resources: the plug-in loader calls it before it reads, because the message
// for a load that ran out of memory must still be convertible. Throws when a converter is missing.
void PrepareCodec();

// The byte-order mark a text starts with.
enum class TextMark { None, Utf8, Utf16LE, Utf16BE };
TextMark FindTextMark(std::string_view start);
std::size_t TextMarkLength(TextMark mark);

// Appends the UTF-8 form of UTF-16 text (without its mark) to out and returns how many bytes of in
// were used. An unpaired surrogate becomes U+FFFD. Unless final, a cut-off last unit or a high
// surrogate that may yet be paired is left unused for the next call; when final, it becomes U+FFFD.
std::size_t AppendUtf16AsUtf8(std::string_view in, bool bigEndian, bool final, std::string& out);

// The byte order of UTF-16 text that carries no byte-order mark, told by its zero bytes: a list of
// numbers and Latin letters in UTF-16 has a zero in the high byte of most units and almost never in the
// low one, which UTF-8 and code page 932 text (where a zero byte is no character) never show. None when
// the bytes are of odd length or do not show that pattern (at least a quarter of the units with a zero
// high byte, at most one in eight of those with a zero low byte). Give it the whole text or its start.
TextMark FindUnmarkedUtf16(std::string_view bytes);
// How much of the start of a file without a mark tells UTF-16 from other text, in every front end: a
// file of odd length (a stray byte at its end) is told by the same start as one of even length.
inline constexpr std::size_t kUnmarkedUtf16Sample = 4096;

// Text of a file or stream whose encoding is not declared, as UTF-8: UTF-16 when it starts with a
// UTF-16 byte-order mark (either byte order) or shows the zero bytes of UTF-16 without one
// (FindUnmarkedUtf16 on its first kUnmarkedUtf16Sample bytes); else UTF-8 when its bytes after a UTF-8 mark (which is
// dropped) are valid UTF-8; else code page 932 (a UTF-8 mark still dropped).
std::string DecodeUnknownText(std::string_view bytes);

}  // namespace zarn
