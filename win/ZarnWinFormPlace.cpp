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
    // A window larger than the work area is made to fit it first (not below its smallest size).
    MINMAXINFO limits{};
    MinimumSize(limits);
    const int width = std::max(std::min(frame.right - frame.left, work.right - work.left), limits.ptMinTrackSize.x);
    const int height = std::max(std::min(frame.bottom - frame.top, work.bottom - work.top), limits.ptMinTrackSize.y);
    const zarn::PlacePoint corner = zarn::PlaceUnderPointer(
        {cursor.x, cursor.y}, width, height, {work.left, work.top, work.right - work.left, work.bottom - work.top});
    SetWindowPos(FHandle, nullptr, corner.x, corner.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::MinimumSize(MINMAXINFO& info) const
{
    // The client area holds the tool bar, the page tabs, the list's header, three rows and its scroll
    // bar, the two-line note and the status bar; the editor and the list side by side, 120 and 180
    // pixels at least. The controls' own sizes are measured where they tell them.
    RECT bar{}, status{}, header{};
    GetWindowRect(ToolBar1, &bar);
    GetWindowRect(StatusBar1, &status);
    GetWindowRect(ListView_GetHeader(ListView1), &header);
    RECT page{0, 0, 400, 400};
    SendMessageW(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    const int tabs = 400 - (page.bottom - page.top);
    const int row = FFontHeight + 6;
    const int list = std::max<int>(header.bottom - header.top, FFontHeight + 8) + 3 * row +
                     GetSystemMetrics(SM_CYHSCROLL) + 4 * GetSystemMetrics(SM_CYEDGE);
    const int note = 2 * FFontHeight + 4;
    RECT client{0, 0, 120 + kSplitterWidth + 180,
                (bar.bottom - bar.top) + tabs + list + note + (status.bottom - status.top)};
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_EXSTYLE)));
    info.ptMinTrackSize.x = client.right - client.left;
    info.ptMinTrackSize.y = client.bottom - client.top;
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
    const int beside = std::max(0, clientWidth - kSplitterWidth);
    return std::clamp(static_cast<int>(std::lround(FEditorShare * beside)), 0, beside);
}

void TForm1::MoveSplitter(int x, int clientWidth)
{
    const int beside = clientWidth - kSplitterWidth;
    if (beside > 0)
        FEditorShare = std::clamp(static_cast<double>(x) / beside, 0.0, 1.0);
}

}  // namespace zarn::win
