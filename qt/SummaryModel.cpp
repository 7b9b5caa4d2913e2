/*
 * Presents a counted summary as a table of label, count and share. SetSummary swaps the whole
 * summary, and data() formats each cell from it on demand, so no formatted text is kept that could
 * go stale. A share goes out both as text and, under kShareRole, as a number that
 * TShareBarDelegate reads to size its bar.
 */
#include "SummaryModel.h"

#include <QPainter>

#include "WindowText.h"
#include "ZarnTally.h"
#include "ZarnTextCodec.h"

namespace texts = zarn::window_texts;

namespace {
constexpr int kLabelColumn = 0;
constexpr int kCountColumn = 1;
constexpr int kShareColumn = 2;
}  // namespace

TSummaryModel::TSummaryModel(QObject* parent) : QAbstractTableModel(parent)
{}

int TSummaryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FSummary.rows.size());
}

int TSummaryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TSummaryModel::data(const QModelIndex& index, int role) const
{
    // Turns away an invalid index, one of another model and one beyond the present rows, so the
    // lookup below stays inside FSummary.rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const zarn::SummaryRow& row = FSummary.rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case kLabelColumn: return QString::fromStdString(zarn::DecodeCp932(row.label));
                case kCountColumn: return QString::fromStdString(zarn::GroupedCount(row.count));
                default: return QString::fromStdString(zarn::FormatShare(row.count, FSummary.total));
            }
        case Qt::TextAlignmentRole:
            return index.column() == kLabelColumn ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case kShareRole:
            // A total of 0 gives 0.0 instead of a division by zero; a count of 30 in a total of
            // 120 gives 0.25.
            return FSummary.total == 0 ? 0.0 : static_cast<double>(row.count) / static_cast<double>(FSummary.total);
        default: return {};
    }
}

QVariant TSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case kLabelColumn: return WindowText(texts::kResultColumn);
        case kCountColumn: return WindowText(texts::kCountColumn);
        case kShareColumn: return WindowText(texts::kShareColumn);
        default: return {};
    }
}

Qt::ItemFlags TSummaryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TSummaryModel::SetSummary(zarn::Summary summary)
{
    // Views must hear of the reset around the swap, because indexes they hold may point at rows
    // the new summary lacks.
    beginResetModel();
    FSummary = std::move(summary);
    endResetModel();
}

QString TSummaryModel::ClipboardText() const
{
    return QString::fromStdString(zarn::DecodeCp932(zarn::FormatSummaryTsv(FSummary, "\r\n")));
}

void TShareBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text taken out, the style draws only the cell behind it; the text is painted last
    // so that the bar cannot cover it.
    opt.text.clear();
    QStyle* style = opt.widget != nullptr ? opt.widget->style() : nullptr;
    if (style != nullptr) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);  // background, selection
    }

    const double share = std::clamp(index.data(TSummaryModel::kShareRole).toDouble(), 0.0, 1.0);
    const QRect area = option.rect.adjusted(2, 3, -2, -3);
    // Room for the widest figure stays free at the right, so even a full bar ends before it. In a
    // column narrower than that, barArea's width is negative and no bar is drawn.
    const int textWidth = option.fontMetrics.horizontalAdvance(QStringLiteral("100.0%")) + 6;
    const QRect barArea = area.adjusted(0, 0, -textWidth, 0);
    QRect bar = barArea;
    // Adding 0.5 before the cast rounds to the nearest pixel: 80 pixels at 0.33 make 26.9, cut to
    // 26.
    bar.setWidth(static_cast<int>(barArea.width() * share + 0.5));
    painter->save();
    if (bar.width() > 0) {
        // On a selected row the highlight is the row's own colour: the bar takes the selected text's
        // colour there, so it stays as visible as the figure beside it.
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(
            bar, option.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Highlight));
    }
    painter->setPen(option.palette.color((option.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, text);
    painter->restore();
}
