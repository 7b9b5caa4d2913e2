#include "ResultModel.h"

#include <QString>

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

QVariant TResultModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const zarn::ResultRow& row = FRows[static_cast<std::size_t>(index.row())];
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

void TResultModel::SetRows(std::vector<zarn::ResultRow> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

void TResultModel::SortRows(const zarn::SortState& s)
{
    if (s.column < 0 || FRows.empty()) {
        return;
    }
    const std::vector<std::size_t> order = zarn::SortOrder(FRows, s);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Persistent indexes (selection, current row) move with their rows: old row order[i] is now row i.
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        std::vector<int> newRow(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            newRow[order[i]] = static_cast<int>(i);
        }
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            after.append(index.isValid() ? createIndex(newRow[static_cast<std::size_t>(index.row())], index.column())
                                         : QModelIndex());
        }
        changePersistentIndexList(before, after);
    }

    zarn::ApplyOrder(FRows, order);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
