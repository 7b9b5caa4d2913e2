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

// Asked when code page 932 cannot hold some rows: save as UTF-8 instead?
using Utf8Question = std::function<bool(const UnmappableLines&)>;

// What a save of rows writes: code page 932, or UTF-8 when code page 932 cannot hold some row's
// characters and saveAsUtf8 (asked only then, with those rows) answers yes; nothing (nullopt) when it
// answers no. The UTF-8 file starts with a byte-order mark, which spreadsheets need to read it as UTF-8.
std::optional<std::string> TsvExportBytes(const std::vector<ResultRow>& rows, const Utf8Question& saveAsUtf8);

// What a save of the summary writes: result TAB count TAB share CR LF per row, code page 932. Its texts
// are the dictionary's carriers and the two fixed labels, all code page 932 already, so the question
// of the rows never arises.
std::string SummaryTsvBytes(const Summary& summary);

class ListSession {
public:
    // What the session asks the user.
    struct Questions {
        // The list holds characters that Shift-JIS cannot hold: save as UTF-8 instead? (The window asks
        // it in ShiftJisQuestionText.) Unset: no.
        Utf8Question saveAsUtf8;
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
    // Adds every plug-in of the data set chosen to the dictionary, reporting to host (the information
    // page ends in the data sets, DataSets::InfoLines); the other sets are read quietly for the notes
    // and the offer. A chosen set that is gone leaves the default in use (TakeFallBack). Whatever happens,
    // the flattened copy and the caution follow what the dictionary holds afterwards, and the host is
    // put right (WindowLoaderHost::EndLoad); a failure then travels on. The rows stop being those of
    // the text: the next change builds them all.
    void Load(WindowLoaderHost& host);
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
    // The lenient switch; the window remembers it and builds the list again.
    void SetReading(Reading reading) { FReading = reading; }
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
    // The bytes a save of the rows in their shown order writes (TsvExportBytes with questions.saveAsUtf8).
    std::optional<std::string> ExportBytes();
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
    Reading FReading = Reading::Exact;
    SortState FSort;
    bool FRowsCurrent = false;
};

}  // namespace zarn
