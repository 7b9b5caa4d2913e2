// Text at the edges of the Windows window: the controls speak UTF-16, the core speaks code page 932
// bytes and UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zarn::win {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
// Code page 932 bytes shown in a control (bytes that form no character become U+FFFD).
std::wstring Cp932ToWide(std::string_view cp932);

// One of the window's UTF-8 texts (ZarnMessages.h, ZarnWindowTexts.h) in UTF-16, converted the first time
// it is asked for: the result lives as long as the program, as the controls that keep a pointer need.
const wchar_t* WideText(const char* utf8);

// The editor's text as the core reads it: UTF-8, lines separated by '\n' (the rich edit separates its
// paragraphs with '\r', a pasted text may bring "\r\n").
std::string EditorTextToUtf8(std::wstring_view richEditText);

}  // namespace zarn::win
