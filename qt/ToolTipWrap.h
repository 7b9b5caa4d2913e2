// Long tool-tips in lines of a readable width. Qt shows a plain tool-tip on one line as wide as its text:
// the caution, some 70 characters, came out about 880 px wide and, near the screen's right edge, pushed to
// its left edge. Every tool-tip the program shows, whoever set it (a widget, a model's tool-tip role, a
// tab), passes through TToolTipWrap as it is shown; one with a line wider than the width below is shown
// again with line breaks inserted. The texts themselves stay as they were set: toolTip(), the models'
// tool-tip role and what a screen reader reads keep one line.
#pragma once

#include <QObject>
#include <QString>

class QFont;

// The widest a tool-tip line may be in font: 30 full-width characters.
int ToolTipLineWidth(const QFont& font);

// text with a line break wherever a line would be wider than width in font: between words, between
// Japanese characters where a line may break, and inside a word only when it is wider than width by
// itself. The line breaks text already has stay; a space a line is broken at is dropped.
QString WrappedToolTip(const QString& text, const QFont& font, int width);

// An application-wide event filter (installed once, by the application object).
class TToolTipWrap : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FDelivering = false;
};
