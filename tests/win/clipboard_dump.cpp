// Writes the clipboard's Unicode text as UTF-8 bytes to standard output, unchanged (no line-end
// translation), so a test can compare it byte for byte.
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include "WinText.h"

int wmain()
{
    _setmode(_fileno(stdout), _O_BINARY);
    if (!OpenClipboard(nullptr))
        return 2;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) {
        CloseClipboard();
        return 3;
    }
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    const std::string utf8 = zarn::win::WideToUtf8(text != nullptr ? text : L"");
    GlobalUnlock(data);
    CloseClipboard();
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    return 0;
}
