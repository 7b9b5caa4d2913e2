/*
 * Draws the course of a dictionary load on three controls, which Attach must supply first.
 * DrawBeginInfoUpdate and DrawInfoPage form a pair: one stops the information control's drawing,
 * the other fills the control and starts drawing again. Painted progress and status texts end in
 * UpdateWindow, so they do not wait for the message loop.
 */
#include "WinLoaderHost.h"

#include <commctrl.h>
#include <richedit.h>

#include "WinText.h"

namespace zarn::win {

void WinLoaderHost::Attach(HWND info, HWND progress, HWND statusBar)
{
    FInfo = info;
    FProgress = progress;
    FStatusBar = statusBar;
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

}  // namespace zarn::win
