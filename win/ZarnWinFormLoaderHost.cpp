#include "ZarnWinForm.h"

#include <commctrl.h>

#include "WinText.h"

namespace zarn::win {

void TForm1::BeginInfoUpdate()
{
    SendMessageW(RichEdit1, WM_SETREDRAW, FALSE, 0);
    FInfoText.clear();
    FInfoLines = 0;
}

void TForm1::ClearInfo()
{
    FInfoText.clear();
    FInfoLines = 0;
}

void TForm1::AppendInfoLine(std::string_view cp932)
{
    if (FInfoLines++ > 0)
        FInfoText += L"\r\n";
    FInfoText += Cp932ToWide(cp932);
}

void TForm1::EndInfoUpdate()
{
    SetWindowTextW(RichEdit1, FInfoText.c_str());
    SendMessageW(RichEdit1, WM_SETREDRAW, TRUE, 0);
    // Turning drawing back on also shows the control: only the page shown keeps it visible.
    ShowPage(static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0)));
    SendMessageW(RichEdit1, EM_SETSEL, 0, 0);
    SendMessageW(RichEdit1, EM_SCROLLCARET, 0, 0);
    InvalidateRect(RichEdit1, nullptr, TRUE);
}

void TForm1::ShowProgress(int maximum)
{
    FProgressMax = maximum;
    FProgressPos = 0;
    FProgressPainted = GetTickCount64();
    SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, maximum);
    SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
    ShowWindow(ProgressBar1, SW_SHOW);
    UpdateWindow(StatusBar1);
}

void TForm1::StepProgress()
{
    ++FProgressPos;
    // Painted at most every 40 ms and at the end: the bar advances visibly, and a repaint per row does
    // not slow the load down.
    const ULONGLONG now = GetTickCount64();
    if (now - FProgressPainted >= 40 || FProgressPos == FProgressMax) {
        FProgressPainted = now;
        SendMessageW(ProgressBar1, PBM_SETPOS, FProgressPos, 0);
        UpdateWindow(StatusBar1);
    }
}

void TForm1::HideProgress()
{
    ShowWindow(ProgressBar1, SW_HIDE);
    UpdateWindow(StatusBar1);
}

void TForm1::SetStatusText(std::string_view cp932)
{
    SendMessageW(StatusBar1, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Cp932ToWide(cp932).c_str()));
    UpdateWindow(StatusBar1);
}

void TForm1::ShowBusy(bool busy)
{
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

}  // namespace zarn::win
