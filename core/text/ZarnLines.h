// Where a line ends: the one rule of the window and the command-line tool, for typed, pasted and opened
// text alike. CR LF, LF and a lone CR each end a line (as the editor control does with any text it is
// given); the line end is not part of the line. The empty rest after a final line end is no line, so
// the empty text has no lines and a blank line inside a text is one.
//
// CR and LF are never the second byte of a code page 932 character nor part of a multi-byte UTF-8
// one, so the rule splits the bytes of either encoding the same as its characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ZarnLineScan.h"

namespace zarn {

inline constexpr bool IsLineEndByte(unsigned char c)
{
    return c == '\n' || c == '\r';
}

// Looks for the first CR or LF in [s, s + n) and, in the same pass, for bytes >= 0x80 before it.
// Returns true when one is found: length is then the line's length (its index), else n; nonAscii tells
// whether a byte >= 0x80 comes before it. A block at a time (ZarnLineScan.h): the first search stops at
// a line end or the first non-ASCII byte, and only a line that has one looks on for its end.
inline bool ScanToLineEnd(const unsigned char* s, std::size_t n, std::size_t& length, bool& nonAscii)
{
    length = FindLineEndOrNonAscii(s, n);
    nonAscii = length < n && s[length] >= 0x80;
    if (nonAscii) {
        length += FindLineEnd(s + length, n - length);
    }
    return length < n;
}

// The length of the line end at text[at] (a CR or an LF): 2 for CR LF, else 1.
inline std::size_t LineEndLength(std::string_view text, std::size_t at)
{
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Calls f(line) for every line of text, in order.
template <class F>
void ForEachLine(std::string_view text, F&& f)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t length = 0;
        bool nonAscii = false;
        const bool found = ScanToLineEnd(bytes + start, text.size() - start, length, nonAscii);
        f(text.substr(start, length));
        start += length + (found ? LineEndLength(text, start + length) : 0);
    }
}

// Makes every line end of a text one LF, in place, for an editor that keeps its lines apart by LF alone:
// CR LF and a lone CR become LF; everything else (U+2028 and U+2029 among it) stays. Unit is a code
// unit of the text (char16_t, wchar_t, QChar, char). Returns the new length, never more than n; nothing
// is written before the first CR.
template <class Unit>
std::size_t NormalizeLineEnds(Unit* text, std::size_t n)
{
    const Unit cr(u'\r');
    const Unit lf(u'\n');
    std::size_t out = 0;
    while (out < n && !(text[out] == cr)) {
        ++out;
    }
    for (std::size_t i = out; i < n; ++i) {
        if (text[i] == cr) {
            text[out++] = lf;
            if (i + 1 < n && text[i + 1] == lf) {
                ++i;
            }
        } else {
            text[out++] = text[i];
        }
    }
    return out;
}

// The number of lines ForEachLine gives.
inline std::size_t CountLines(std::string_view text)
{
    std::size_t count = 0;
    ForEachLine(text, [&count](std::string_view) { ++count; });
    return count;
}

}  // namespace zarn
