// The save of an opened or dropped spreadsheet file: the file as it came, with the results of its phone
// column as a last column (the core's rules, zarn::sheet, shared with the Qt window); the window says
// which column it used, and asks when no column reads as telephone numbers.
#include "WinSystem.h"
#include "WinText.h"
#include "ZarnScopeExit.h"
#include "ZarnWinForm.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {

namespace texts = zarn::window_texts;

void TForm1::V1Click()
{
    if (!FSheet)
        return;
    const auto save = zarn::sheet::SheetSave::Begin(*FSheet, [this](const std::vector<std::string>& columnNames) {
        std::vector<std::wstring> names;
        for (const std::string& name : columnNames)
            names.push_back(Utf8ToWide(name));
        return AskPhoneColumn(names);
    });
    if (!save)
        return;
    const std::wstring extension = Utf8ToWide(save->Extension());
    std::wstring file = Utf8ToWide(save->ProposedName());
    file.resize(32768, L'\0');
    const std::wstring filters = WideText(texts::kSheetFilter) + (L'\0' + (L"*." + extension)) + L'\0' +
                                 WideText(texts::kAllFilesFilter) + L'\0' + L"*.*" + L'\0';
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = FHandle;
    dialog.lpstrFilter = filters.c_str();
    dialog.lpstrDefExt = extension.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;
    if (!RunFileDialog(dialog, true))
        return;
    file.resize(wcslen(file.c_str()));
    {
        FLoaderHost.BeginBusy();
        const AtExit end([this] { FLoaderHost.EndBusy(); });
        WriteFileReplacing(file, save->Contents([this](std::string_view cp932) { return FSession.Resolve(cp932); }));
    }
    ShowMessage(Utf8ToWide(save->DoneText()));
}

}  // namespace zarn::win
