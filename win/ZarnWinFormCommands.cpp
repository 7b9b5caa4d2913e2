#include "ZarnWinForm.h"

#include <commctrl.h>
#include <commdlg.h>
#include <richedit.h>

#include <cwchar>
#include <filesystem>

#include "KeyboardNavigation.h"
#include "ListInput.h"
#include "WinRichEdit.h"
#include "WinSystem.h"
#include "WinText.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

}  // namespace

std::wstring DialogFilter(const char* name, const std::wstring& pattern)
{
    return WideText(name) + (L'\0' + pattern) + L'\0';
}

void TForm1::Command(UINT id)
{
    switch (id) {
        case ID_N7:
        case ID_O1:
        case ID_TOOLBUTTON1: ToolButton1Click(); break;
        case ID_S1:
        case ID_S2:
        case ID_N20:
        case ID_TOOLBUTTON2: ToolButton2Click(); break;
        case ID_N21: PostMessageW(FHandle, WM_CLOSE, 0, 0); break;
        // Through the editor's own messages, so that an undo of a large replacement brings back the editor
        // it replaced, as Ctrl+Z does.
        case ID_N22: SendMessageW(FEditor, EM_UNDO, 0, 0); break;
        case ID_N23: SendMessageW(FEditor, EM_REDO, 0, 0); break;
        case ID_N3: N3Click(); break;
        case ID_N5: CopyResults(); break;
        case ID_N4: CopyListSelection(); break;
        case ID_N1: N1Click(); break;
        case ID_N8: SendMessageW(FEditor, WM_CUT, 0, 0); break;
        case ID_N9: SendMessageW(FEditor, WM_COPY, 0, 0); break;
        case ID_P1: SendMessageW(FEditor, EM_PASTESPECIAL, CF_UNICODETEXT, 0); break;
        case ID_N11: SendMessageW(FEditor, EM_SETSEL, 0, -1); break;
        case ID_N14: SendMessageW(RichEdit1, WM_COPY, 0, 0); break;
        case ID_N15: N15Click(); break;
        case ID_N17: CopySummary(); break;
        case ID_N18: ListView1ColumnClick(0); break;
        case ID_N19: ListView1ColumnClick(1); break;
        case ID_V1: V1Click(); break;
        default:
            if (id >= ID_DATASET_FIRST && id < ID_DATASET_FIRST + kMaxDataSets)
                ChooseDataSet(id - ID_DATASET_FIRST);
            break;
    }
}

bool TForm1::TranslateShortcut(const MSG& msg)
{
    if (MoveFocusByKey(*this, msg) || SwitchPageByKey(*this, msg) || PasteFromList(*this, msg))
        return true;
    if (msg.message != WM_KEYDOWN || (GetKeyState(VK_CONTROL) & 0x8000) == 0 || (GetKeyState(VK_MENU) & 0x8000) != 0) {
        return false;
    }
    const HWND focus = GetFocus();
    // The focused control's popup menu is asked first, then the main menu; a main-menu shortcut runs the
    // enabling handler of its submenu first, and a disabled item does nothing.
    const auto mainMenuItem = [this](UINT id) {
        N2Click();
        if ((GetMenuState(FToolsMenu, id, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED)) == 0)
            Command(id);
        return true;
    };
    switch (msg.wParam) {
        case 'C':
            if (focus == FEditor || focus == RichEdit1)
                return false;  // the control's own copy (N9, N14)
            if (focus == ListView1) {
                Command(ID_N4);
                return true;
            }
            if (focus == ListView2) {
                Command(ID_N17);
                return true;
            }
            return mainMenuItem(ID_N5);
        case 'S':
            if (focus == ListView1) {
                Command(ID_S2);
                return true;
            }
            return mainMenuItem(ID_S1);
        case 'O': Command(focus == FEditor ? ID_O1 : ID_N7); return true;
        case 'Q': Command(ID_N21); return true;
        default: return false;
    }
}

std::optional<std::wstring> TForm1::PastedText()
{
    std::optional<std::wstring> text = ClipboardText(FOptions.clipboardTimeLimit);
    if (!text)
        ShowMessage(WideText(texts::kClipboardUnreadable));
    return text;
}

void TForm1::ContextMenu(HWND control, POINT at)
{
    HMENU popup = control == FEditor     ? PopupMenu2
                  : control == ListView1 ? PopupMenu1
                  : control == RichEdit1 ? PopupMenu3
                  : control == ListView2 ? PopupMenu4
                                         : nullptr;
    if (popup == nullptr)
        return;
    if (at.x == -1 && at.y == -1) {  // from the keyboard: at the control's corner
        RECT r{};
        GetWindowRect(control, &r);
        at = {r.left + 8, r.top + 8};
    }
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, FHandle, nullptr);
}

void TForm1::N2Click()
{
    // The Tools menu's copy works only while the results page is the one shown. Its save works on every
    // page, as the tool button does: the summary on the summary page, the results elsewhere.
    const bool resultsShown = SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0) == 0;
    EnableMenuItem(FToolsMenu, ID_N5, MF_BYCOMMAND | (resultsShown ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(FToolsMenu, ID_V1, MF_BYCOMMAND | (FSheet ? MF_ENABLED : MF_GRAYED));
}

void TForm1::PopupMenu2Popup()
{
    EnableMenuItem(PopupMenu2, ID_N22, MF_BYCOMMAND | (FSwap.CanUndo() ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(PopupMenu2, ID_N23, MF_BYCOMMAND | (FSwap.CanRedo() ? MF_ENABLED : MF_GRAYED));
    const bool selection = HasSelection(FEditor);
    EnableMenuItem(PopupMenu2, ID_N8, MF_BYCOMMAND | (selection ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(PopupMenu2, ID_N9, MF_BYCOMMAND | (selection ? MF_ENABLED : MF_GRAYED));
}

void TForm1::PopupMenu3Popup()
{
    EnableMenuItem(PopupMenu3, ID_N14, MF_BYCOMMAND | (HasSelection(RichEdit1) ? MF_ENABLED : MF_GRAYED));
}

void TForm1::ToolButton1Click()
{
    // OpenDialog1: all files; read-only box hidden, path and file must exist, resizable.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = FHandle;
    static const std::wstring filter = DialogFilter(texts::kAllFilesFilter, L"*.*");
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // Where the list opened last came from; the system's choice before any was opened.
    dialog.lpstrInitialDir = FListFolder.empty() ? nullptr : FListFolder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
    if (!RunFileDialog(dialog, false))
        return;
    file.resize(wcslen(file.c_str()));
    RichEditDD1Drop({file});
}

void TForm1::ToolButton2Click()
{
    // SaveDialog1: default extension tsv, the two filters, asks before overwriting, read-only box
    // hidden, path must exist, resizable; the proposed name is today's date (and "_集計" for the summary).
    const bool summary = SummaryShown();
    // Proposed beside the list opened last (a path in the name is where the dialog starts, on every
    // version of the system), else in the system's choice of folder.
    std::wstring file = summary ? TodaySummaryName() : TodayTsvName();
    if (!FListFolder.empty())
        file = (std::filesystem::path(FListFolder) / file).wstring();
    static const std::wstring filters =
        DialogFilter(texts::kTsvFilesFilter, L"*.tsv") + DialogFilter(texts::kAllFilesFilter, L"*.*");
    const std::optional<std::wstring> path = AskSavePath(std::move(file), filters, L"tsv");
    if (!path)
        return;
    if (summary)
        SaveSummary(*path);
    else
        SaveResults(*path);
}

std::optional<std::wstring> TForm1::AskSavePath(std::wstring proposed, const std::wstring& filters,
                                                const std::wstring& extension)
{
    std::wstring file = std::move(proposed);
    file.resize(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = FHandle;
    dialog.lpstrFilter = filters.c_str();
    dialog.lpstrDefExt = extension.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;
    if (!RunFileDialog(dialog, true))
        return std::nullopt;
    file.resize(wcslen(file.c_str()));
    return file;
}

}  // namespace zarn::win
