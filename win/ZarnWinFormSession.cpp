#include "ZarnWinForm.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "WinNotText.h"
#include "WinRichEdit.h"
#include "WinSystem.h"
#include "WinText.h"
#include "ZarnLenient.h"
#include "ZarnMessages.h"
#include "ZarnOpenProblem.h"
#include "ZarnReaderProcess.h"
#include "ZarnScopeExit.h"
#include "ZarnTally.h"
#include "ZarnTextCodec.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

}  // namespace

void TForm1::RestoreSession()
{
    FSession.SetReading(LoadLenientSetting(FOptions.settingsKey) ? zarn::Reading::Lenient : zarn::Reading::Exact);
    CheckMenuItem(FToolsMenu, ID_N15,
                  MF_BYCOMMAND | (FSession.CurrentReading() == zarn::Reading::Lenient ? MF_CHECKED : MF_UNCHECKED));
    ShowReadingInStatusBar();
    CreateDataSetMenu();
}

// --- the dictionaries -------------------------------------------------------------------------------------

void TForm1::LoadDictionaries()
{
    // Whatever happens, the caution and the data sets show what the dictionary holds now.
    const AtExit showCaution([this] {
        SetWindowTextW(FCaution, CautionText().c_str());
        SetWindowTextW(FCaution2, CautionText().c_str());
        FormResize();
        RefreshList();
        ShowDataSets();
    });
    FLoadCancelled = false;
    try {
        FSession.Load(FLoaderHost);
    } catch (const zarn::LoadCancelled&) {
        // Not a fault: the user stopped it. The data sets read before stay; the status bar says so.
        FLoadCancelled = true;
    }
}

void TForm1::ReportLoadProblems()
{
    const std::string failures = zarn::FailureMessages(FSession.LastLoad());
    if (!failures.empty())
        ShowWarning(Utf8ToWide(failures));
}

void TForm1::ShowLoadWord()
{
    // In the loader's panel, which has room while it holds a text; the next edit takes it away.
    FLoaderHost.SetStatusText(
        "  " + (FLoadCancelled ? zarn::ToCp932(zarn::messages::kLoadCancelled) : zarn::LoadWord(FSession.LastLoad())));
    FLoadWordShown = true;
}

std::wstring TForm1::CautionText() const
{
    return Cp932ToWide(FSession.Caution());
}

std::wstring TForm1::CountsText() const
{
    return Cp932ToWide(FSession.TallyText());
}

// --- the rows from the editor's text ---------------------------------------------------------------------

void TForm1::RichEdit1Change()
{
    const zarn::BusyScope busy(FLoaderHost);
    const AtExit refresh([this] { RefreshList(); });
    const std::size_t rows = FSession.RebuildRows(0, [this](const zarn::ListSession::LineSink& take) {
        // The old rows are gone: the list shows none until the new ones are there.
        ListView_SetItemCountEx(ListView1, 0, 0);
        take(EditorTextToUtf8(WindowText(FEditor)));
    });
    // Resolving any line brings the results page to the front.
    if (rows > 0)
        ShowPage(0);
}

void TForm1::RichEdit1LinesChange()
{
    if (FLoadWordShown) {
        FLoadWordShown = false;
        FLoaderHost.SetStatusText({});
    }
    const EditorState* before = FSwap.Before();
    // A change the window cannot place (the whole text set, or the first one): every row again.
    if (before == nullptr || !ApplyEditedLines(*before))
        RichEdit1Change();
}

bool TForm1::ApplyEditedLines(const EditorState& before)
{
    if (!FSession.RowsCurrent())
        return false;
    const zarn::BusyScope busy(FLoaderHost);
    const AtExit refresh([this] { RefreshList(); });
    const zarn::TextSelection selection = Selection(FEditor);
    const std::size_t length = TextLength(FEditor);
    const std::size_t lines = LineCount(FEditor);
    const zarn::EditSpan span = zarn::EditedSpan(before.selection, before.length, selection, length);
    const std::optional<LinesAround> around = ReadLinesAround(FEditor, span.from, span.newEnd, length);
    return around && ReplaceEditedRows(before, *around, span, length, lines);
}

bool TForm1::ReplaceEditedRows(const EditorState& before, const LinesAround& around, const zarn::EditSpan& span,
                               std::size_t length, std::size_t lines)
{
    const std::wstring& text = around.text;
    const bool reachesEnd = around.start + text.size() == length;
    // The line of the edit: counted back from the last line when the lines read reach the end
    // of the text (as when a list is typed at its end), otherwise asked for, which makes the
    // rich edit walk its text from the start.
    const std::size_t breaksBehind =
        reachesEnd ? static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\r')) : 0;
    const std::size_t first =
        reachesEnd && breaksBehind < lines ? lines - 1 - breaksBehind : LineOf(FEditor, span.from);
    const auto edited = text.begin() + static_cast<std::ptrdiff_t>(span.newEnd - around.start);
    const std::size_t lastNew = first + static_cast<std::size_t>(std::count(text.begin(), edited, L'\r'));
    // Whether a line end closes the text: read here when the lines reach its end, otherwise
    // unchanged by the edit, and then the old rows tell (a final empty line is no row).
    const std::size_t oldRows = FTable.RowCount();
    const bool lastLineEmpty =
        reachesEnd ? length == 0 || text.empty() || text.back() == L'\r' : before.lines == oldRows + 1;
    // The lines behind the span are the same in both texts, so the old text had as many behind it.
    if (lastNew + before.lines < lines + first ||
        !(reachesEnd || before.lines == oldRows || before.lines == oldRows + 1))
        return false;
    const std::size_t lastOld = lastNew + before.lines - lines;
    const std::optional<zarn::LineChange> change =
        FSession.PlanLineEdit(first, lastOld - first + 1, lastNew - first + 1, lines - (lastLineEmpty ? 1 : 0));
    if (!change)
        return false;
    // The added lines are the first change->added lines of the text read.
    std::size_t to = 0;
    for (std::size_t line = 0; line < change->added && to < text.size(); ++line) {
        const std::size_t lineEnd = text.find(L'\r', to);
        to = lineEnd == std::wstring::npos ? text.size() : lineEnd + 1;
    }
    if (!FSession.ApplyLineEdit(*change, EditorTextToUtf8(std::wstring_view(text).substr(0, to))))
        return false;
    // Resolving any line brings the results page to the front.
    if (change->added > 0)
        ShowPage(0);
    return true;
}

// --- sorting and the reading --------------------------------------------------------------------------------

void TForm1::ListView1ColumnClick(int column)
{
    if (!FSession.ClickColumn(column))
        return;
    const zarn::BusyScope busy(FLoaderHost);
    FTable.SortRows(FSession.Sort());
    RefreshList();
}

void TForm1::N1Click()
{
    const zarn::BusyScope busy(FLoaderHost);
    FSession.DoNotSort();
    RichEdit1Change();
}

void TForm1::N3Click()
{
    FSession.ClearDictionary();
    // The list follows what was read, also when the load itself failed; then the word of what was read,
    // and the plug-ins that failed.
    try {
        LoadDictionaries();
    } catch (...) {
        RichEdit1Change();
        throw;
    }
    RichEdit1Change();
    ShowLoadWord();
    ReportLoadProblems();
}

std::wstring TForm1::LenientOfferText() const
{
    const std::size_t rows = FSession.LenientWouldResolve();
    return rows == 0 ? std::wstring() : Cp932ToWide(zarn::LenientOfferText(rows));
}

void TForm1::LenientOfferClick()
{
    // The offer stands only while the reading is exact: a click turns lenient reading on, as the menu item.
    if (FSession.LenientWouldResolve() > 0)
        N15Click();
}

void TForm1::N15Click()
{
    const bool lenient = FSession.CurrentReading() != zarn::Reading::Lenient;
    const auto remember = [this](zarn::Reading reading) {
        const bool on = reading == zarn::Reading::Lenient;
        CheckMenuItem(FToolsMenu, ID_N15, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
        SaveLenientSetting(FOptions.settingsKey, on);
    };
    FSession.SwitchReading(lenient ? zarn::Reading::Lenient : zarn::Reading::Exact,
                           {.remember = remember,
                            .showReading = [this] { ShowReadingInStatusBar(); },
                            .summaryShown = [this] { return SummaryShown(); },
                            .rebuildList = [this] { RichEdit1Change(); },
                            .showSummary = [this] { ShowPage(2); }});
}

// --- opening a list, saving and copying the results -------------------------------------------------------

void TForm1::RichEditDD1Drop(const std::vector<std::wstring>& filelist)
{
    if (filelist.empty())
        return;
    const std::wstring& path = filelist.front();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        const zarn::OpenPathProblem problem =
            attributes == INVALID_FILE_ATTRIBUTES ? zarn::OpenPathProblem::Missing : zarn::OpenPathProblem::NotAFile;
        ShowMessage(Utf8ToWide(zarn::OpenProblemText(WideToUtf8(path), problem)));
        return;
    }
    // Read whole before the editor changes: a file that cannot be read leaves the editor as it was. It is
    // opened and read once: the question below and the text come from the same bytes.
    std::string bytes;
    {
        const zarn::BusyScope busy(FLoaderHost);
        bytes = ReadWholeFile(path);
    }
    // A file that is mostly not text is loaded only when the user says so; else the editor keeps its text.
    if (!MayLoadAsText(path, bytes, AskToLoadNotText))
        return;
    // A spreadsheet file is kept as it came, for the save that writes it back with the results.
    const std::string name = WideToUtf8(std::filesystem::path(path).filename().wstring());
    if (const char delimiter = zarn::sheet::DelimiterOfFileName(name); delimiter != 0)
        FSheet = zarn::sheet::OpenedSheet{bytes, delimiter, name};
    else
        FSheet.reset();
    std::size_t nuls = 0;  // NULs shown as U+FFFD
    {
        const zarn::BusyScope busy(FLoaderHost);
        std::wstring text = Utf8ToWide(zarn::DecodeUnknownText(std::exchange(bytes, std::string())));
        nuls = PrepareForRichEdit(text);
        // The whole content replaced: the list follows it once. One undo step, as a paste over everything:
        // the text before is kept, and Ctrl+Z brings it back.
        SendMessageW(FEditor, EM_SETSEL, 0, -1);
        FSwap.ReplaceSelection(text, true);
        SendMessageW(FEditor, EM_SETSEL, 0, 0);
        SendMessageW(FEditor, EM_SCROLLCARET, 0, 0);
    }
    // The open and save dialogs start where this list came from.
    FListFolder = std::filesystem::path(path).parent_path().wstring();
    std::wstring said;
    if (nuls > 0)
        said = Quoted(path) + WideText(texts::kNulsReplacedHead) + std::to_wstring(nuls) +
               WideText(texts::kNulsReplacedTail);
    // A drop of several files loads the first: the others are named by their number, never left unsaid.
    const std::string ignored = zarn::DropIgnoredText(filelist.size() - 1);
    if (!ignored.empty())
        said += (said.empty() ? L"" : L"\n") + Utf8ToWide(ignored);
    if (!said.empty())
        ShowMessage(said);
}

void TForm1::SaveResults(const std::wstring& path)
{
    // Code page 932, or UTF-8 when the user accepts it for lines code page 932 cannot hold; nothing when
    // the user declines.
    CheckSaveTarget(path);
    const std::optional<std::string> bytes = FSession.ExportBytes();
    if (!bytes)
        return;
    const zarn::BusyScope busy(FLoaderHost);
    WriteFileReplacing(path, *bytes);
}

void TForm1::CopyResults()
{
    const zarn::BusyScope busy(FLoaderHost);
    // Unicode text: result TAB line CR LF per row, each row's typed line where code page 932 lacks it.
    CopyToClipboard(FHandle, Utf8ToWide(zarn::FormatRowsTsvUtf8(FTable.Rows())));
}

void TForm1::CopyListSelection()
{
    // The rows selected in the list, in the order shown; every row where none is selected.
    std::vector<zarn::ResultRow> selected;
    const std::vector<zarn::ResultRow>& rows = FTable.Rows();
    for (int at = ListView_GetNextItem(ListView1, -1, LVNI_SELECTED); at >= 0;
         at = ListView_GetNextItem(ListView1, at, LVNI_SELECTED)) {
        if (static_cast<std::size_t>(at) < rows.size())
            selected.push_back(rows[static_cast<std::size_t>(at)]);
    }
    if (selected.empty()) {
        CopyResults();
        return;
    }
    CopyToClipboard(FHandle, Utf8ToWide(zarn::FormatRowsTsvUtf8(selected)));
}

void TForm1::CopySummary()
{
    CopyToClipboard(FHandle, Cp932ToWide(zarn::FormatSummaryTsv(FSummary, "\r\n")));
}

// The save command on the "集計" page writes the summary rather than the rows; the Tools menu's item and
// the tool button's hint say which of the two a click saves.

bool TForm1::SummaryShown() const
{
    return SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0) == 2;
}

void TForm1::SaveSummary(const std::wstring& path)
{
    // Code page 932 as the rows are saved; its texts are all code page 932 already, so nothing is asked.
    CheckSaveTarget(path);
    const std::string bytes = FSession.SummaryExportBytes();
    const zarn::BusyScope busy(FLoaderHost);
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
