#include "ToolTipWrap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

int ToolTipLineWidth(const QFont& font)
{
    return 30 * QFontMetrics(font).horizontalAdvance(QChar(0x3042));  // "あ"
}

namespace {

// One line of text (no line break in it) cut into lines no wider than width.
QStringList WrapLine(const QString& line, const QFont& font, int width)
{
    if (QFontMetrics(font).horizontalAdvance(line) <= width) {
        return {line};
    }
    QStringList lines;
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
        part.setLineWidth(width);
        // The space a line was broken at ends it; the next line starts with the next word.
        QString text = line.mid(part.textStart(), part.textLength());
        while (text.size() > 1 && text.back().isSpace()) {
            text.chop(1);
        }
        lines << text;
    }
    layout.endLayout();
    return lines;
}

// The widest line of text in font.
int WidestLine(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

}  // namespace

QString WrappedToolTip(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        lines << WrapLine(line, font, width);
    }
    return lines.join(QLatin1Char('\n'));
}

bool TToolTipWrap::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || FDelivering || !watched->isWidgetType()) {
        return false;
    }
    // The event goes its usual way first (the widget, or its parents, show their tip; whether one took it
    // stays in the event); the tip shown is then checked. Delivered here, it is not delivered again.
    auto* widget = static_cast<QWidget*>(watched);
    auto* help = static_cast<QHelpEvent*>(event);
    FDelivering = true;
    QCoreApplication::sendEvent(widget, event);
    FDelivering = false;
    if (!event->isAccepted() || !QToolTip::isVisible() || Qt::mightBeRichText(QToolTip::text())) {
        return true;
    }
    const QString shown = QToolTip::text();
    const QFont font = QToolTip::font();
    const int width = ToolTipLineWidth(font);
    if (WidestLine(shown, font) <= width) {
        return true;
    }
    // An item view's tip belongs to its cell: it goes when the pointer leaves the cell.
    QRect area;
    if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget()); view && view->viewport() == widget) {
        area = view->visualRect(view->indexAt(help->pos()));
    }
    QToolTip::showText(help->globalPos(), WrappedToolTip(shown, font, width), widget, area);
    return true;
}
