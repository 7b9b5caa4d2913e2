// What a list window does between its widgets and the core, written once for the Qt and the Win32
// window: the number dictionary and its flattened copy, the rows of the result list, the sort state,
// the reading (exact or lenient); loading the plug-ins, the column-header click and "do not sort", the
// reading switch, the rows of the whole text and of an edit of a few lines, what a save writes and the
// file name it proposes. The window keeps its widgets, hands the session the editor's text and tells
// its widgets what changed. Questions to the user go through Questions, which the window answers with a
// dialog and the tests answer themselves.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnCharTables.h"
#include "ZarnDataSets.h"
#include "ZarnFlatTree.h"
#include "ZarnLenient.h"
#include "ZarnLineChange.h"
#include "ZarnResultRows.h"
#include "ZarnRowTable.h"
#include "ZarnSaveQuestion.h"
#include "ZarnTreeArray.h"
#include "ZarnWindowLoaderHost.h"

namespace zarn {

// The file name a save proposes: the date as yyyymmdd plus ".tsv", e.g. 20050903.tsv; a save of the
// summary puts window_texts::kSummaryFileSuffix before ".tsv" (UTF-8).
std::string ProposedTsvFileName(int year, unsigned month, unsigned day);
std::string ProposedSummaryFileName(int year, unsigned month, unsigned day);

// What a save of rows writes: code page 932 when it holds every row. Otherwise saveEncoding is asked (only
// then, with those rows): UTF-8, which starts with a byte-order mark, as spreadsheets need to read it as
// UTF-8; code page 932 with '?' for each character it lacks; or nothing (nullopt), also when nobody is
// there to ask.
std::optional<std::string> TsvExportBytes(const std::vector<ResultRow>& rows, const SaveEncodingQuestion& saveEncoding);

// What a save of the summary writes: result TAB count TAB share CR LF per row, code page 932. Its texts
// are the dictionary's carriers and the two fixed labels, all code page 932 already, so the question
// of the rows never arises.
std::string SummaryTsvBytes(const Summary& summary);

// The window's parts of the lenient switch (ListSession::SwitchReading).
struct ReadingSwitch {
    std::function<void(Reading)> remember;  // for the next start, and in the menu item's check mark
    std::function<void()> showReading;      // the status bar says which reading is on
    std::function<bool()> summaryShown;     // the "集計" page is in front
    std::function<void()> rebuildList;      // every row again
    std::function<void()> showSummary;      // brings the "集計" page to the front
};

class ListSession {
public:
    // What the session asks the user.
    struct Questions {
        // The list holds characters that Shift-JIS cannot hold: save as UTF-8, as Shift-JIS with '?', or
        // not at all? (The window asks it in ShiftJisQuestionText.) Unset: not at all.
        SaveEncodingQuestion saveEncoding;
    };
    // Takes a block of whole lines of the editor's text (UTF-8, each line ended by a line break; the
    // last one may lack it).
    using LineSink = std::function<void(std::string_view utf8Lines)>;

    // table: the rows the window shows (its listener tells the view). pluginDir: empty means `dll`
    // beside the executable; its sub-folders with plug-ins are the other data sets.
    ListSession(RowTable& table, std::filesystem::path pluginDir);
    ListSession(const ListSession&) = delete;
    ListSession& operator=(const ListSession&) = delete;

    Questions questions;

    // --- The dictionary
    const TZarnTreeArrayString& Dict() const { return FDict; }
    // The folder of the data set in use (after a load; before it, the plug-in folder itself).
    const std::filesystem::path& PluginDir() const { return FPluginDir; }
    // Fills the dictionary from the plug-ins of the data set chosen, reporting to host (the information
    // page ends in the data sets, DataSets::InfoLines); the other sets are read quietly for the notes and
    // the offer. A chosen set that is gone leaves the default in use (TakeFallBack). A plug-in that
    // fails costs that plug-in alone (LoadDictionaries): the load goes on with the others, and the
    // report (also LastLoad()) names it; the window tells the user. Whatever happens, the flattened copy
    // and the caution follow what the dictionary holds afterwards, and the host is put right
    // (WindowLoaderHost::EndLoad); a failure of the load itself then travels on. The rows stop being
    // those of the text: the window builds them all again (also after a load where plug-ins failed).
    const LoadReport& Load(WindowLoaderHost& host);
    // What the last load read, and what it could not.
    const LoadReport& LastLoad() const { return FLastLoad; }
    // The reload command empties the dictionary before it loads again.
    void ClearDictionary() { FDict.Clear(); }
    // What the results mean (code page 932): from the dates of the data sets the last load read.
    std::string Caution() const;

    // --- Data sets (ZarnDataSets.h)
    // The set the next load reads, by its folder's name under the plug-in folder (empty: the default).
    void ChooseDataSet(std::string name) { FChosen = std::move(name); }
    const std::string& ChosenDataSet() const { return FChosen; }
    // The sets as the last load found them.
    const DataSets& Sets() const { return FSets; }
    // Once after a load that found the chosen set gone (and read the default instead): what to tell
    // the user (UTF-8). The choice is then the default's.
    std::optional<std::string> TakeFallBack();
    // The tool-tip of the result of the row shown at place (UTF-8, ZarnRowNote.h).
    std::string ResultNoteAt(std::size_t place) const;
    // The rows without a result that the offered other set gives a carrier; the window offers the
    // switch (OfferText) while it is not 0.
    std::size_t OtherSetWouldResolve() const { return FSets.Offered() ? FTable.OtherSetWouldResolve() : 0; }

    // --- Resolution
    Reading CurrentReading() const { return FReading; }
    // The reading the window starts with (the one it remembered).
    void SetReading(Reading reading) { FReading = reading; }
    // The lenient switch, as the menu item and the click on the offer turn it: the reading changes, the
    // window remembers it and shows it, and the list is built again in it. Whoever turns the reading
    // over while looking at the summary wants to see it change there, so that page stays in front.
    void SwitchReading(Reading reading, const ReadingSwitch& window);
    // The result of one line (code page 932) against the flattened dictionary, in the current reading.
    std::string_view Resolve(std::string_view cp932line) const;

    // --- The rows
    RowTable& Table() { return FTable; }
    // The rows are those of the editor's text (built whole at least once since it was set).
    bool RowsCurrent() const { return FRowsCurrent; }
    // The list emptied before a new text comes in (a file opened or dropped): a million old rows and
    // the new text are never held together.
    void ClearRows();
    // Every row again: feed hands the editor's text to its LineSink in blocks, in order. The old rows go
    // first; the list is shown sorted by the sort state also when feed fails. Returns the rows built.
    std::size_t RebuildRows(std::size_t expectedRows, const std::function<void(const LineSink&)>& feed);
    // An edit of whole lines: lines [first, first + linesRemoved) of the old text became lines [first,
    // first + linesAdded) of the new one, which has newRows rows. The rows to replace, or nullopt when
    // the list must be built whole instead (its rows are not those of the old text, or the edit
    // replaces them all).
    std::optional<LineChange> PlanLineEdit(std::size_t first, std::size_t linesRemoved, std::size_t linesAdded,
                                           std::size_t newRows) const;
    // Replaces the rows change names by the rows of addedLines (UTF-8, the change.added new lines, as
    // LineSink takes them). False when the table did not hold those rows (nothing changed then): build
    // the list whole.
    bool ApplyLineEdit(const LineChange& change, std::string_view addedLines);
    // "全 n 行: ..." for the status bar (code page 932).
    std::string TallyText() const;
    // The rows that get no result but would get a carrier in the lenient reading, counted as the rows
    // are built and edited; 0 while the reading is lenient. The window offers the switch while it is not 0.
    std::size_t LenientWouldResolve() const;

    // --- Sorting
    const SortState& Sort() const { return FSort; }
    // Whether the sorted column is shown ascending (for the header's arrow).
    bool SortAscending() const;
    // A click on the header of column: it becomes the sort column and its direction turns over. False
    // (nothing changed) for a column that does not sort; otherwise the window sorts its rows by Sort().
    bool ClickColumn(int column);
    // "並び替えを行わない": input order from now on; each column keeps its direction. The window builds the
    // list again.
    void DoNotSort() { FSort.column = -1; }

    // --- Export
    // The bytes a save of the rows in their shown order writes (TsvExportBytes with questions.saveEncoding).
    std::optional<std::string> ExportBytes();
    // The clipboard's text of a copy in the list (UTF-8, FormatRowsTsvUtf8): the rows at the given places
    // of the shown order (the selection), in that order whatever order they were selected in; every row
    // when places is empty (nothing selected). Places past the last row are left out.
    std::string CopyText(std::vector<std::size_t> places);
    // The bytes a save of the summary of the rows writes (SummaryTsvBytes).
    std::string SummaryExportBytes() const;

private:
    std::vector<ResultRow> RowsOf(std::string_view utf8Lines) const;
    // Whether a line without a result in the exact reading gets a carrier in the lenient one.
    bool LenientWouldResolve(std::string_view cp932line) const;

    RowTable& FTable;
    std::filesystem::path FRootDir;    // the plug-in folder whose sub-folders are the other sets
    std::filesystem::path FPluginDir;  // the folder of the set in use
    DataSets FSets;
    std::string FChosen;
    std::optional<std::string> FFallBack;
    // The code page 932 conversion of the editor's lines, a table look-up per character once each
    // character has been seen (made for the first rows).
    mutable std::unique_ptr<Cp932CharTables> FCharTables;
    TZarnTreeArrayString FDict;
    TZarnFlatTree FFlatDict;  // FDict flattened for resolving lines; made again after every load
    std::vector<std::string> FDataSetDates;
    LoadReport FLastLoad;
    Reading FReading = Reading::Exact;
    SortState FSort;
    bool FRowsCurrent = false;
};

}  // namespace zarn
