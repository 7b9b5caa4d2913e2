#include "WinQuestions.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "WinText.h"
#include "ZarnMessages.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

// The buttons of the question's box and the answers they carry.
struct Answer {
    int button;
    const char* caption;
};
constexpr Answer kAnswers[] = {
    {IDYES, texts::kSaveAsUtf8}, {IDNO, texts::kSaveAsShiftJisLossy}, {IDCANCEL, texts::kCancel}};

thread_local HHOOK tQuestionHook = nullptr;

// The box, as it is about to show: its three buttons get the answers' words and the room those need, side
// by side at the box's right, the box wider where they do not fit.
void NameTheButtons(HWND box)
{
    HWND buttons[3] = {};
    int widths[3] = {};
    HDC dc = GetDC(box);
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        buttons[i] = GetDlgItem(box, kAnswers[i].button);
        if (buttons[i] == nullptr) {
            ReleaseDC(box, dc);
            return;
        }
        SetWindowTextW(buttons[i], WideText(kAnswers[i].caption));
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(buttons[i], WM_GETFONT, 0, 0)));
        SIZE text{};
        const std::wstring caption = WideText(kAnswers[i].caption);
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
        SelectObject(dc, old);
        RECT place{};
        GetWindowRect(buttons[i], &place);
        widths[i] = std::max<int>(place.right - place.left, text.cx + 16);
        total += widths[i];
    }
    ReleaseDC(box, dc);
    constexpr int kGap = 6;
    constexpr int kMargin = 8;
    RECT client{}, first{};
    GetClientRect(box, &client);
    GetWindowRect(buttons[0], &first);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&first), 2);
    const int needed = total + 2 * kGap + 2 * kMargin;
    if (needed > client.right) {
        RECT frame{};
        GetWindowRect(box, &frame);
        SetWindowPos(box, nullptr, frame.left - (needed - client.right) / 2, frame.top,
                     frame.right - frame.left + needed - client.right, frame.bottom - frame.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        GetClientRect(box, &client);
    }
    int x = client.right - kMargin - total - 2 * kGap;
    for (int i = 0; i < 3; ++i) {
        SetWindowPos(buttons[i], nullptr, x, first.top, widths[i], first.bottom - first.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        x += widths[i] + kGap;
    }
}

constexpr UINT_PTR kBoxSubclass = 0x5351;

// The box lays its buttons out when it is made (WM_INITDIALOG), before it is shown: they are named and
// placed right after, while the box may still grow.
LRESULT CALLBACK BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(box, BoxProc, kBoxSubclass);
    const LRESULT result = DefSubclassProc(box, msg, wParam, lParam);
    if (msg == WM_INITDIALOG) {
        RemoveWindowSubclass(box, BoxProc, kBoxSubclass);
        NameTheButtons(box);
    }
    return result;
}

// The first window the thread makes inside MessageBoxW is the box.
LRESULT CALLBACK QuestionHook(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = tQuestionHook;
    if (code == HCBT_CREATEWND) {
        tQuestionHook = nullptr;
        UnhookWindowsHookEx(hook);
        SetWindowSubclass(reinterpret_cast<HWND>(wParam), BoxProc, kBoxSubclass, 0);
        return 0;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

zarn::SaveEncodingChoice ShiftJisSaveQuestion(HWND owner, const zarn::UnmappableLines& lines)
{
    const std::wstring question = Utf8ToWide(zarn::ShiftJisQuestionText(lines));
    tQuestionHook = SetWindowsHookExW(WH_CBT, QuestionHook, nullptr, GetCurrentThreadId());
    const int pressed = MessageBoxW(owner, question.c_str(), WideText(zarn::messages::kApplicationTitle),
                                    MB_YESNOCANCEL | MB_ICONWARNING);
    if (tQuestionHook != nullptr) {
        UnhookWindowsHookEx(tQuestionHook);
        tQuestionHook = nullptr;
    }
    switch (pressed) {
        case IDYES: return zarn::SaveEncodingChoice::Utf8;
        case IDNO: return zarn::SaveEncodingChoice::ShiftJisLossy;
        default: return zarn::SaveEncodingChoice::Cancel;
    }
}

}  // namespace zarn::win
