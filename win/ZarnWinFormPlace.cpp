// Where the window opens and how it divides its width: under the mouse yet wholly in the work area of the
// monitor under it, no smaller than a size at which rows still show, and the editor's share of the width
// kept as the window grows and remembered between runs (under the settings key, as the lenient switch).
#include "ZarnWinForm.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "ZarnWindowPlace.h"

namespace zarn::win {
namespace {

// The editor's share in ten-thousandths of the width beside the splitter, one DWORD.
constexpr wchar_t kEditorShareValue[] = L"EditorShare";
constexpr double kShareUnits = 10000.0;
// The window's size at its last close, in pixels of its normal frame, and 1 when it was maximised.
constexpr wchar_t kWidthValue[] = L"WindowWidth";
constexpr wchar_t kHeightValue[] = L"WindowHeight";
constexpr wchar_t kMaximizedValue[] = L"WindowMaximized";

DWORD LoadDword(const std::wstring& key, const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS
               ? value
               : 0;
}

// A setting that cannot be written only fails to be remembered.
void SaveDword(const std::wstring& key, const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof value);
}

bool Usable(double share)
{
    return std::isfinite(share) && share > 0.0 && share < 1.0;
}

double LoadEditorShare(const std::wstring& key, double defaultShare)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), kEditorShareValue, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return defaultShare;
    const double share = value / kShareUnits;
    return Usable(share) ? share : defaultShare;
}

// A share that cannot be written only fails to be remembered.
void SaveEditorShare(const std::wstring& key, double share)
{
    if (!Usable(share))
        return;
    const DWORD value = static_cast<DWORD>(std::lround(share * kShareUnits));
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), kEditorShareValue, REG_DWORD, &value, sizeof value);
}

}  // namespace

void TForm1::PlaceUnderMouse()
{
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    RECT frame{};
    GetWindowRect(FHandle, &frame);
    // The size of the last close, else the first size; a window larger than the work area is made to fit
    // it first (not below its smallest size).
    MINMAXINFO limits{};
    MinimumSize(limits);
    const zarn::PlaceSize saved{static_cast<int>(LoadDword(FOptions.settingsKey, kWidthValue)),
                                static_cast<int>(LoadDword(FOptions.settingsKey, kHeightValue))};
    const zarn::PlaceSize size = zarn::OpeningSize(
        saved.width <= 0x7FFF && saved.height <= 0x7FFF ? saved : zarn::PlaceSize{},
        {frame.right - frame.left, frame.bottom - frame.top}, {limits.ptMinTrackSize.x, limits.ptMinTrackSize.y},
        {work.left, work.top, work.right - work.left, work.bottom - work.top});
    const int width = size.width, height = size.height;
    FOpenMaximized = LoadDword(FOptions.settingsKey, kMaximizedValue) != 0;
    const zarn::PlacePoint corner = zarn::PlaceUnderPointer(
        {cursor.x, cursor.y}, width, height, {work.left, work.top, work.right - work.left, work.bottom - work.top});
    SetWindowPos(FHandle, nullptr, corner.x, corner.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::RememberWindowSize()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!IsWindowVisible(FHandle) || !GetWindowPlacement(FHandle, &placement))
        return;
    const RECT& normal = placement.rcNormalPosition;
    SaveDword(FOptions.settingsKey, kWidthValue, static_cast<DWORD>(std::max(0L, normal.right - normal.left)));
    SaveDword(FOptions.settingsKey, kHeightValue, static_cast<DWORD>(std::max(0L, normal.bottom - normal.top)));
    SaveDword(FOptions.settingsKey, kMaximizedValue, placement.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
}

void TForm1::MinimumSize(MINMAXINFO& info) const
{
    // The client area holds the tool bar, the page tabs, the list's header, three rows and its scroll
    // bar, the two-line note and the status bar; the editor and the list side by side, 120 and 180
    // pixels at least. The controls' own sizes are measured where they tell them.
    RECT bar{}, status{};
    GetWindowRect(ToolBar1, &bar);
    GetWindowRect(StatusBar1, &status);
    RECT page{0, 0, 400, 400};
    SendMessageW(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    const int tabs = 400 - (page.bottom - page.top);
    const int list = ListLeastHeight();
    const int note = 2 * FFontHeight + 4;
    RECT client{0, 0, kEditorLeast + kSplitterWidth + kPagesLeast,
                (bar.bottom - bar.top) + tabs + list + note + (status.bottom - status.top)};
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_EXSTYLE)));
    info.ptMinTrackSize.x = client.right - client.left;
    info.ptMinTrackSize.y = client.bottom - client.top;
}

int TForm1::ListLeastHeight() const
{
    RECT header{};
    GetWindowRect(ListView_GetHeader(ListView1), &header);
    const int row = FFontHeight + 6;
    return std::max<int>(header.bottom - header.top, FFontHeight + 8) + 3 * row + GetSystemMetrics(SM_CYHSCROLL) +
           4 * GetSystemMetrics(SM_CYEDGE);
}

void TForm1::RestoreEditorShare()
{
    // At first the editor is 187 pixels wide in the window's first size.
    RECT client{};
    GetClientRect(FHandle, &client);
    const int beside = std::max(1, static_cast<int>(client.right) - kSplitterWidth);
    FEditorShare = LoadEditorShare(FOptions.settingsKey, std::min(0.9, 187.0 / beside));
}

void TForm1::RememberEditorShare()
{
    SaveEditorShare(FOptions.settingsKey, FEditorShare);
}

int TForm1::EditorWidth(int clientWidth) const
{
    // Whatever share was remembered, the pages keep the room the smallest window gives them (180 pixels)
    // and the editor its 120, as far as the width allows: a share dragged far in a wide window leaves a
    // narrower one usable.
    const int beside = std::max(0, clientWidth - kSplitterWidth);
    const int most = std::max(0, beside - kPagesLeast);
    const int least = std::min(kEditorLeast, most);
    return std::clamp(static_cast<int>(std::lround(FEditorShare * beside)), least, most);
}

void TForm1::MoveSplitter(int x, int clientWidth)
{
    const int beside = clientWidth - kSplitterWidth;
    if (beside > 0)
        FEditorShare = std::clamp(static_cast<double>(x) / beside, 0.0, 1.0);
}

}  // namespace zarn::win
