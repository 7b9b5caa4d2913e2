// A label that never reaches past its room: its text is laid out in at most maxLines lines of the width
// it has, the last cut with "…" where the rest does not fit.
// Its text stays whole (text(), what a screen reader reads); only the drawing is cut. With one line it
// asks for its text's width but can shrink to "…"; with more it asks for the height its text needs
// at its width, up to maxLines lines, and takes that height as its minimum (a layout would squeeze a
// label that only asks for it under the widget above, whose own minimum then overlaps it). The window
// sets the tool-tip to the whole text.
// A one-line label may also have shorter forms of its text (SetShorterForms): where the text does not
// fit, the first form that fits is drawn, and only the shortest is cut; it can shrink to the shortest.
#pragma once

#include <QLabel>

class TElidedLabel : public QLabel {
    Q_OBJECT

public:
    TElidedLabel(int maxLines, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return FMaxLines > 1; }
    int heightForWidth(int width) const override;
    // Whether the text shown is cut or a shorter form (then the tool-tip holds the whole text).
    bool Elided() const;
    // Shorter forms of the text, longest first (one-line labels only); set them after setText.
    void SetShorterForms(const QStringList& forms);
    // What is drawn now, its lines joined by "\n".
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The lines of the text at width, at most FMaxLines, the last one elided; elided tells whether it was.
    QStringList LinesAt(int width, bool* elided) const;

    int FMaxLines;
    QStringList FShorterForms;
};

#include <QToolButton>

// A flat text button that shrinks the same way: its text cut with "…" when its room is narrower than
// the text (its accessible text and its text() stay whole).
class TElidedButton : public QToolButton {
    Q_OBJECT

public:
    using QToolButton::QToolButton;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
