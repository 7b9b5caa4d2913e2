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
    const zarn::sheet::SheetLayout layout = zarn::sheet::ReadLayout(*FSheet);
    std::optional<std::size_t> column = layout.phoneColumn;
    if (!column) {
        std::vector<std::wstring> names;
        for (const std::string& name : layout.columnNames)
            names.push_back(Utf8ToWide(name));
        column = AskPhoneColumn(names);
        if (!column)
            return;
    }
    const bool csv = FSheet->delimiter == ',';
    std::wstring file = Utf8ToWide(zarn::sheet::ProposedSheetFileName(FSheet->fileName, texts::kSheetFileSuffix));
    file.resize(32768, L'\0');
    const std::wstring pattern = csv ? L"*.csv" : L"*.tsv";
    const std::wstring filters = WideText(texts::kSheetFilter) + (L'\0' + pattern) + L'\0' +
                                 WideText(texts::kAllFilesFilter) + L'\0' + L"*.*" + L'\0';
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = FHandle;
    dialog.lpstrFilter = filters.c_str();
    dialog.lpstrDefExt = csv ? L"csv" : L"tsv";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;
    if (!RunFileDialog(dialog, true))
        return;
    file.resize(wcslen(file.c_str()));
    {
        FLoaderHost.BeginBusy();
        const AtExit end([this] { FLoaderHost.EndBusy(); });
        WriteFileReplacing(file, zarn::sheet::WithResults(
                                     *FSheet, layout, *column,
                                     [this](std::string_view cp932) { return FSession.Resolve(cp932); },
                                     texts::kSheetColumnName));
    }
    ShowMessage(Utf8ToWide(zarn::sheet::ColumnUsedText(layout, *column)));
}

}  // namespace zarn::win
