#include "ElidedLabel.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTextLayout>

TElidedLabel::TElidedLabel(int maxLines, QWidget* parent) : QLabel(parent), FMaxLines(std::max(maxLines, 1))
{
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(FMaxLines > 1);
    setSizePolicy(policy);
}

QStringList TElidedLabel::LinesAt(int width, bool* elided) const
{
    QStringList lines;
    *elided = false;
    const QString whole = text();
    if (width <= 0 || whole.isEmpty()) {
        return lines;
    }
    if (FMaxLines == 1 && !FShorterForms.isEmpty() && fontMetrics().horizontalAdvance(whole) > width) {
        // The first shorter form that fits, else the shortest cut.
        *elided = true;
        for (const QString& form : FShorterForms) {
            if (fontMetrics().horizontalAdvance(form) <= width) {
                return {form};
            }
        }
        return {fontMetrics().elidedText(FShorterForms.back(), Qt::ElideRight, width)};
    }
    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == FMaxLines) {
            // The last line shown holds the rest, cut where it does not fit.
            const QString rest = whole.mid(line.textStart());
            const QString shown = fontMetrics().elidedText(rest, Qt::ElideRight, width);
            *elided = shown != rest;
            lines << shown;
            break;
        }
        lines << whole.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

QSize TElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int oneLine = fontMetrics().horizontalAdvance(text());
    if (FMaxLines == 1) {
        return {oneLine + m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom()};
    }
    const int width = std::min(oneLine, 400) + m.left() + m.right();
    return {width, heightForWidth(width)};
}

QSize TElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int least = FShorterForms.isEmpty() ? fontMetrics().horizontalAdvance(QStringLiteral("…"))
                                              : fontMetrics().horizontalAdvance(FShorterForms.back());
    return {least + m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom()};
}

void TElidedLabel::SetShorterForms(const QStringList& forms)
{
    if (forms == FShorterForms) {
        return;
    }
    FShorterForms = forms;
    // Its room never goes below the shortest form (the layout passes over a minimum size hint where the
    // size policy is Ignored, but not a minimum width).
    const QMargins m = contentsMargins();
    setMinimumWidth(forms.isEmpty() ? 0 : fontMetrics().horizontalAdvance(forms.back()) + m.left() + m.right());
    updateGeometry();
    update();
}

QString TElidedLabel::ShownText() const
{
    bool elided = false;
    return LinesAt(contentsRect().width(), &elided).join(QLatin1Char('\n'));
}

int TElidedLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    bool elided = false;
    const qsizetype lines = std::max<qsizetype>(LinesAt(width - m.left() - m.right(), &elided).size(), 1);
    return static_cast<int>(lines) * fontMetrics().lineSpacing() + m.top() + m.bottom();
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    bool elided = false;
    int y = area.top();
    for (const QString& line : LinesAt(area.width(), &elided)) {
        painter.drawText(QRect(area.left(), y, area.width(), fontMetrics().lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fontMetrics().lineSpacing();
    }
}

void TElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (FMaxLines > 1) {
        // Its lines at this width are the least room it takes: the window grows rather than let the
        // widget above cover them. Only the width decides the lines, so this settles at once.
        const int wanted = std::min(heightForWidth(width()), maximumHeight());
        if (minimumHeight() != wanted) {
            setMinimumHeight(wanted);
        }
    }
}

bool TElidedLabel::Elided() const
{
    bool elided = false;
    LinesAt(contentsRect().width(), &elided);
    return elided;
}

QSize TElidedButton::minimumSizeHint() const
{
    const QSize hint = QToolButton::sizeHint();
    return {std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) + 12), hint.height()};
}

void TElidedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style's margins around the text are what the button's full size adds to the text's width.
    const int margins = QToolButton::sizeHint().width() - fontMetrics().horizontalAdvance(option.text);
    if (width() < QToolButton::sizeHint().width()) {
        option.text = fontMetrics().elidedText(option.text, Qt::ElideRight, std::max(width() - margins / 2, 0));
    }
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
