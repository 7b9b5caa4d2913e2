/*
 * Samples the first kNotTextSample bytes of a file and puts the question to the user through ask
 * when IsMostlyNotText finds them unlike text.
 */
#include "WinNotText.h"

#include <windows.h>

#include "WinSystem.h"
#include "WinText.h"
#include "ZarnNotText.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {

bool MayLoadAsText(const std::wstring& path, const std::function<bool(const std::wstring&)>& ask)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    std::string start(zarn::kNotTextSample, '\0');
    DWORD got = 0;
    const BOOL read = ReadFile(file, start.data(), static_cast<DWORD>(start.size()), &got, nullptr);
    CloseHandle(file);
    if (!read)
        return true;
    // A file shorter than the sample leaves filler NULs behind the bytes read; they are cut off so
    // that they are not judged as content.
    start.resize(got);
    if (!zarn::IsMostlyNotText(start))
        return true;
    return ask(Quoted(path) + L"\n" + WideText(zarn::window_texts::kNotTextQuestion));
}

}  // namespace zarn::win
