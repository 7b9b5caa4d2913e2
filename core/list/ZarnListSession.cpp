#include "ZarnListSession.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ZarnCaution.h"
#include "ZarnCharTables.h"
#include "ZarnDataSetTexts.h"
#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnRowNote.h"
#include "ZarnScopeExit.h"
#include "ZarnTally.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"
#include "ZarnWindowTexts.h"

namespace zarn {
std::string ProposedTsvFileName(int year, unsigned month, unsigned day)
{
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02u%02u.tsv", year, month, day);
    return name;
}

std::string ProposedSummaryFileName(int year, unsigned month, unsigned day)
{
    std::string name = ProposedTsvFileName(year, month, day);
    name.insert(name.size() - 4, window_texts::kSummaryFileSuffix);
    return name;
}

std::optional<std::string> TsvExportBytes(const std::vector<ResultRow>& rows, const SaveEncodingQuestion& saveEncoding)
{
    // Code page 932 as the system writes it; a list holding characters that code page 932 lacks is
    // offered as UTF-8 instead, so nothing the user typed is lost unless the user chooses so.
    const UnmappableLines unmappable = FindUnmappable(rows);
    if (unmappable.count == 0) {
        return FormatRowsTsv(rows);
    }
    switch (saveEncoding ? saveEncoding(unmappable) : SaveEncodingChoice::Cancel) {
        case SaveEncodingChoice::Utf8: return std::string(kUtf8Bom) + FormatRowsTsvUtf8(rows);
        case SaveEncodingChoice::ShiftJisLossy: return FormatRowsTsv(rows);
        case SaveEncodingChoice::Cancel: break;
    }
    return std::nullopt;
}

std::string SummaryTsvBytes(const Summary& summary)
{
    return FormatSummaryTsv(summary, "\r\n");
}

ListSession::ListSession(RowTable& table, std::filesystem::path pluginDir)
    : FTable(table), FRootDir(pluginDir.empty() ? DefaultPluginDir() : std::move(pluginDir)), FPluginDir(FRootDir)
{}

const LoadReport& ListSession::Load(WindowLoaderHost& host)
{
    FLastLoad = {};
    // Rows resolved against the dictionaries before are not kept line by line: the next change builds all.
    FRowsCurrent = false;
    host.ForgetDataSets();
    // Resolution follows whatever the tree holds, also after a failed load; whatever the loader left
    // behind (a raised cursor, a frozen page, a visible progress bar) is put right before an error
    // travels on.
    // A chosen set that is gone: the default is read, and named once it is (its title comes from its plug-ins).
    std::string gone;
    const AtExit follow([this, &host, &gone] {
        FFlatDict.Rebuild(FDict);
        FDataSetDates = host.DataSetDates();
        host.EndLoad();
        if (!gone.empty()) {
            FFallBack = std::string(data_set_texts::kFellBack[0]) + gone + data_set_texts::kFellBack[1] +
                        DecodeCp932(FSets.InUse().title) + data_set_texts::kFellBack[2];
        }
    });
    FSets.Scan(FRootDir);
    if (!FSets.Select(FChosen)) {
        gone = std::exchange(FChosen, std::string());
    }
    FPluginDir = FSets.InUse().folder.dir;
    FSets.ReadOthers();
    DataSetLoadHost setHost(host, FSets);
    FLastLoad = LoadDictionaries(FDict, setHost, messages::kApplicationTitle, FPluginDir);
    return FLastLoad;
}

std::optional<std::string> ListSession::TakeFallBack()
{
    return std::exchange(FFallBack, std::nullopt);
}

std::string ListSession::ResultNoteAt(std::size_t place) const
{
    bool utf8 = false;
    const std::string_view line = FTable.Cell(place, 1, utf8);
    const std::string cp932 = utf8 ? EncodeCp932(line).bytes : std::string(line);
    return ResultNote(FTable.ResultAt(place), cp932, FTable.LenientWouldResolveAt(place), FReading, FSets);
}

std::string ListSession::Caution() const
{
    return BuildCaution(FDataSetDates, FPluginDir);
}

std::string_view ListSession::Resolve(std::string_view cp932line) const
{
    return ResolveLine(FFlatDict, cp932line, FReading);
}

void ListSession::SwitchReading(Reading reading, const ReadingSwitch& window)
{
    FReading = reading;
    window.remember(reading);
    window.showReading();
    const bool summaryShown = window.summaryShown();
    window.rebuildList();
    if (summaryShown) {
        window.showSummary();
    }
}

bool ListSession::LenientWouldResolve(std::string_view cp932line) const
{
    if (ReadsTheSameBothWays(cp932line)) {
        return false;
    }
    const std::string_view lenient = ResolveLine(FFlatDict, cp932line, Reading::Lenient);
    return !lenient.empty() && lenient != kUnidentified;
}

std::vector<ResultRow> ListSession::RowsOf(std::string_view utf8Lines) const
{
    // A line without a result, while it is at hand, is also read the lenient way and looked up in the
    // other set offered: the offers count such rows without ever reading the text again. The lines come
    // in order, once each.
    const TZarnFlatTree* other = FSets.OfferedDict();
    const bool exact = FReading == Reading::Exact;
    if (!FCharTables) {
        FCharTables = std::make_unique<Cp932CharTables>();
    }
    if (!exact && other == nullptr) {
        return BuildResultRows(
            utf8Lines, [this](std::string_view line) { return Resolve(line); }, FCharTables.get());
    }
    std::vector<std::size_t> wouldResolve;
    std::vector<std::size_t> otherWouldResolve;
    std::size_t index = 0;
    const auto known = [](std::string_view answer) { return !answer.empty() && answer != kUnidentified; };
    std::vector<ResultRow> rows = BuildResultRows(
        utf8Lines,
        [&](std::string_view line) {
            std::string_view result;
            if (exact) {
                result = Resolve(line);
                if (result.empty() && LenientWouldResolve(line)) {
                    wouldResolve.push_back(index);
                }
                if (result.empty() && other != nullptr && known(ResolveCarrier(*other, line))) {
                    otherWouldResolve.push_back(index);
                }
            } else {
                // The number is found in the line once, for both dictionaries.
                const ReducedNumber number = ReduceLenient(line);
                result = ResolveCarrier(FFlatDict, number.view());
                if (result.empty() && known(ResolveCarrier(*other, number.view()))) {
                    otherWouldResolve.push_back(index);
                }
            }
            ++index;
            return result;
        },
        FCharTables.get());
    for (const std::size_t row : wouldResolve) {
        rows[row].lenientWouldResolve = true;
    }
    for (const std::size_t row : otherWouldResolve) {
        rows[row].otherSetWouldResolve = true;
    }
    return rows;
}

void ListSession::ClearRows()
{
    FTable.SetRows({});
    FRowsCurrent = false;
}

std::size_t ListSession::RebuildRows(std::size_t expectedRows, const std::function<void(const LineSink&)>& feed)
{
    // The old rows go first, so a million of them are never held twice; the view is reset once.
    FRowsCurrent = false;
    FTable.BeginLineRows(expectedRows);
    std::size_t built = 0;
    {
        const AtExit end([this] { FTable.EndLineRows(FSort); });
        feed([this, &built](std::string_view utf8Lines) {
            std::vector<ResultRow> rows = RowsOf(utf8Lines);
            built += rows.size();
            FTable.AddLineRows(std::move(rows));
        });
    }
    FRowsCurrent = true;
    return built;
}

std::optional<LineChange> ListSession::PlanLineEdit(std::size_t first, std::size_t linesRemoved, std::size_t linesAdded,
                                                    std::size_t newRows) const
{
    if (!FRowsCurrent) {
        return std::nullopt;
    }
    const std::size_t oldRows = FTable.RowCount();
    const LineChange change = RowsOfLineEdit(first, linesRemoved, linesAdded, oldRows, newRows);
    // A new text as a whole is built as a whole.
    if (change.first == 0 && change.removed >= oldRows) {
        return std::nullopt;
    }
    return change;
}

bool ListSession::ApplyLineEdit(const LineChange& change, std::string_view addedLines)
{
    std::string ended;
    if (!addedLines.empty() && addedLines.back() != '\n') {
        ended.reserve(addedLines.size() + 1);
        ended.append(addedLines).push_back('\n');
        addedLines = ended;
    }
    FRowsCurrent = false;  // until the rows follow the new text
    std::vector<ResultRow> rows = RowsOf(addedLines);
    FRowsCurrent = FTable.ReplaceLines(change.first, change.removed, std::move(rows), FSort);
    return FRowsCurrent;
}

std::string ListSession::TallyText() const
{
    return zarn::TallyText(FTable.Tally());
}

std::size_t ListSession::LenientWouldResolve() const
{
    return FReading == Reading::Exact ? FTable.LenientWouldResolve() : 0;
}

bool ListSession::SortAscending() const
{
    return FSort.column >= 0 && FSort.ascending[FSort.column] != 0;
}

bool ListSession::ClickColumn(int column)
{
    if (column < 0 || column > 1) {
        return false;
    }
    FSort.column = column;
    FSort.ascending[column] = FSort.ascending[column] != 0 ? 0 : 1;
    return true;
}

std::optional<std::string> ListSession::ExportBytes()
{
    return TsvExportBytes(FTable.Rows(), questions.saveEncoding);
}

std::string ListSession::CopyText(std::vector<std::size_t> places)
{
    const std::vector<ResultRow>& shown = FTable.Rows();
    if (places.empty()) {
        return FormatRowsTsvUtf8(shown);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::vector<ResultRow> chosen;
    chosen.reserve(places.size());
    for (const std::size_t place : places) {
        if (place < shown.size()) {
            chosen.push_back(shown[place]);
        }
    }
    return FormatRowsTsvUtf8(chosen);
}

std::string ListSession::SummaryExportBytes() const
{
    return SummaryTsvBytes(FTable.CarrierSummary());
}

}  // namespace zarn
