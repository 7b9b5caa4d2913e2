// The Windows window TForm1: the same window as the Qt one, built from the system's own controls (rich
// edit, list view in virtual mode, tool bar, status bar, tab control, menus, common dialogs) over the
// same core. What the window decides (loading, the rows, sorting, the reading, what a save writes) is the
// list session's (zarn::ListSession, shared with the Qt window); this class only wires controls to it.
// Its member functions stand in files by what they do:
//   ZarnWinForm.cpp            the window itself: its class and lifetime, message dispatch, layout, the
//                              lists' cells
//   ZarnWinFormControls.cpp    the controls and menus, and the editors the editor swap asks for
//   ZarnWinFormCommands.cpp    menu commands, shortcuts, popups and the file dialogs
//   ZarnWinFormSession.cpp     the handlers that hand the session its work: loading, the rows from the
//                              editor's text, sorting, the reading mode, opening a list, saving and
//                              copying results or the summary
//   ZarnWinFormSheetSave.cpp   the save of an opened spreadsheet file with its results, and the question
//                              of its phone column
//   ZarnWinFormDataSets.cpp    the choice of data set: its submenu, the setting, the offer, the notes
//   ZarnWinFormLooks.cpp       how the controls read: status panels sized to the counts, tool-tips,
//                              the summary's share bars, menus drawn in the window's font, the
//                              placeholder selected whole by the first click
//   ZarnWinFormPlace.cpp       where the window opens, its smallest size and the editor's share of
//                              the width, remembered between runs
// The loader host (WinLoaderHost.h), the editor swap (WinEditorSwap.h), rich-edit text access
// (WinRichEdit.h) and the system calls for files, clipboard and registry (WinSystem.h) are classes and
// functions of their own.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WinEditorSwap.h"
#include "WinLoaderHost.h"
#include "WinRichEdit.h"
#include "ZarnLenient.h"
#include "ZarnListSession.h"
#include "ZarnResultRows.h"
#include "ZarnRowTable.h"
#include "ZarnSaveQuestion.h"
#include "ZarnSheetSave.h"
#include "ZarnSummary.h"
#include "ZarnTreeArray.h"

namespace zarn::win {

// The private message the window posts to itself when first shown; its handler loads the dictionaries.
inline constexpr UINT WM_LOADDICTIONARIES = WM_USER + 1;

// Command identifiers of the menu items and tool buttons (the items keep their names).
enum CommandId : UINT {
    ID_N7 = 1001,  // ﾌｧｲﾙ > 電話番号ﾘｽﾄを読み込む(&O)...
    ID_N3,         // ﾂｰﾙ > 電話番号辞書を再読込
    ID_N5,         // ﾂｰﾙ > 結果をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ
    ID_S1,         // ﾂｰﾙ > 結果をﾌｧｲﾙに保存する(&S)...
    ID_N1,         // result popup: 並び替えを行わない
    ID_N4,         // result popup: ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ
    ID_S2,         // result popup: 結果をﾌｧｲﾙに保存する(&S)...
    ID_N8,         // editor popup: 切り取り(&T)
    ID_N9,         // editor popup: ｺﾋﾟｰ(&C)
    ID_P1,         // editor popup: 貼り付け(&P)
    ID_N11,        // editor popup: 全て選択
    ID_O1,         // editor popup: 電話番号ﾘｽﾄを読み込む(&O)...
    ID_N14,        // information popup: コピー
    ID_N15,        // ﾂｰﾙ > 表記ゆれを許容する (checkable)
    ID_N17,        // summary popup: ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ
    ID_TOOLBUTTON1,
    ID_TOOLBUTTON2,
    // Sorting from the keyboard: result popup items that sort as a header click does.
    ID_N18,  // result popup: 結果で並び替え
    ID_N19,  // result popup: 電話番号で並び替え
    ID_V1,  // ﾂｰﾙ > 読み込んだﾌｧｲﾙに結果の列を加えて保存(&V)... (while the list came from a .csv/.tsv file)
    // The usual places and keys beyond the classic menus.
    ID_N20,  // ﾌｧｲﾙ > 結果をﾌｧｲﾙに保存する(&S)... (Ctrl+S), the same command as ﾂｰﾙ's
    ID_N21,  // ﾌｧｲﾙ > 終了(&X) (Alt+F4, Ctrl+Q)
    ID_N22,  // editor popup: 元に戻す(&U)
    ID_N23,  // editor popup: やり直し(&R)
    // ﾂｰﾙ > 電話番号辞書: one radio item per data set, in the order the session lists them.
    ID_DATASET_FIRST = 1100,
};
// The data sets the submenu lists at most.
inline constexpr std::size_t kMaxDataSets = 100;

struct TForm1Options {
    std::filesystem::path pluginDir;  // empty: `dll` beside the executable
    // The key under HKEY_CURRENT_USER that remembers the window's settings between runs.
    std::wstring settingsKey = L"Software\\ZarnNorvane";
    // How long a paste waits for the clipboard's text (milliseconds) before it says it cannot be read.
    DWORD clipboardTimeLimit = 5000;
};

// One filter of a file dialog's list: its name, NUL, its pattern, NUL (the list ends with one more NUL).
std::wstring DialogFilter(const char* name, const std::wstring& pattern);

class TForm1 : private EditorSwap::Host {
public:
    explicit TForm1(TForm1Options options = {});
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Shows the window (FormShow: under the mouse, then posts WM_LOADDICTIONARIES).
    void Show(int showCommand);
    // Routes a shared shortcut (Ctrl+C, Ctrl+S, Ctrl+O) the way the focused control's popup and then
    // the main menu would take it, and Tab and Shift+Tab between the controls; true when the message was used.
    bool TranslateShortcut(const MSG& msg);

    HWND Handle() const { return FHandle; }
    HWND ToolBar() const { return ToolBar1; }
    HWND Editor() const { return FEditor; }
    HWND ListView() const { return ListView1; }
    HWND Info() const { return RichEdit1; }
    HWND SummaryList() const { return ListView2; }
    HWND Tabs() const { return PageControl1; }
    HWND Status() const { return StatusBar1; }
    HWND Progress() const { return ProgressBar1; }
    HWND CancelButton() const { return CancelButton1; }
    // The last load was stopped from its progress panel (the button, Esc or a close of the window).
    bool LoadCancelled() const { return FLoadCancelled; }
    HWND Caution() const { return FCaution; }
    HWND SummaryCaution() const { return FCaution2; }
    HMENU MainMenu() const { return MainMenu1; }
    HMENU FileMenu() const { return FFileMenu; }
    HMENU ToolsMenu() const { return FToolsMenu; }
    HMENU ResultPopup() const { return PopupMenu1; }
    HMENU EditorPopup() const { return PopupMenu2; }
    HMENU InfoPopup() const { return PopupMenu3; }
    HMENU SummaryPopup() const { return PopupMenu4; }
    // The rows in the order shown (made when asked for).
    const std::vector<zarn::ResultRow>& Rows() { return FTable.Rows(); }
    std::size_t RowCount() const { return FTable.RowCount(); }
    const TZarnTreeArrayString& Dict() const { return FSession.Dict(); }
    // The list's sort state: a new window starts unsorted.
    const zarn::SortState& CurrentSort() const { return FSession.Sort(); }

    // The handlers the window's events and commands run; each can be called directly. LoadDictionaries
    // goes on past a plug-in that fails; ReportLoadProblems then names such plug-ins in a warning box, and
    // ShowLoadWord says in the status bar what the last load read (until the next edit). A load stopped
    // from its progress panel keeps the data sets read before; the list follows them, and the status
    // bar and the information page say that it was stopped.
    void LoadDictionaries();
    void ReportLoadProblems();
    void ShowLoadWord();
    // The whole list again from the editor's text.
    void RichEdit1Change();
    // The editor's text changed (EN_CHANGE): only the rows of the lines that changed are made again,
    // found from the editor's selection and length before the edit and after it.
    void RichEdit1LinesChange();
    void ListView1ColumnClick(int column);
    void N1Click();
    void N2Click();
    void N3Click();
    // Lenient reading on or off (the Tools menu's checkable item): remembered, and the list made again.
    void N15Click();
    void LenientOfferClick();
    // The data set of the submenu's item index (ZarnWinFormDataSets.cpp): remembered, and read as
    // "電話番号辞書を再読込" does; the status bar's offer of the other set switches to it.
    void ChooseDataSet(std::size_t index);
    void DataSetOfferClick();
    HMENU DataSetMenu() const { return FDataSetMenu; }
    zarn::ListSession& Session() { return FSession; }
    zarn::Reading CurrentReading() const { return FSession.CurrentReading(); }
    void PopupMenu2Popup();
    void PopupMenu3Popup();
    void RichEditDD1Drop(const std::vector<std::wstring>& filelist);
    void ToolButton1Click();
    void ToolButton2Click();
    void CopyResults();
    // The result list's popup copy and Ctrl+C in the list: the selected rows, or every row without a selection.
    void CopyListSelection();
    // The summary page's rows as the clipboard's Unicode text: result TAB count TAB share CR LF per row.
    void CopySummary();
    void SaveResults(const std::wstring& path);
    // On the summary page the save command writes the summary (code page 932) to path.
    void SaveSummary(const std::wstring& path);
    // The opened or dropped .csv/.tsv file written back with the results as a last column, the column
    // used said (ZarnWinFormSheetSave.cpp).
    void V1Click();
    // The summary page is the one shown: the save command writes the summary, and says so.
    bool SummaryShown() const;

    // A modal message box; tests replace it to read the message.
    std::function<void(const std::wstring&)> ShowMessage;
    // The same with the warning icon, for plug-ins that could not be read; tests replace it.
    std::function<void(const std::wstring&)> ShowWarning;
    // Runs a common dialog (GetOpenFileNameW or GetSaveFileNameW on the given structure); tests replace it.
    std::function<bool(OPENFILENAMEW&, bool save)> RunFileDialog;
    // Asks how the results, which Shift-JIS cannot hold, are saved (zarn::ShiftJisQuestionText naming the
    // first such line and their number): UTF-8, Shift-JIS with '?' for what it lacks, or not at all (the
    // three buttons of ShiftJisSaveQuestion). Tests replace it.
    std::function<zarn::SaveEncodingChoice(const zarn::UnmappableLines&)> AskSaveEncoding;
    // Asks before a file that is mostly not text is loaded (the question names it; Yes and No); true for
    // yes. Tests replace it.
    std::function<bool(const std::wstring&)> AskToLoadNotText;
    // Asks which column holds the telephone numbers, from the columns' names: its index, or none when
    // cancelled. Tests replace it.
    std::function<std::optional<std::size_t>(const std::vector<std::wstring>&)> AskPhoneColumn;

    // The caution line under the result list and the counts in status panel 0, as the user reads them.
    std::wstring CautionText() const;
    // The caution as the notes draw it at the window's size: CautionText() or its start and "…".
    const std::wstring& CautionShown() const { return FCautionShown; }
    std::wstring CountsText() const;
    // The tool-tip of a result cell in the row shown at place.
    std::wstring ResultTipText(std::size_t place) const;
    // The offer of lenient reading in status panel 3 (a click there turns it on); empty when there is none.
    std::wstring LenientOfferText() const;
    // The offer of the other data set in status panel 4 ("2020年の辞書にすると N 行を特定できます"); empty
    // when there is none.
    std::wstring DataSetOfferText() const;
    // Its tool-tip: the offer and what a click does.
    std::wstring DataSetOfferHint() const;
    // Whether the editor still holds the untouched placeholder, which the first click selects whole.
    bool PlaceholderArmed() const { return FPlaceholderArmed; }

private:
    // The sizes the layout keeps (pixels).
    static constexpr int kStatusPanel0Width = 200;
    static constexpr int kStatusPanel2Width = 100;
    static constexpr int kLenientOfferPanel = 3;
    static constexpr int kDataSetOfferPanel = 4;
    static constexpr int kSplitterWidth = 3;
    static constexpr int kEditorLeast = 120;  // the editor's and the pages' widths in the smallest window
    static constexpr int kPagesLeast = 180;

    // Message dispatch (ZarnWinForm.cpp).
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: the editor's change event, a menu item or a tool button; false for any other.
    bool CommandMessage(WPARAM wParam, LPARAM lParam);
    // WM_INITMENUPOPUP: a menu's items enabled as they apply now.
    void MenuOpens(HMENU menu);
    // The save dialog both saves show (asks before overwriting, read-only box hidden, path must exist,
    // resizable), proposing the name `proposed` (a path in it is where the dialog starts): the path
    // chosen, or none when cancelled. filters: the dialog's list (DialogFilter), extension without its dot.
    std::optional<std::wstring> AskSavePath(std::wstring proposed, const std::wstring& filters,
                                            const std::wstring& extension);
    // WM_SETCURSOR: the wait cursor while busy, the splitter's over the window's own client area; false
    // where the system's default applies.
    bool SetMouseCursor(HWND under, UINT hitTest);
    // The mouse on Splitter1, between the editor and the pages: pressed, moved, released.
    void SplitterMouse(UINT msg, LPARAM lParam);

    // Where the window opens and how it divides its width (ZarnWinFormPlace.cpp).
    // Under the mouse, wholly in the work area of the monitor under it.
    void PlaceUnderMouse();
    // WM_GETMINMAXINFO: the smallest size at which the list still shows its header and rows.
    void MinimumSize(MINMAXINFO& info) const;
    // The result list's header, three rows and its scroll bar: the height it never goes below.
    int ListLeastHeight() const;
    // The editor's share of the width, from the last run (187 pixels of the first size at first).
    void RestoreEditorShare();
    void RememberEditorShare();
    // The window's size (of its normal, not maximised, frame) and whether it was maximised: written when
    // it closes, the next start opens so (within the work area and the smallest size).
    void RememberWindowSize();
    bool FOpenMaximized = false;
    // The editor's width in a client area clientWidth wide, by its share.
    int EditorWidth(int clientWidth) const;
    // The splitter dragged to x: the editor's share follows.
    void MoveSplitter(int x, int clientWidth);
    LRESULT Notify(const NMHDR& header);
    // LVN_GETDISPINFOW of the result list and of the summary list: the text of one cell.
    void ResultCell(NMLVDISPINFOW& info);
    void SummaryCell(NMLVDISPINFOW& info);
    void ReportError(const std::wstring& text);
    // Every control placed for the client area's size; the editor's own size stays while sizeEditor is
    // false (a drag of the splitter), which only cuts it off where the pages begin.
    void FormResize(bool sizeEditor = true);
    // The list's columns share its width in the proportions they have.
    static void ShareColumnWidths(HWND list);
    void ShowPage(int index);
    void RefreshList();
    void UpdateSortArrows();
    void ShowReadingInStatusBar();
    // The data sets' submenu after a load (and the message of a remembered set that is gone).
    void CreateDataSetMenu();
    void ShowDataSets();

    // How the controls read (ZarnWinFormLooks.cpp).
    struct MenuLook {
        std::wstring text;   // the caption, then TAB and the shortcut
        int image = -1;      // of ImageList1, or none
        bool bar = false;    // an item of the menu bar
        bool radio = false;  // one of a group of choices: a bullet, not a check mark, when checked
    };
    void SizeStatusParts();
    void CreateTips();
    bool TipText(NMTTDISPINFOW& tip);
    static LRESULT CALLBACK ResultListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR self);
    // The row of the result cell under the mouse, or -1.
    int ResultTipRow() const;
    LRESULT SummaryDraw(NMLVCUSTOMDRAW& draw);
    // A result cell that holds a character beyond U+FFFF (a surrogate pair), drawn by the window: the
    // list view draws each half of the pair as a character of its own.
    LRESULT ResultDraw(NMLVCUSTOMDRAW& draw);
    void DrawMenuInWindowFont(HMENU menu, UINT item, bool byPosition, int image, bool bar);
    // The Tools menu's save item names what it saves: the summary on the summary page, else the rows.
    void ShowSaveCommand(bool summaryShown);
    // The notes under the lists, width pixels wide and at most most high: the text each draws (all of the
    // caution where it fits, else as much as fits and "…") and the height that takes.
    int FitNotes(int width, int most);
    bool DrawNote(const DRAWITEMSTRUCT& item);
    bool MeasureMenuItem(MEASUREITEMSTRUCT& measure);
    bool DrawMenuItem(const DRAWITEMSTRUCT& item);
    // The editor's mouse and focus messages while it holds the untouched placeholder: true when the
    // message was used.
    bool PlaceholderMouse(HWND editor, UINT msg);
    void PlaceholderFocused(HWND editor);

    // The controls (ZarnWinFormControls.cpp).
    void FormCreate();
    void CreateWindowFont();
    void CreateMenus();
    void CreateToolBar();
    void CreatePages();
    void CreateStatusBar();
    void CreateEditor();

    // Commands (ZarnWinFormCommands.cpp).
    void Command(UINT id);
    void ContextMenu(HWND control, POINT at);

    // Session (ZarnWinFormSession.cpp).
    // The session's starting state: no sort, the reading mode remembered from the last run.
    void RestoreSession();
    // The rows of the lines the edit since before touched, made again; false when the window cannot
    // place the edit, and the list must be built whole.
    bool ApplyEditedLines(const EditorState& before);
    // The rows of the lines an edit touched, made again from the lines read around the edit; false when
    // they cannot be placed from what was read.
    bool ReplaceEditedRows(const EditorState& before, const LinesAround& around, const zarn::EditSpan& span,
                           std::size_t length, std::size_t lines);

    // EditorSwap::Host
    std::optional<std::wstring> PastedText() override;
    HWND CurrentEditor() const override { return FEditor; }
    HWND NewEditor() override;
    void PutEditorInPlace(HWND editor) override;
    void DestroyEditor(HWND editor) override;
    void EditorTextChanged() override
    {
        FPlaceholderArmed = false;
        RichEdit1LinesChange();
    }

    TForm1Options FOptions;
    HWND FHandle = nullptr;
    HWND ToolBar1 = nullptr;
    HWND FEditor = nullptr;
    HWND PageControl1 = nullptr;
    HWND ListView1 = nullptr;
    HWND RichEdit1 = nullptr;
    HWND ListView2 = nullptr;  // the summary page
    HWND FCaution = nullptr;   // one line under the result list: what the results mean
    HWND FCaution2 = nullptr;  // the same under the summary
    HWND StatusBar1 = nullptr;
    HWND ProgressBar1 = nullptr;
    HWND CancelButton1 = nullptr;  // beside the progress bar while a load runs: stops it
    HMENU MainMenu1 = nullptr;
    HMENU FFileMenu = nullptr;
    HMENU FToolsMenu = nullptr;
    HMENU FDataSetMenu = nullptr;  // ﾂｰﾙ > 電話番号辞書(&D)
    HMENU PopupMenu1 = nullptr;
    HMENU PopupMenu2 = nullptr;
    HMENU PopupMenu3 = nullptr;
    HMENU PopupMenu4 = nullptr;
    HIMAGELIST ImageList1 = nullptr;
    HWND FTips = nullptr;                                  // the note's tool-tip
    wchar_t FTipText[2048] = {};                           // the text of the tip shown
    int FTipRow = -1;                                      // the row whose result cell's tip is shown
    std::vector<std::unique_ptr<MenuLook>> FMenuLooks;     // the owner-drawn items' looks
    std::vector<std::unique_ptr<MenuLook>> FDataSetLooks;  // those of the data sets' items, made with them
    bool FPlaceholderArmed = true;                         // the editor holds the untouched placeholder
    bool FLoadCancelled = false;                           // the last load was stopped by the user
    bool FLoadWordShown = false;                           // the loader's panel holds the word of the last reload
    bool FClickSelects = true;                             // the next click into it selects it whole
    HFONT FFont = nullptr;
    int FFontHeight = 15;  // a line of FFont, in pixels
    // Panel2's share of the width beside the splitter; the splitter moves it.
    double FEditorShare = 0.3;
    bool FSplitting = false;

    zarn::RowTable FTable;  // the rows the list view shows
    // The dictionary, the rows (FTable), the sort state and the reading.
    zarn::ListSession FSession{FTable, FOptions.pluginDir};
    // The .csv/.tsv file the editor's text was last opened or dropped from, as its bytes were then.
    std::optional<zarn::sheet::OpenedSheet> FSheet;
    // The information page, progress bar, status texts and wait cursor of a load.
    WinLoaderHost FLoaderHost{[this] { ShowPage(static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0))); },
                              [this] { SizeStatusParts(); }};
    EditorSwap FSwap{*this};     // the large-replacement editor swap and the state before each edit
    zarn::Summary FSummary;      // the summary page's rows, made again with the list
    std::wstring FCellText;      // the text of the cell the list asked for last
    std::wstring FListFolder;    // the folder of the list opened last: where the file dialogs start
    std::wstring FCautionShown;  // what the notes draw (FitNotes)
};

}  // namespace zarn::win
