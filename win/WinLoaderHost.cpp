#include "WinLoaderHost.h"

#include <commctrl.h>
#include <richedit.h>
#include <windowsx.h>

#include "WinText.h"

namespace zarn::win {

namespace {

// The status bar is the button's parent, so its click (BN_CLICKED) comes to the status bar.
LRESULT CALLBACK StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto* host = reinterpret_cast<WinLoaderHost*>(data);
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam != 0 &&
        GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == WinLoaderHost::kCancelId) {
        host->RequestCancel();
        return 0;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void WinLoaderHost::Attach(HWND info, HWND progress, HWND cancel, HWND statusBar)
{
    FInfo = info;
    FProgress = progress;
    FCancel = cancel;
    FStatusBar = statusBar;
    SetWindowSubclass(statusBar, StatusBarProc, kCancelId, reinterpret_cast<DWORD_PTR>(this));
}

void WinLoaderHost::DrawBeginInfoUpdate()
{
    SendMessageW(FInfo, WM_SETREDRAW, FALSE, 0);
}

void WinLoaderHost::DrawInfoPage(const std::vector<std::string>& cp932Lines)
{
    std::wstring text;
    for (std::size_t i = 0; i < cp932Lines.size(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += Cp932ToWide(cp932Lines[i]);
    }
    SetWindowTextW(FInfo, text.c_str());
    SendMessageW(FInfo, WM_SETREDRAW, TRUE, 0);
    // Must follow WM_SETREDRAW with TRUE, whose showing of the control it undoes when another page
    // is in front.
    FShowCurrentPage();
    SendMessageW(FInfo, EM_SETSEL, 0, 0);
    SendMessageW(FInfo, EM_SCROLLCARET, 0, 0);
    InvalidateRect(FInfo, nullptr, TRUE);
}

void WinLoaderHost::DrawShowProgress(int maximum)
{
    FProgressMax = maximum;
    FProgressPos = 0;
    FProgressPainted = GetTickCount64();
    SendMessageW(FProgress, PBM_SETRANGE32, 0, maximum);
    SendMessageW(FProgress, PBM_SETPOS, 0, 0);
    ShowWindow(FProgress, SW_SHOW);
    ShowWindow(FCancel, SW_SHOW);
    FLoading = true;
    UpdateWindow(FStatusBar);
}

void WinLoaderHost::StepProgress()
{
    ++FProgressPos;
    const ULONGLONG now = GetTickCount64();
    // Steps 1 ms apart are painted about every 40th time; the test for the maximum shows the full
    // bar even when the last step falls inside the 40 ms.
    if (now - FProgressPainted >= 40 || FProgressPos == FProgressMax) {
        FProgressPainted = now;
        SendMessageW(FProgress, PBM_SETPOS, FProgressPos, 0);
        UpdateWindow(FStatusBar);
    }
}

void WinLoaderHost::DrawHideProgress()
{
    FLoading = false;
    // A click leaves the keys on the button; they go back to the window (which hands them to the editor).
    if (GetFocus() == FCancel)
        SetFocus(GetAncestor(FStatusBar, GA_ROOT));
    ShowWindow(FCancel, SW_HIDE);
    ShowWindow(FProgress, SW_HIDE);
    UpdateWindow(FStatusBar);
}

void WinLoaderHost::SetStatusText(std::string_view cp932)
{
    SendMessageW(FStatusBar, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Cp932ToWide(cp932).c_str()));
    FStatusTextChanged();
    UpdateWindow(FStatusBar);
}

void WinLoaderHost::ShowBusy(bool busy)
{
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

// The rule while a load runs: the messages for the cancel button (its mouse and keys, and a posted
// BM_CLICK) and painting are handled; Esc anywhere and a close of the window stop the load; every other
// input (keys, mouse, menus, drops, system commands) is dropped. Everything else stays in the queue
// untouched until the load has ended: the window's own posted messages (such as a load of its own or a
// drop), timers and the messages of other windows, so none of them runs in the middle of a load.
void WinLoaderHost::PumpDuringLoad()
{
    MSG msg;
    const HWND window = GetAncestor(FStatusBar, GA_ROOT);
    // Bounded: a pump comes about every 100 ms, and whatever the user keeps doing must not hold the load.
    for (int handled = 0; handled < 64; ++handled) {
        if (PeekMessageW(&msg, FCancel, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                RequestCancel();
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else if (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
                   PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
                   PeekMessageW(&msg, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE) ||
                   PeekMessageW(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE) ||
                   PeekMessageW(&msg, nullptr, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE) ||
                   PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
            const bool escape = msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE;
            const bool close =
                msg.message == WM_CLOSE || (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE);
            if (escape || close)
                RequestCancel();
        } else if (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            DispatchMessageW(&msg);
        } else {
            break;
        }
    }
}

}  // namespace zarn::win
