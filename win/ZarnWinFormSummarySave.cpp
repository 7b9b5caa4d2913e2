// The save command on the "集計" page: it writes the summary rather than the rows, and the Tools menu's
// item and the tool button's hint say which of the two a click saves.
#include "ZarnWinForm.h"

#include <utility>

#include "WinSystem.h"
#include "WinText.h"
#include "ZarnScopeExit.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {

namespace texts = zarn::window_texts;

bool TForm1::SummaryShown() const
{
    return SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0) == 2;
}

void TForm1::SaveSummary(const std::wstring& path)
{
    // Code page 932 as the rows are saved; its texts are all code page 932 already, so nothing is asked.
    const std::string bytes = FSession.SummaryExportBytes();
    FLoaderHost.BeginBusy();
    const AtExit end([this] { FLoaderHost.EndBusy(); });
    WriteFileReplacing(path, bytes);
}

void TForm1::ShowSaveCommand(bool summaryShown)
{
    // The item keeps its text for the access keys and is drawn from its look: both change.
    std::wstring text = WideText(summaryShown ? texts::kSaveSummary : texts::kSaveResults);
    text += L"\tCtrl+S";
    for (const auto& [menu, id] : {std::pair{FToolsMenu, UINT{ID_S1}}, std::pair{FFileMenu, UINT{ID_N20}}}) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        if (!GetMenuItemInfoW(menu, id, FALSE, &info))
            continue;
        if (info.dwItemData != 0)
            reinterpret_cast<MenuLook*>(info.dwItemData)->text = text;
        info.fMask = MIIM_STRING;
        info.dwTypeData = text.data();
        SetMenuItemInfoW(menu, id, FALSE, &info);
    }
}

}  // namespace zarn::win
