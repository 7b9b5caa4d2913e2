#include "WinSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "WinText.h"
#include "ZarnError.h"
#include "ZarnListSession.h"
#include "ZarnMessages.h"
#include "ZarnSaveTarget.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

// The lenient-reading switch is one DWORD under the window's settings key; missing or unreadable means off.
constexpr wchar_t kLenientValue[] = L"LenientReading";

// A file step failed: the file, what could not be done with it, and the system's reason for error
// (read by the caller at once, before building the message calls the system again).
[[noreturn]] void ThrowFileError(const std::wstring& path, const char* cannot, DWORD error)
{
    throw zarn::UiError(WideToUtf8(Quoted(path) + WideText(cannot) + SystemErrorText(error)));
}

// A save step failed: the cause in Japanese words where there are some, as in the Qt window.
[[noreturn]] void ThrowSaveFailure(const std::wstring& path, DWORD error)
{
    throw zarn::UiError(WideToUtf8(Quoted(path) + WideText(texts::kCannotSave)) +
                        zarn::SaveFailureCauseWin32(error, WideToUtf8(SystemErrorText(error))));
}

}  // namespace

std::wstring SystemErrorText(DWORD code)
{
    // The system allocates the text and stores its address here, hence the cast of the pointer's
    // own address below. LocalFree releases it and does nothing with the null that a failure
    // leaves. IGNORE_INSERTS keeps placeholders such as %1 as they stand, since no arguments are
    // passed for them.
    wchar_t* buffer = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n > 0 ? std::wstring(buffer, n) : L"error " + std::to_wstring(code);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    return text;
}

std::wstring Quoted(const std::wstring& path)
{
    return Utf8ToWide(zarn::messages::kPathOpen) + path + Utf8ToWide(zarn::messages::kPathClose);
}

std::wstring TodayTsvName()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return Utf8ToWide(zarn::ProposedTsvFileName(now.wYear, now.wMonth, now.wDay));
}

std::wstring TodaySummaryName()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return Utf8ToWide(zarn::ProposedSummaryFileName(now.wYear, now.wMonth, now.wDay));
}

void CheckSaveTarget(const std::wstring& path)
{
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(path, ec);
    const std::filesystem::path target = ec ? std::filesystem::path(path) : file;
    const zarn::SaveObstacle obstacle = zarn::FindSaveObstacle(target.parent_path(), target);
    if (obstacle != zarn::SaveObstacle::None) {
        throw zarn::UiError(
            WideToUtf8(Quoted(path) + WideText(texts::kCannotSave)) +
            zarn::SaveObstacleText(obstacle, WideToUtf8(target.parent_path().wstring()), WideToUtf8(target.wstring())));
    }
}

void WriteFileReplacing(const std::wstring& path, const std::string& bytes)
{
    const std::wstring temporary = path + L".zarn-tmp";
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ThrowSaveFailure(path, GetLastError());
    }
    std::size_t done = 0;
    DWORD error = 0;
    while (done < bytes.size() && error == 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            error = GetLastError();
        done += written;
    }
    if (!CloseHandle(file) && error == 0)
        error = GetLastError();
    if (error == 0 &&
        !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        ThrowSaveFailure(path, error);
    }
}

std::string ReadWholeFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ThrowFileError(path, texts::kCannotRead, GetLastError());
    }
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    BOOL ok = TRUE;
    // A successful read of 0 bytes marks the end of the file; a failed one ends the loop with ok
    // false, and its reason is fetched before CloseHandle can change it.
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0)
        bytes.append(chunk, got);
    const DWORD error = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (error != 0)
        ThrowFileError(path, texts::kCannotRead, error);
    return bytes;
}

std::vector<std::wstring> TakeDroppedFiles(HDROP drop)
{
    std::vector<std::wstring> filelist;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Asked without a buffer, DragQueryFileW returns the length without the NUL: a path of 300
        // characters gets a buffer of 301, and the second call's result cuts the string back to
        // 300.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        filelist.push_back(std::move(path));
    }
    DragFinish(drop);
    return filelist;
}

std::optional<std::wstring> ClipboardText(DWORD timeLimit)
{
    // What the reading thread and the window share; whichever is left last frees it.
    struct Read {
        HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::wstring text;
        bool opened = false;
        ~Read() { CloseHandle(finished); }
    };
    const auto read = std::make_shared<Read>();
    if (read->finished == nullptr)
        return std::nullopt;
    const DWORD until = GetTickCount() + timeLimit;
    std::thread([read, until] {
        // Another program may hold the clipboard open for a moment: tried again until the time is up.
        while (!(read->opened = OpenClipboard(nullptr) != FALSE) && static_cast<LONG>(until - GetTickCount()) > 0)
            Sleep(10);
        if (read->opened) {
            // The program that put text there may render it only now, and may never answer.
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                    read->text.assign(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
        }
        SetEvent(read->finished);
    }).detach();
    // Waited for without the window's messages: nothing else runs in the middle of the paste.
    if (WaitForSingleObject(read->finished, timeLimit) != WAIT_OBJECT_0 || !read->opened)
        return std::nullopt;
    return std::move(read->text);
}

void CopyToClipboard(HWND owner, const std::wstring& text)
{
    bool copied = false;
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        if (memory != nullptr) {
            void* target = GlobalLock(memory);
            std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
            GlobalUnlock(memory);
            // Once SetClipboardData succeeds the system owns the block; a refused one is still
            // this function's to free.
            copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            if (!copied)
                GlobalFree(memory);
        }
        CloseClipboard();
    }
    if (!copied) {
        const DWORD error = GetLastError();  // read before the message is built: that calls the system again
        throw zarn::UiError(WideToUtf8(WideText(texts::kClipboardFailed) + SystemErrorText(error)));
    }
}

bool LoadLenientSetting(const std::wstring& key)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // The type filter makes a value that is not a DWORD fail the call, so it reads as off; a DWORD
    // other than 0 means on.
    return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), kLenientValue, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
               ERROR_SUCCESS &&
           value != 0;
}

// A setting that cannot be written only fails to be remembered: the switch itself works this run.
void SaveLenientSetting(const std::wstring& key, bool lenient)
{
    const DWORD value = lenient ? 1 : 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), kLenientValue, REG_DWORD, &value, sizeof value);
}

}  // namespace zarn::win
