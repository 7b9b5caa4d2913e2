// The question before a file that is mostly not text (a program, an image) is loaded as a list.
#pragma once

#include <functional>
#include <string>

namespace zarn::win {

// Whether the file at path may be loaded: yes without asking when its start is text (or cannot be read:
// the load itself reports that), else what ask answers to "「path」" and the question on the next line.
bool MayLoadAsText(const std::wstring& path, const std::function<bool(const std::wstring&)>& ask);

}  // namespace zarn::win
