/*
 * Keeps the result rows in line order and shows them through a separate order list, so sorting
 * moves numbers and not rows. Incoming rows pass through Compact, which swaps their result text
 * for a number and keeps a count of rows for each number; the tallies are built from those counts.
 * A load runs BeginLineRows, AddLineRows and EndLineRows inside one model reset, while
 * ReplaceLines patches a range and tells the view as little as it can. Changes to the rows or
 * their order call Changed first, which drops the list cached by Rows.
 */
#include "ResultModel.h"

#include <QString>

#include <algorithm>
#include <functional>

#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

namespace {

// A cell shows at most this many bytes of its text: a line of a hundred megabytes would otherwise be
// decoded and laid out whole for every paint of its row. Copy and export take the whole line.
constexpr std::size_t kShownBytes = 4096;

// The start of text that is shown, cut before a whole character (code page 932 or UTF-8).
std::string_view ShownPart(std::string_view text, bool cp932)
{
    if (text.size() <= kShownBytes) {
        return text;
    }
    std::size_t end = 0;
    while (end < kShownBytes) {
        const auto c = static_cast<unsigned char>(text[end]);
        std::size_t length = 1;
        if (cp932) {
            length = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
        } else {
            length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        }
        if (end + length > kShownBytes) {
            break;
        }
        end += length;
    }
    return text.substr(0, end);
}

}  // namespace

TResultModel::TResultModel(QObject* parent) : QAbstractTableModel(parent)
{
    // An empty load sets up entry 0 of the tables. Without it the first typed form would get
    // number 0, which means none.
    BeginLineRows();
    EndLineRows({});
}

int TResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QString ResultToolTip(std::string_view result)
{
    if (result.empty()) {
        return QStringLiteral("結果が空欄: この番号の番号帯は電話番号辞書にありません"
                              "(固定電話などの番号、辞書の日付より後に割り当てられた番号帯、番号ではない行)。");
    }
    if (result == zarn::kUnidentified) {
        return QStringLiteral("特定できません: 番号が短く、番号帯を一つに決められません"
                              "(辞書にある番号帯の途中までしか入力されていません)。");
    }
    return QStringLiteral("辞書の日付の時点でこの番号帯が割り当てられていた事業者です。"
                          "番号ポータビリティなどで、現在はほかの事業者の番号になっている場合があります。");
}

QVariant TResultModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row& row = RowAt(index.row());
    if (role == Qt::ToolTipRole) {
        return index.column() == 0 ? ResultToolTip(FResults[row.result]) : QVariant();
    }
    // Typed forms are UTF-8, while lines and results are code page 932, so each needs its own cut
    // and decoding.
    if (index.column() == 1 && row.original != 0) {
        return QString::fromUtf8(ShownPart(FOriginals[row.original], false));
    }
    const std::string_view cell = index.column() == 0 ? std::string_view(FResults[row.result]) : row.line;
    return QString::fromStdString(zarn::DecodeCp932(ShownPart(cell, true)));
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case 0:
        return QStringLiteral("結果");
    case 1:
        return QStringLiteral("電話番号");
    default:
        return {};
    }
}
Qt::ItemFlags TResultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Gives the number of a result text, adding the text when it is new. Numbers stay valid until
// BeginLineRows: a text whose rows have all gone keeps its entry with a count of 0.
std::uint32_t TResultModel::ResultId(std::string_view text)
{
    // Rows in a row mostly share their result: the last one is tried first.
    static thread_local std::uint32_t last = 0;
    // last outlives a reset and is shared by the models of a thread, so it is only a guess: its
    // range and its text are both checked.
    if (last < FResults.size() && FResults[last] == text) {
        return last;
    }
    // The new number is the size before the append; FResults and FResultCounts grow together so
    // that one number serves both.
    const auto [it, added] = FResultIds.try_emplace(std::string(text), static_cast<std::uint32_t>(FResults.size()));
    if (added) {
        FResults.emplace_back(text);
        FResultCounts.push_back(0);
    }
    last = it->second;
    return last;
}

// Also counts the row, so each compacted row must end up in FRows, or the tallies drift from the
// rows.
TResultModel::Row TResultModel::Compact(zarn::ResultRow&& row)
{
    static_assert(sizeof(Row) <= 40, "a row of the list stays compact");
    Row compact{std::move(row.line), ResultId(row.result), 0};
    ++FResultCounts[compact.result];
    if (!row.original.empty()) {
        compact.original = static_cast<std::uint32_t>(FOriginals.size());
        FOriginals.push_back(std::move(row.original));
    }
    return compact;
}

const TResultModel::Row& TResultModel::RowAt(int shownRow) const
{
    const auto place = static_cast<std::size_t>(shownRow);
    return FRows[FOrder.empty() ? place : FOrder[place]];
}

// index is a place in FRows, not a shown row. Column 1 gives the line even where the cell shows
// the typed form, so sorting goes by the line.
std::string_view TResultModel::ColumnOf(std::size_t index, int column) const
{
    const Row& row = FRows[index];
    return column == 0 ? std::string_view(FResults[row.result]) : std::string_view(row.line);
}

zarn::ColumnText TResultModel::ColumnTexts() const
{
    return [this](std::size_t index, int column) { return ColumnOf(index, column); };
}

void TResultModel::Changed()
{
    FShownCurrent = false;
    FShown.clear();
    FShown.shrink_to_fit();
}

zarn::ResultTally TResultModel::Tally() const
{
    zarn::ResultTally tally;
    // Each distinct text is classified once and weighted by its count. Empty on 3 rows,
    // kUnidentified on 2 and a carrier on 5 give 10 rows: 5 resolved, 2 unidentified, 3 empty.
    for (std::size_t id = 0; id < FResults.size(); ++id) {
        zarn::ResultTally one;
        one.Add(FResults[id]);
        const std::size_t count = FResultCounts[id];
        tally.rows += count;
        tally.resolved += one.resolved * count;
        tally.unidentified += one.unidentified * count;
        tally.empty += one.empty * count;
    }
    return tally;
}

zarn::Summary TResultModel::CarrierSummary() const
{
    zarn::CarrierTally tally;
    for (std::size_t id = 0; id < FResults.size(); ++id) {
        // Texts that no row uses any more are still listed; they stay out of the summary.
        if (FResultCounts[id] > 0) {
            tally.Add(FResults[id], FResultCounts[id]);
        }
    }
    return tally.Result();
}

const std::vector<zarn::ResultRow>& TResultModel::Rows()
{
    // A flag tells whether the list is current, because an empty list is also the right answer for
    // no rows. The returned reference holds good until the next Changed.
    if (!FShownCurrent) {
        FShown.clear();
        FShown.reserve(FRows.size());
        for (int place = 0; place < rowCount(); ++place) {
            const Row& row = RowAt(place);
            FShown.push_back(zarn::ResultRow{FResults[row.result], row.line,
                                             row.original != 0 ? FOriginals[row.original] : std::string()});
        }
        FShownCurrent = true;
    }
    return FShown;
}

void TResultModel::SetRows(std::vector<zarn::ResultRow> rows)
{
    BeginLineRows();
    AddLineRows(std::move(rows));
    EndLineRows({});
}

// Opens a model reset that EndLineRows closes, so the two calls must be paired.
void TResultModel::BeginLineRows()
{
    beginResetModel();
    Changed();
    FRows.clear();
    FRows.shrink_to_fit();
    FOrder.clear();
    FOrder.shrink_to_fit();
    FResults.assign(1, std::string());
    FResultCounts.assign(1, 0);
    FResultIds.clear();
    FResultIds.emplace(std::string(), 0);
    FOriginals.assign(1, std::string());
}

void TResultModel::AddLineRows(std::vector<zarn::ResultRow> rows)
{
    if (FRows.capacity() < FRows.size() + rows.size()) {
        // Room for more, and for lines added later (room never used costs no memory).
        const std::size_t size = FRows.size() + rows.size();
        // At least doubling keeps many small blocks from moving all rows each time. Growing from
        // nothing to 1000 rows reserves 1000 + 125 + 64 = 1189.
        FRows.reserve(std::max(size + size / 8 + 64, FRows.capacity() * 2));
    }
    for (zarn::ResultRow& row : rows) {
        FRows.push_back(Compact(std::move(row)));
    }
}

void TResultModel::EndLineRows(const zarn::SortState& s)
{
    // Without a sort column FOrder stays empty from BeginLineRows, which means line order.
    if (s.column >= 0) {
        FOrder = zarn::SortOrderBy(FRows.size(), ColumnTexts(), s);
    }
    FTiesByLine = true;
    endResetModel();
}

bool TResultModel::ReplaceLines(std::size_t first, std::size_t removed, std::vector<zarn::ResultRow> rows,
                                const zarn::SortState& s)
{
    if (first + removed > FRows.size()) {
        return false;
    }
    Changed();
    // The old rows leave the counts while FRows still holds them; Compact below counts the new
    // ones.
    for (std::size_t line = first; line < first + removed; ++line) {
        --FResultCounts[FRows[line].result];
    }
    const std::size_t added = rows.size();
    std::vector<Row> compact;
    compact.reserve(added);
    for (zarn::ResultRow& row : rows) {
        compact.push_back(Compact(std::move(row)));
    }
    rows = {};
    const auto at = static_cast<std::ptrdiff_t>(first);
    // For 3 lines replaced by 5, three rows are overwritten and two inserted behind them; for 5
    // replaced by 3, the last two are erased.
    const auto splice = [&] {
        // Rows replaced in place where the counts overlap; only the difference moves the rows behind.
        const std::size_t common = std::min(removed, added);
        std::move(compact.begin(), compact.begin() + static_cast<std::ptrdiff_t>(common), FRows.begin() + at);
        if (removed > common) {
            FRows.erase(FRows.begin() + at + static_cast<std::ptrdiff_t>(common),
                        FRows.begin() + at + static_cast<std::ptrdiff_t>(removed));
        } else if (added > common) {
            FRows.insert(FRows.begin() + at + static_cast<std::ptrdiff_t>(common),
                         std::make_move_iterator(compact.begin() + static_cast<std::ptrdiff_t>(common)),
                         std::make_move_iterator(compact.end()));
        }
    };

    // Unsorted, a line number is also its shown row, so the view can be told the exact range added
    // or removed.
    if (s.column < 0 && FOrder.empty()) {
        const std::size_t common = std::min(removed, added);
        if (removed > common) {
            beginRemoveRows({}, static_cast<int>(first + common), static_cast<int>(first + removed - 1));
            splice();
            endRemoveRows();
        } else if (added > common) {
            beginInsertRows({}, static_cast<int>(first + common), static_cast<int>(first + added - 1));
            splice();
            endInsertRows();
        } else {
            splice();
        }
        if (common > 0) {
            emit dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(first + common - 1), 1));
        }
        return true;
    }

    // Many lines at once, or an order whose equal rows are not in line order: sorting everything again
    // costs no more and gives the order a full rebuild gives.
    if (!FTiesByLine || s.column < 0 || FOrder.size() != FRows.size() || (removed + added) * 8 > FRows.size()) {
        // Among 1000 rows, 62 lines replaced by 63 give 125 * 8 = 1000 and still move singly; 63
        // by 63 give 1008 and are sorted anew here.
        beginResetModel();
        splice();
        FOrder.clear();
        if (s.column >= 0) {
            FOrder = zarn::SortOrderBy(FRows.size(), ColumnTexts(), s);
        }
        FTiesByLine = true;
        endResetModel();
        return true;
    }

    // Each old row leaves its place, then each new row enters its place, found by binary search.
    const zarn::ColumnText texts = ColumnTexts();
    std::vector<std::size_t> places;
    places.reserve(removed);
    // Places are searched while FRows and FOrder still hold the old rows, whose texts the search
    // compares.
    for (std::size_t line = first; line < first + removed; ++line) {
        places.push_back(zarn::SortedPlaceBy(texts, FOrder, line, s));
    }
    // Highest place first, so each erasure leaves the remaining places valid: 2, 5 and 9 go as 9,
    // 5, 2.
    std::sort(places.begin(), places.end(), std::greater<>());
    for (const std::size_t place : places) {
        beginRemoveRows({}, static_cast<int>(place), static_cast<int>(place));
        FOrder.erase(FOrder.begin() + static_cast<std::ptrdiff_t>(place));
        endRemoveRows();
    }
    splice();
    for (std::size_t& line : FOrder) {
        if (line >= first + removed) {
            line = line + added - removed;
        }
    }
    // Lines enter one at a time, so each search also sees the new lines placed before it.
    for (std::size_t line = first; line < first + added; ++line) {
        const std::size_t place = zarn::SortedPlaceBy(texts, FOrder, line, s);
        beginInsertRows({}, static_cast<int>(place), static_cast<int>(place));
        FOrder.insert(FOrder.begin() + static_cast<std::ptrdiff_t>(place), line);
        endInsertRows();
    }
    return true;
}

void TResultModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column > 1 || FRows.empty()) {
        return;
    }
    Changed();
    zarn::SortState s;
    s.column = column;
    s.ascending[column] = order == Qt::AscendingOrder ? 1 : 0;
    std::vector<std::size_t> sorted = zarn::SortOrderBy(FRows.size(), ColumnTexts(), s, FOrder);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Persistent indexes (selection, current row) move with their rows.
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        std::vector<int> newPlace(sorted.size());  // by index into FRows
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            newPlace[sorted[i]] = static_cast<int>(i);
        }
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            const auto place = static_cast<std::size_t>(index.row());
            after.append(index.isValid()
                             ? createIndex(newPlace[FOrder.empty() ? place : FOrder[place]], index.column())
                             : QModelIndex());
        }
        changePersistentIndexList(before, after);
    }

    // Equal rows keep the order they were shown in, which is line order only if that was.
    FTiesByLine = FTiesByLine && FOrder.empty();
    // Replaced only now, since the index mapping and the FTiesByLine test above need the old
    // order.
    FOrder = std::move(sorted);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
