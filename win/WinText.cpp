/*
 * Converts between the controls' UTF-16 and the core's UTF-8 and code page 932, the latter
 * reaching UTF-16 by way of UTF-8.
 */
#include "WinText.h"

#include <windows.h>

#include <unordered_map>

#include "ZarnTextCodec.h"

namespace zarn::win {

std::wstring Utf8ToWide(std::string_view utf8)
{
    return WidenUtf8(utf8);
}

std::string WideToUtf8(std::wstring_view wide)
{
    return NarrowToUtf8(wide);
}

std::wstring Cp932ToWide(std::string_view cp932)
{
    return Utf8ToWide(DecodeCp932(cp932));
}

const wchar_t* WideText(const char* utf8)
{
    // Keyed by the constant's address; the map's nodes never move, so the pointers handed out stay valid.
    static std::unordered_map<const char*, std::wstring> converted;
    // An address met before returns its first conversion without a look at the text, so callers
    // must pass lasting constants and not a buffer that is filled again.
    auto [entry, added] = converted.try_emplace(utf8);
    if (added)
        entry->second = Utf8ToWide(utf8);
    return entry->second.c_str();
}

std::string EditorTextToUtf8(std::wstring_view text)
{
    std::wstring lines;
    lines.reserve(text.size());
    // "a\r\nb\rc" becomes "a\nb\nc"; a lone '\n' passes through unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            lines.push_back(L'\n');
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else {
            lines.push_back(text[i]);
        }
    }
    return WideToUtf8(lines);
}

}  // namespace zarn::win
