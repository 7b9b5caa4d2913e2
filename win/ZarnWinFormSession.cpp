#include "ZarnWinForm.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <optional>

#include "WinRichEdit.h"
#include "WinSystem.h"
#include "WinText.h"
#include "ZarnCaution.h"
#include "ZarnLenient.h"
#include "ZarnMessages.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

}  // namespace

void TForm1::RestoreSession()
{
    FSorting = {};
    FReading = LoadLenientSetting(FOptions.settingsKey) ? zarn::Reading::Lenient : zarn::Reading::Exact;
    CheckMenuItem(FToolsMenu, ID_N15, MF_BYCOMMAND | (FReading == zarn::Reading::Lenient ? MF_CHECKED : MF_UNCHECKED));
    ShowReadingInStatusBar();
}

// --- the dictionaries -------------------------------------------------------------------------------------

void TForm1::LoadDictionaries()
{
    const std::filesystem::path dir = FOptions.pluginDir.empty() ? zarn::DefaultPluginDir() : FOptions.pluginDir;
    ForgetDataSets();
    try {
        zarn::LoadDictionaries(FDict, *this, zarn::messages::kApplicationTitle, dir);
    } catch (...) {
        FFlatDict.Rebuild(FDict);  // resolution follows whatever the tree holds, also after a failed load
        SetWindowTextW(FCaution, CautionText().c_str());
        throw;
    }
    FFlatDict.Rebuild(FDict);
    SetWindowTextW(FCaution, CautionText().c_str());
}

std::wstring TForm1::CautionText() const
{
    const std::filesystem::path dir = FOptions.pluginDir.empty() ? zarn::DefaultPluginDir() : FOptions.pluginDir;
    return Cp932ToWide(zarn::BuildCaution(DataSetDates(), dir));
}

std::wstring TForm1::CountsText() const
{
    return Cp932ToWide(zarn::TallyText(FTable.Tally()));
}

// --- the rows from the editor's text ---------------------------------------------------------------------

std::vector<zarn::ResultRow> TForm1::BuildRows(std::string_view text)
{
    std::vector<zarn::ResultRow> rows = zarn::BuildResultRows(
        text, [this](std::string_view line) { return zarn::ResolveLine(FFlatDict, line, FReading); });
    // Resolving any line brings the results page to the front.
    if (!rows.empty())
        ShowPage(0);
    return rows;
}

void TForm1::RichEdit1Change()
{
    BeginBusy();
    // The old rows go first, so a million of them are never held twice.
    FRowsCurrent = false;
    FTable.BeginLineRows();
    ListView_SetItemCountEx(ListView1, 0, 0);
    try {
        FTable.AddLineRows(BuildRows(EditorTextToUtf8(WindowText(FEditor))));
        FRowsCurrent = true;
    } catch (...) {
        FTable.EndLineRows(FSorting);
        RefreshList();
        EndBusy();
        throw;
    }
    FTable.EndLineRows(FSorting);
    RefreshList();
    EndBusy();
}

void TForm1::RichEdit1LinesChange()
{
    const EditorState* before = FSwap.Before();
    if (!FRowsCurrent || before == nullptr) {
        // A change the window cannot place (the whole text set, or the first one): every row again.
        RichEdit1Change();
        return;
    }
    BeginBusy();
    try {
        const zarn::TextSelection selection = Selection(FEditor);
        const std::size_t length = TextLength(FEditor);
        const std::size_t lines = LineCount(FEditor);
        const zarn::EditSpan span = zarn::EditedSpan(before->selection, before->length, selection, length);
        const std::optional<LinesAround> around = ReadLinesAround(FEditor, span.from, span.newEnd, length);
        FRowsCurrent = false;  // until the rows follow the new text
        if (around)
            ReplaceEditedRows(*before, *around, span, length, lines);
    } catch (...) {
        RefreshList();
        EndBusy();
        throw;
    }
    if (!FRowsCurrent) {
        EndBusy();
        RichEdit1Change();
        return;
    }
    RefreshList();
    EndBusy();
}

void TForm1::ReplaceEditedRows(const EditorState& before, const LinesAround& around, const zarn::EditSpan& span,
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
    if (lastNew + before.lines >= lines + first &&
        (reachesEnd || before.lines == oldRows || before.lines == oldRows + 1)) {
        const std::size_t lastOld = lastNew + before.lines - lines;
        const zarn::LineChange change = zarn::RowsOfLineEdit(first, lastOld - first + 1, lastNew - first + 1,
                                                             oldRows, lines - (lastLineEmpty ? 1 : 0));
        // A new text as a whole is built as a whole: the old rows go first.
        if (change.first > 0 || change.removed < oldRows) {
            // The added lines are the first change.added lines of the text read.
            std::size_t to = 0;
            for (std::size_t line = 0; line < change.added && to < text.size(); ++line) {
                const std::size_t lineEnd = text.find(L'\r', to);
                to = lineEnd == std::wstring::npos ? text.size() : lineEnd + 1;
            }
            std::string changed = EditorTextToUtf8(std::wstring_view(text).substr(0, to));
            if (!changed.empty() && changed.back() != '\n')
                changed += '\n';
            if (FTable.ReplaceLines(change.first, change.removed, BuildRows(changed), FSorting))
                FRowsCurrent = true;
        }
    }
}

// --- sorting and the reading --------------------------------------------------------------------------------

void TForm1::ListView1ColumnClick(int column)
{
    if (column < 0 || column > 1)
        return;
    BeginBusy();
    FSorting.column = column;
    FSorting.ascending[column] = FSorting.ascending[column] != 0 ? 0 : 1;
    FTable.SortRows(FSorting);
    RefreshList();
    EndBusy();
}

void TForm1::N1Click()
{
    BeginBusy();
    FSorting.column = -1;
    try {
        RichEdit1Change();
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
}

void TForm1::N3Click()
{
    FDict.Clear();
    LoadDictionaries();
    RichEdit1Change();
}

void TForm1::N15Click()
{
    FReading = FReading == zarn::Reading::Lenient ? zarn::Reading::Exact : zarn::Reading::Lenient;
    const bool lenient = FReading == zarn::Reading::Lenient;
    CheckMenuItem(FToolsMenu, ID_N15, MF_BYCOMMAND | (lenient ? MF_CHECKED : MF_UNCHECKED));
    SaveLenientSetting(FOptions.settingsKey, lenient);
    ShowReadingInStatusBar();
    // Whoever turns the reading over while looking at the summary wants to see it change there.
    const bool summaryShown = SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0) == 2;
    RichEdit1Change();
    if (summaryShown)
        ShowPage(2);
}

// --- opening a list, saving and copying the results -------------------------------------------------------

void TForm1::RichEditDD1Drop(const std::vector<std::wstring>& filelist)
{
    if (filelist.empty())
        return;
    const std::wstring& path = filelist.front();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ShowMessage(Quoted(path) + WideText(texts::kNotAFile));
        return;
    }
    std::size_t nuls = 0;  // NULs shown as U+FFFD
    BeginBusy();
    try {
        // Read whole before the editor changes: a file that cannot be read leaves the editor as it was.
        std::wstring text = Utf8ToWide(zarn::DecodeUnknownText(ReadWholeFile(path)));
        nuls = PrepareForRichEdit(text);
        // The whole content replaced: the list follows it once.
        SendMessageW(FEditor, EM_SETSEL, 0, -1);
        FSwap.ReplaceSelection(text, false);
        SendMessageW(FEditor, EM_SETSEL, 0, 0);
        SendMessageW(FEditor, EM_SCROLLCARET, 0, 0);
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
    if (nuls > 0)
        ShowMessage(Quoted(path) + WideText(texts::kNulsReplacedHead) + std::to_wstring(nuls) +
                    WideText(texts::kNulsReplacedTail));
}

void TForm1::SaveResults(const std::wstring& path)
{
    // Code page 932 as the system writes it; a list holding characters that code page 932 lacks is
    // offered as UTF-8 instead, so nothing the user typed is lost.
    std::string bytes;
    const std::vector<zarn::ResultRow>& rows = FTable.Rows();
    if (zarn::AnyUnmappable(rows)) {
        const int answer = MessageBoxW(FHandle, WideText(texts::kShiftJisQuestionShort),
                                       WideText(zarn::messages::kApplicationTitle), MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES)
            return;
        bytes = zarn::FormatRowsTsvUtf8(rows);
    } else {
        bytes = zarn::FormatRowsTsv(rows);
    }
    BeginBusy();
    try {
        WriteFileReplacing(path, bytes);
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
}

void TForm1::CopyResults()
{
    BeginBusy();
    // Unicode text: result TAB line CR LF per row, each row's typed line where code page 932 lacks it.
    const std::wstring text = Utf8ToWide(zarn::FormatRowsTsvUtf8(FTable.Rows()));
    try {
        CopyToClipboard(FHandle, text);
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
}

void TForm1::CopySummary()
{
    CopyToClipboard(FHandle, Cp932ToWide(zarn::FormatSummaryTsv(FSummary, "\r\n")));
}

}  // namespace zarn::win
