#include "ResultModel.h"

#include <QString>

#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

TResultModel::TResultModel(QObject* parent) : QAbstractTableModel(parent) {}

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
    const zarn::ResultRow& row = RowAt(index.row());
    if (role == Qt::ToolTipRole) {
        return index.column() == 0 ? ResultToolTip(row.result) : QVariant();
    }
    if (index.column() == 1 && !row.original.empty()) {
        return QString::fromStdString(row.original);
    }
    return QString::fromStdString(zarn::DecodeCp932(index.column() == 0 ? row.result : row.line));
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

const zarn::ResultRow& TResultModel::RowAt(int shownRow) const
{
    const auto place = static_cast<std::size_t>(shownRow);
    return FRows[FOrder.empty() ? place : FOrder[place]];
}

const std::vector<zarn::ResultRow>& TResultModel::Rows()
{
    if (!FOrder.empty()) {
        // The shown order does not change, so the view need not hear of it.
        zarn::ApplyOrder(FRows, FOrder);
        FOrder.clear();
    }
    return FRows;
}

void TResultModel::SetRows(std::vector<zarn::ResultRow> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    FOrder.clear();
    endResetModel();
}

void TResultModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column > 1 || FRows.empty()) {
        return;
    }
    zarn::SortState s;
    s.column = column;
    s.ascending[column] = order == Qt::AscendingOrder ? 1 : 0;
    std::vector<std::size_t> sorted = zarn::SortOrder(FRows, s, FOrder);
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

    FOrder = std::move(sorted);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
