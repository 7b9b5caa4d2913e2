#include "ResultModel.h"

#include <QString>

#include <algorithm>
#include <functional>

#include "WindowText.h"
#include "ZarnMessages.h"
#include "ZarnResolve.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"

namespace texts = zarn::window_texts;

namespace {

// A cell shows at most this many bytes of its text: a line of a hundred megabytes would otherwise be
// decoded and laid out whole for every paint of its row. Copy and export take the whole line.
constexpr std::size_t kShownBytes = 4096;

// The start of text that is shown, cut before a whole character (code page 932 or UTF-8).
std::string_view ShownPart(std::string_view text, bool cp932)
{
    return zarn::WholeCharacters(text, kShownBytes, cp932);
}

}  // namespace

TResultModel::TResultModel(QObject* parent) : QAbstractTableModel(parent)
{}

int TResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FTable.RowCount());
}

int TResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QString ResultToolTip(std::string_view result)
{
    if (result.empty()) {
        return WindowText(texts::kEmptyResultTip);
    }
    if (result == zarn::kUnidentified) {
        return WindowText(texts::kUnidentifiedTip);
    }
    return WindowText(texts::kCarrierTip);
}

QString ResultToolTip(std::string_view result, bool lenientWouldResolve)
{
    return result.empty() && lenientWouldResolve ? WindowText(texts::kLenientWouldResolveTip) : ResultToolTip(result);
}

QVariant TResultModel::data(const QModelIndex& index, int role) const
{
    const bool spoken = role == Qt::AccessibleTextRole || role == Qt::AccessibleDescriptionRole;
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole && !spoken) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto place = static_cast<std::size_t>(index.row());
    if (role == Qt::ToolTipRole) {
        if (index.column() != 0)
            return QVariant();
        return FNotes ? FNotes(place) : ResultToolTip(FTable.ResultAt(place), FTable.LenientWouldResolveAt(place));
    }
    // A screen reader reads the description after every cell it moves to: an empty or unidentified
    // result says why; a carrier's tip is the caution under the list, read there once and not with every
    // row; a number cell says what it is.
    if (role == Qt::AccessibleDescriptionRole) {
        if (index.column() == 1) {
            return WindowText(texts::kNumberCellDescription);
        }
        const std::string_view result = FTable.ResultAt(place);
        return !result.empty() && result != zarn::kUnidentified
                   ? QVariant()
                   : QVariant(ResultToolTip(result, FTable.LenientWouldResolveAt(place)));
    }
    // An empty result is read by the summary's word for it: a cell that reads as nothing is not told
    // from a cell not reached.
    if (role == Qt::AccessibleTextRole && index.column() == 0 && FTable.ResultAt(place).empty()) {
        const std::string_view noResult = zarn::messages::kNoResult;
        return QString::fromUtf8(noResult.data(), static_cast<qsizetype>(noResult.size()));
    }
    bool utf8 = false;
    const std::string_view cell = FTable.Cell(place, index.column(), utf8);
    if (utf8) {
        return QString::fromUtf8(ShownPart(cell, false));
    }
    return QString::fromStdString(zarn::DecodeCp932(ShownPart(cell, true)));
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case 0: return WindowText(texts::kResultColumn);
        case 1: return WindowText(texts::kNumberColumn);
        default: return {};
    }
}
Qt::ItemFlags TResultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TResultModel::BeginRemoveRows(std::size_t first, std::size_t last)
{
    beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
}

void TResultModel::BeginInsertRows(std::size_t first, std::size_t last)
{
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(last));
}

void TResultModel::RowsChanged(std::size_t first, std::size_t last)
{
    emit dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(last), 1));
}

void TResultModel::sort(int column, Qt::SortOrder sortOrder)
{
    if (column < 0 || column > 1) {
        return;
    }
    zarn::SortState s;
    s.column = column;
    s.ascending[column] = sortOrder == Qt::AscendingOrder ? 1 : 0;
    std::vector<std::size_t> order = FTable.SortedOrder(s);
    if (order.empty()) {
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Persistent indexes (selection, current row) move with their rows.
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        std::vector<int> newPlace(order.size());  // by input line
        for (std::size_t i = 0; i < order.size(); ++i) {
            newPlace[order[i]] = static_cast<int>(i);
        }
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            after.append(index.isValid() ? createIndex(newPlace[FTable.LineAt(static_cast<std::size_t>(index.row()))],
                                                       index.column())
                                         : QModelIndex());
        }
        changePersistentIndexList(before, after);
    }
    FTable.SetOrder(std::move(order));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
