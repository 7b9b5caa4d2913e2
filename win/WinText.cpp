#include "WinText.h"

#include <windows.h>

#include <unordered_map>

#include "ZarnLines.h"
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
    std::wstring lines(text);
    lines.resize(NormalizeLineEnds(lines.data(), lines.size()));
    return WideToUtf8(lines);
}

}  // namespace zarn::win
