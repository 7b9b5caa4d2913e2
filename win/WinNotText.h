// The question before a file that is mostly not text (a program, an image) is loaded as a list.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zarn::win {

// Whether the file at path, whose bytes were read, may be loaded: yes without asking when its start is
// text, else what ask answers to "「path」" and the question on the next line. The bytes are those of the
// one read the load goes on with, so a file changed in between cannot slip past the question.
bool MayLoadAsText(const std::wstring& path, std::string_view bytes,
                   const std::function<bool(const std::wstring&)>& ask);

}  // namespace zarn::win
