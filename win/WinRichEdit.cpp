#include "WinRichEdit.h"

#include <richedit.h>

#include <algorithm>

namespace zarn::win {

std::wstring WindowText(HWND richEdit)
{
    GETTEXTLENGTHEX lengthQuery{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT length = SendMessageW(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthQuery), 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GETTEXTEX query{};
    query.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    query.flags = GT_DEFAULT;
    query.codepage = 1200;
    const LRESULT copied =
        SendMessageW(richEdit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::size_t PrepareForRichEdit(std::wstring& text)
{
    std::size_t nuls = 0, to = 0;
    for (std::size_t from = 0; from < text.size(); ++from) {
        wchar_t c = text[from];
        if (c == L'\r' && from + 1 < text.size() && text[from + 1] == L'\n')
            ++from;  // CR LF: one line end
        else if (c == L'\n')
            c = L'\r';
        else if (c == L'\0') {
            c = L'\uFFFD';
            ++nuls;
        }
        text[to++] = c;
    }
    text.resize(to);
    return nuls;
}

bool NeedsPreparing(std::wstring_view text)
{
    return text.find_first_of(std::wstring_view(L"\n\0", 2)) != std::wstring_view::npos;
}

bool HasSelection(HWND richEdit)
{
    CHARRANGE range{};
    SendMessageW(richEdit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range.cpMax > range.cpMin;
}

std::size_t TextLength(HWND richEdit)
{
    GETTEXTLENGTHEX query{GTL_NUMCHARS | GTL_PRECISE, 1200};
    return static_cast<std::size_t>(
        std::max<LRESULT>(0, SendMessageW(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0)));
}

zarn::TextSelection Selection(HWND richEdit)
{
    CHARRANGE range{};
    SendMessageW(richEdit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    const auto at = [](LONG cp) { return static_cast<std::size_t>(std::max<LONG>(0, cp)); };
    return {at(std::min(range.cpMin, range.cpMax)), at(std::max(range.cpMin, range.cpMax))};
}

std::wstring TextRange(HWND richEdit, std::size_t from, std::size_t to)
{
    if (to <= from)
        return {};
    std::wstring text(to - from + 1, L'\0');
    TEXTRANGEW range{{static_cast<LONG>(from), static_cast<LONG>(to)}, text.data()};
    text.resize(static_cast<std::size_t>(
        std::max<LRESULT>(0, SendMessageW(richEdit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)))));
    return text;
}

std::size_t LineOf(HWND richEdit, std::size_t at)
{
    return static_cast<std::size_t>(
        std::max<LRESULT>(0, SendMessageW(richEdit, EM_EXLINEFROMCHAR, 0, static_cast<LPARAM>(at))));
}

// The rich edit finds a character by walking its text from the start (Wine's does), so the lines come in
// one read with some slack on either side, widened only for a line longer than that.
std::optional<LinesAround> ReadLinesAround(HWND richEdit, std::size_t from, std::size_t to, std::size_t length)
{
    std::size_t back = 256, ahead = 256;
    for (;;) {
        const std::size_t begin = from - std::min(from, back), end = std::min(length, to + ahead);
        std::wstring text = TextRange(richEdit, begin, end);
        if (text.size() != end - begin)
            return std::nullopt;
        const std::size_t cr = from > begin ? text.rfind(L'\r', from - begin - 1) : std::wstring::npos;
        const std::size_t lineEnd = text.find(L'\r', to - begin);
        const bool startFound = cr != std::wstring::npos || begin == 0,
                   endFound = lineEnd != std::wstring::npos || end == length;
        if (startFound && endFound) {
            const std::size_t first = cr == std::wstring::npos ? 0 : cr + 1;
            const std::size_t last = lineEnd == std::wstring::npos ? text.size() : lineEnd + 1;
            return LinesAround{begin + first, text.substr(first, last - first)};
        }
        back *= startFound ? 1 : 8;
        ahead *= endFound ? 1 : 8;
    }
}

std::size_t LineCount(HWND richEdit)
{
    return static_cast<std::size_t>(std::max<LRESULT>(1, SendMessageW(richEdit, EM_GETLINECOUNT, 0, 0)));
}

std::size_t LineEnds(std::wstring_view text)
{
    std::size_t ends = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && i > 0 && text[i - 1] == L'\r')
            continue;
        ends += text[i] == L'\r' || text[i] == L'\n' ? 1 : 0;
    }
    return ends;
}

// Pieces of some thousand lines. Wine's rich edit takes a long text in one message in a time that grows
// faster than the text, and many times faster still once a long text has been freed in the process
// (100,000 lines did not end within minutes after another 100,000 had been let go); in pieces it takes
// 100,000 lines in about 6 s either way. A piece ends after a line end, so a CR LF pair stays one line
// end and no character is cut in two.
void AppendInPieces(HWND richEdit, std::wstring_view text)
{
    constexpr std::size_t kPiece = 16 * 1024;  // characters
    std::wstring piece;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t cut = text.size();
        if (text.size() - at > kPiece) {
            const std::size_t lineEnd = text.find_first_of(L"\r\n", at + kPiece);
            if (lineEnd != std::wstring_view::npos)
                cut = lineEnd + (text.substr(lineEnd, 2) == L"\r\n" ? 2 : 1);
        }
        piece.assign(text.substr(at, cut - at));
        SendMessageW(richEdit, EM_SETSEL, -1, -1);
        SendMessageW(richEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
        at = cut;
    }
}

}  // namespace zarn::win
