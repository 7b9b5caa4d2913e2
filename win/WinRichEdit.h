// Reading and writing a rich edit's text: the whole of it, a range, the selection, lines. Word wrap is
// off in the window's rich edits, so a line is a paragraph, and each paragraph end is one '\r'.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ZarnLineChange.h"

namespace zarn::win {

// The rich edit's whole text as UTF-16.
std::wstring WindowText(HWND richEdit);
// The rich edit's text in characters, each paragraph end one '\r'.
std::size_t TextLength(HWND richEdit);
// Characters [from, to) of the text.
std::wstring TextRange(HWND richEdit, std::size_t from, std::size_t to);
// Adds text at the end of the rich edit, in pieces that the rich edit takes quickly.
void AppendInPieces(HWND richEdit, std::wstring_view text);

// Text made fit for the rich edit: CR LF, a lone LF and a lone CR each become the one '\r' that ends a
// paragraph (the rich edit itself reads CR CR LF as a soft break inside a line and glues two rows), and
// each NUL, which would end the text there, becomes U+FFFD. Returns the number of NULs replaced.
std::size_t PrepareForRichEdit(std::wstring& text);
// Whether PrepareForRichEdit would change the text.
bool NeedsPreparing(std::wstring_view text);

bool HasSelection(HWND richEdit);
// The selection, from its lower end to its upper end.
zarn::TextSelection Selection(HWND richEdit);

// The line the character at `at` stands in.
std::size_t LineOf(HWND richEdit, std::size_t at);
// The number of lines, at least 1.
std::size_t LineCount(HWND richEdit);
// The line ends of a text as the rich edit counts them: "\r\n", '\r' and '\n' each make one.
std::size_t LineEnds(std::wstring_view text);

// The whole lines around characters [from, to): from the start of from's line to the end of to's line
// (with its '\r', if it has one), and where they start.
struct LinesAround {
    std::size_t start = 0;
    std::wstring text;
};
// The lines around [from, to) of a text of `length` characters; empty when the rich edit gives back
// fewer characters.
std::optional<LinesAround> ReadLinesAround(HWND richEdit, std::size_t from, std::size_t to, std::size_t length);

}  // namespace zarn::win
