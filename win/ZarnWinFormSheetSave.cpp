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
    const std::wstring filters =
        DialogFilter(texts::kSheetFilter, L"*." + extension) + DialogFilter(texts::kAllFilesFilter, L"*.*");
    const std::optional<std::wstring> file = AskSavePath(Utf8ToWide(save->ProposedName()), filters, extension);
    if (!file)
        return;
    {
        FLoaderHost.BeginBusy();
        const AtExit end([this] { FLoaderHost.EndBusy(); });
        WriteFileReplacing(*file, save->Contents([this](std::string_view cp932) { return FSession.Resolve(cp932); }));
    }
    ShowMessage(Utf8ToWide(save->DoneText()));
}

}  // namespace zarn::win
