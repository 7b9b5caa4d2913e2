#include "WinQuestions.h"

#include <commctrl.h>

#include <string>

#include "WinText.h"
#include "ZarnMessages.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

enum : int { kUtf8Button = 1001, kShiftJisButton, kCancelButton };

using TaskDialogFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// TaskDialogIndirect of the common controls the program runs with, looked up at run time: the window's own
// program asks for version 6 in its manifest, a test program may run with the older ones without it.
TaskDialogFunction TaskDialogOfTheSystem()
{
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    return controls == nullptr ? nullptr
                               : reinterpret_cast<TaskDialogFunction>(GetProcAddress(controls, "TaskDialogIndirect"));
}

}  // namespace

zarn::SaveEncodingChoice ShiftJisSaveQuestion(HWND owner, const zarn::UnmappableLines& lines)
{
    const std::wstring question = Utf8ToWide(zarn::ShiftJisQuestionText(lines));
    if (const TaskDialogFunction taskDialog = TaskDialogOfTheSystem()) {
        const TASKDIALOG_BUTTON buttons[] = {{kUtf8Button, WideText(texts::kSaveAsUtf8)},
                                             {kShiftJisButton, WideText(texts::kSaveAsShiftJisLossy)},
                                             {kCancelButton, WideText(texts::kCancel)}};
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.hwndParent = owner;
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
        config.pszWindowTitle = WideText(zarn::messages::kApplicationTitle);
        config.pszMainIcon = TD_WARNING_ICON;
        config.pszContent = question.c_str();
        config.cButtons = static_cast<UINT>(std::size(buttons));
        config.pButtons = buttons;
        config.nDefaultButton = kUtf8Button;
        int pressed = 0;
        if (SUCCEEDED(taskDialog(&config, &pressed, nullptr, nullptr))) {
            return pressed == kUtf8Button       ? zarn::SaveEncodingChoice::Utf8
                   : pressed == kShiftJisButton ? zarn::SaveEncodingChoice::ShiftJisLossy
                                                : zarn::SaveEncodingChoice::Cancel;
        }
    }
    // The system's buttons, named after the answers they stand for.
    const std::wstring withButtons = question + L"\n\n" + L"はい: " + WideText(texts::kSaveAsUtf8) + L"\nいいえ: " +
                                     WideText(texts::kSaveAsShiftJisLossy);
    switch (MessageBoxW(owner, withButtons.c_str(), WideText(zarn::messages::kApplicationTitle),
                        MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDYES: return zarn::SaveEncodingChoice::Utf8;
        case IDNO: return zarn::SaveEncodingChoice::ShiftJisLossy;
        default: return zarn::SaveEncodingChoice::Cancel;
    }
}

}  // namespace zarn::win
