/*
 * A plain-text editor widget that draws straight from a line store and builds a text layout for
 * one line at a time, when it is needed. Positions are character offsets into the whole text, and
 * the selection lies between FAnchor and FCursor. Changes by the user go through Edit, which
 * updates the store and records an undo step; undo and redo let the log change the store. Both end
 * in AfterChange, which measures, scrolls, repaints and emits the signals. All lines have the same
 * height, so the vertical scroll bar counts lines while the horizontal one counts pixels.
 */
#include "RichEditDD.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

#include "RichEditDDAccessible.h"
#include "ZarnTextBoundaries.h"
#include "ZarnWindowTexts.h"

namespace {

// Inside the viewport, around the text.
constexpr int kMargin = 4;
// A line longer than this is shaped only this far: shaping a 100 MB line for every paint would freeze
// the window. The cursor can still go anywhere in it; beyond this it is drawn at the shaped end.
constexpr int kShapedLimit = 20000;

// Without wrapping, one line of the store is exactly one layout line, which the lineAt(0) calls
// below rely on. Trailing spaces count, so the caret moves on as they are typed.
QTextOption LineOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

// What is shaped of a line: its start up to kShapedLimit, with U+2028 and U+2029 shown as spaces. They
// are ordinary characters in a line here, but a text layout would end its line at them and leave the
// rest of the line undrawn; one character for one keeps every position where it was.
QString ShapedText(QStringView line)
{
    QString text = line.left(kShapedLimit).toString();
    for (QChar& c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = u' ';
        }
    }
    return text;
}

}  // namespace

TRichEditDD::TRichEditDD(QWidget* owner) : QAbstractScrollArea(owner)
{
    InstallRichEditAccessibility();

    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
    // In a scroll area, drag and drop events arrive at the viewport, so it has to accept them too.
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Called by hand with no event to work out the line height and ascent; the scroll and position
    // code divides by that height.
    changeEvent(nullptr);
}

TRichEditDD::~TRichEditDD() = default;

// ---- text and selection ----

void TRichEditDD::setPlainText(QString&& text)
{
    // The composition is cleared before the input method is reset, so whatever runs during the
    // reset already finds none.
    if (!FPreedit.isEmpty()) {
        FPreedit.clear();
        QGuiApplication::inputMethod()->reset();
    }
    const zarn::LineChange change = FStore.SetText(std::move(text));
    // The logged steps hold positions in the old text, so they go with it; this change cannot be
    // undone.
    FLog.Clear();
    // Asked before the cursor and anchor are zeroed, for the two signals at the end.
    const bool hadSelection = hasSelection();
    // The old cursor may lie beyond the end of the new text, so it is reset before AfterChange
    // lays out its line.
    FCursor = FAnchor = 0;
    FDesiredX = -1;
    FWidest = 0;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    AfterChange(change);
    if (hadSelection) {
        emit selectionChanged();
        emit copyAvailable(false);
    }
}

// Replaces the whole text as an undoable step, where setPlainText empties the log.
void TRichEditDD::replaceAllText(QString&& text)
{
    if (!FPreedit.isEmpty()) {
        FPreedit.clear();
        QGuiApplication::inputMethod()->reset();
    }
    // A step of its own, never merged into typing before it.
    FLog.Seal();
    Edit(0, FStore.Size(), TZarnTextStore::Normalize(std::move(text)), TZarnEditLog::Kind::Other);
    // Like a text set whole, a file is shown from its start.
    verticalScrollBar()->setValue(0);
    // Edit leaves the cursor behind the inserted text and scrolls there; this brings it back to
    // the start.
    setSelection(0, 0);
}

QString TRichEditDD::selectedText() const
{
    return FStore.Text().mid(selectionStart(), selectionEnd() - selectionStart());
}

// Both ends are clamped to the text: in 10 characters, setSelection(3, 50) selects from 3 to 10.
// The cursor may lie before the anchor. The remembered x of vertical moves is dropped here, so
// moveCursor has to put it back afterwards.
void TRichEditDD::setSelection(int anchor, int cursor)
{
    const int oldCursor = FCursor;
    const int oldAnchor = FAnchor;
    FAnchor = std::clamp(anchor, 0, FStore.Size());
    FCursor = std::clamp(cursor, 0, FStore.Size());
    FDesiredX = -1;
    AfterCursorMove(oldCursor, oldAnchor);
}

void TRichEditDD::SetCursor(int cursor, bool keepAnchor)
{
    setSelection(keepAnchor ? FAnchor : cursor, cursor);
}

// Works out what to announce from the old positions, as the fields already hold the new ones.
// Collapsing a selection from 2 to 5 onto its cursor at 5 emits selectionChanged and
// copyAvailable(false), but no cursorPositionChanged.
void TRichEditDD::AfterCursorMove(int oldCursor, int oldAnchor)
{
    if (FCursor == oldCursor && FAnchor == oldAnchor) {
        return;
    }
    ensureCursorVisible();
    RestartBlink();
    viewport()->update();
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    }
    NotifyAccessibleCursor();
    const bool had = oldCursor != oldAnchor;
    if (had || hasSelection()) {
        emit selectionChanged();
    }
    if (had != hasSelection()) {
        emit copyAvailable(hasSelection());
    }
    if (FCursor != oldCursor) {
        emit cursorPositionChanged();
    }
}

void TRichEditDD::moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode)
{
    // A run of Up and Down keeps to the x it started from, also through shorter lines.
    const bool vertical = operation == QTextCursor::Up || operation == QTextCursor::Down;
    // Taken before SetCursor, which resets FDesiredX to -1. The first Up or Down uses the cursor's
    // own x, later ones the remembered x.
    const int desiredX = !vertical ? -1 : (FDesiredX >= 0 ? FDesiredX : ContentX(FCursor));
    SetCursor(TargetOf(operation), mode == QTextCursor::KeepAnchor);
    FDesiredX = desiredX;
}

void TRichEditDD::selectAll()
{
    setSelection(0, FStore.Size());
    SetClipboardSelection();
}

void TRichEditDD::copy()
{
    if (hasSelection()) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

void TRichEditDD::cut()
{
    if (hasSelection()) {
        copy();
        ReplaceSelection(QString(), TZarnEditLog::Kind::Other);
    }
}

void TRichEditDD::paste()
{
    TClipboardRead read = ReadClipboard(QClipboard::Clipboard);
    if (read.unreadable) {
        // The text and its selection stay as they were; the user is told why nothing happened.
        ShowRefusal(QString::fromUtf8(zarn::window_texts::kClipboardUnreadable));
        return;
    }
    // A missing text changes nothing, but a text that is present and empty still replaces the
    // selection, which deletes it.
    if (read.text) {
        // The clipboard's text is this editor's alone: the store takes it over without a copy.
        ReplaceSelection(TZarnTextStore::Normalize(std::move(*read.text)), TZarnEditLog::Kind::Other);
    }
}

void TRichEditDD::insertPlainText(const QString& text)
{
    ReplaceSelection(TZarnTextStore::Normalize(text), TZarnEditLog::Kind::Other);
}

void TRichEditDD::appendPlainText(const QString& text)
{
    const QString normalized = TZarnTextStore::Normalize(text);
    // Appending "b" to "a" gives "a", a line break and "b"; an empty text gets no break in front.
    Edit(FStore.Size(), 0, FStore.Size() == 0 ? normalized : QStringLiteral("\n") + normalized,
         TZarnEditLog::Kind::Other);
}

void TRichEditDD::undo()
{
    // The log changes the store itself and returns the anchor and cursor to restore. Going through
    // Edit would record the undo as a new step. Both positions are set before AfterChange, which
    // lays out the cursor's line in the changed text.
    if (FLog.CanUndo()) {
        int anchor = 0;
        int cursor = 0;
        const zarn::LineChange change = FLog.Undo(FStore, anchor, cursor);
        FAnchor = anchor;
        FCursor = cursor;
        Remeasure(change);
        AfterChange(change);
    }
}

void TRichEditDD::redo()
{
    if (FLog.CanRedo()) {
        int anchor = 0;
        int cursor = 0;
        const zarn::LineChange change = FLog.Redo(FStore, anchor, cursor);
        FAnchor = anchor;
        FCursor = cursor;
        Remeasure(change);
        AfterChange(change);
    }
}

// Replaces len characters at pos and leaves a bare cursor behind the new ones: Edit(1, 2, "XYZ")
// on "abcd" gives "aXYZd" with the cursor at 4. The removed text and the size of the new one are
// taken first, since Replace overwrites the one and takes over the other. The log and the cursor
// change only after Replace, so an exception from it leaves them as they were.
void TRichEditDD::Edit(int pos, int len, QString text, TZarnEditLog::Kind kind)
{
    const int anchorBefore = FAnchor;
    const int cursorBefore = FCursor;
    const int inserted = static_cast<int>(text.size());
    QString removed = FStore.Text().mid(pos, len);
    const zarn::LineChange change = FStore.Replace(pos, len, std::move(text));
    NotifyAccessibility(pos, removed, inserted);
    FLog.Add(FStore, pos, std::move(removed), inserted, anchorBefore, cursorBefore, kind);
    FAnchor = FCursor = pos + inserted;
    // Only a removal can take away the widest line, so a pure insertion is spared the scan of the
    // whole text.
    if (len > 0) {
        Remeasure(change);
    }
    AfterChange(change);
}

void TRichEditDD::Remeasure(const zarn::LineChange& change)
{
    FWidest = 0;
    // The lines the edit brought are measured after it (AfterChange); only the others are measured here.
    const int first = static_cast<int>(change.first);
    if (first > 0) {
        Measure(0, first);
    }
    const int behind = first + static_cast<int>(change.added);
    if (behind < FStore.LineCount()) {
        Measure(behind, FStore.LineCount() - behind);
    }
}

void TRichEditDD::ReplaceSelection(QString text, TZarnEditLog::Kind kind)
{
    // Replacing nothing with nothing would still add an undo step and emit textChanged.
    if (text.isEmpty() && !hasSelection()) {
        return;
    }
    Edit(selectionStart(), selectionEnd() - selectionStart(), std::move(text), kind);
}

// Deletes between the cursor and target, which may lie on either side: cursor 5 and target 3
// remove characters 3 and 4. A selection is deleted instead, whatever the target. At an end of the
// text target equals the cursor, and no step is recorded.
void TRichEditDD::DeleteTo(int target, TZarnEditLog::Kind kind)
{
    if (hasSelection()) {
        ReplaceSelection(QString(), TZarnEditLog::Kind::Other);
        return;
    }
    const int from = std::min(target, FCursor);
    const int to = std::max(target, FCursor);
    if (from != to) {
        Edit(from, to - from, QString(), kind);
    }
}

// The order matters: the scroll ranges are computed from the measured width, and a scroll bar
// clamps its value to its range, so both must be current before the cursor is scrolled into view.
// The signals come last, when the store, cursor and scroll bars agree, so a handler can query the
// editor. cursorPositionChanged is emitted even if the cursor stays at the same offset.
void TRichEditDD::AfterChange(const zarn::LineChange& change)
{
    FDesiredX = -1;
    const int first = static_cast<int>(change.first);
    const int added = static_cast<int>(change.added);
    Measure(first, added);
    UpdateScrollBars();
    ensureCursorVisible();
    RestartBlink();
    viewport()->update();
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    }
    emit linesChanged(first, static_cast<int>(change.removed), added);
    emit textChanged();
    emit cursorPositionChanged();
}

void TRichEditDD::SetClipboardSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only some platforms, such as X11, have this selection. Without selected text, its earlier
    // content is left alone.
    if (clipboard->supportsSelection() && hasSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

// Runs an edit and turns a refusal for length into a message. Other exceptions pass through to the
// caller.
void TRichEditDD::Refusable(const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const ETextTooLong& refused) {
        ShowRefusal(refused.Message());
    }
}

void TRichEditDD::ShowRefusal(const QString& message)
{
    // A handler set in OnRefused replaces the message box, which would otherwise block here until
    // it is closed.
    if (OnRefused) {
        OnRefused(message);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), message, QMessageBox::Ok, this);
    box.exec();
}

// ---- positions ----

int TRichEditDD::TargetOf(QTextCursor::MoveOperation operation) const
{
    namespace at = zarn::boundaries;
    // Only computes where a move would end and changes nothing. Up from the first line goes to the
    // start of the text and Down from the last line to its end; other vertical moves look for the
    // remembered x. Operations not listed leave the cursor where it is.
    const int line = FStore.LineOf(FCursor);
    const int x = FDesiredX >= 0 ? FDesiredX : ContentX(FCursor);
    switch (operation) {
        case QTextCursor::Start: return 0;
        case QTextCursor::End: return FStore.Size();
        case QTextCursor::StartOfLine:
        case QTextCursor::StartOfBlock: return FStore.LineStart(line);
        case QTextCursor::EndOfLine:
        case QTextCursor::EndOfBlock: return FStore.LineEnd(line);
        case QTextCursor::Left:
        case QTextCursor::PreviousCharacter: return at::PreviousGrapheme(FStore, FCursor);
        case QTextCursor::Right:
        case QTextCursor::NextCharacter: return at::NextGrapheme(FStore, FCursor);
        case QTextCursor::WordLeft:
        case QTextCursor::PreviousWord:
        case QTextCursor::StartOfWord: return at::PreviousWordStart(FStore, FCursor);
        case QTextCursor::WordRight:
        case QTextCursor::NextWord: return at::NextWordStart(FStore, FCursor);
        case QTextCursor::EndOfWord: return at::WordAt(FStore, FCursor).to;
        case QTextCursor::Up:
        case QTextCursor::PreviousBlock: return line == 0 ? 0 : PositionAtX(line - 1, x);
        case QTextCursor::Down:
        case QTextCursor::NextBlock: return line + 1 >= FStore.LineCount() ? FStore.Size() : PositionAtX(line + 1, x);
        default: return FCursor;
    }
}

int TRichEditDD::PositionAtX(int targetLine, int x) const
{
    QTextLayout layout;
    LayOut(targetLine, layout, false);
    // The layout has one character for each of the line's, so its index is an offset in the line.
    // An x beyond the text gives the line's end, or the shaped end of a very long line.
    const int local = layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
    return FStore.LineStart(targetLine) + std::min(local, FStore.LineLength(targetLine));
}

int TRichEditDD::VisibleLines() const
{
    // Counts whole lines only: a height of 108 with 18-pixel lines gives 100 / 18 = 5. It is at
    // least 1, so scrolling still works in a viewport lower than a line.
    return std::max(1, (viewport()->height() - 2 * kMargin) / FLineHeight);
}

QPointF TRichEditDD::LineOrigin(int line) const
{
    return QPointF(kMargin - horizontalScrollBar()->value(),
                   kMargin + static_cast<qreal>(line - verticalScrollBar()->value()) * FLineHeight);
}

// The x of position pos within its line, from the line's left edge (pixels).
int TRichEditDD::ContentX(int pos) const
{
    const int line = FStore.LineOf(pos);
    QTextLayout layout;
    const bool preedit = !FPreedit.isEmpty() && line == FStore.LineOf(FCursor);
    LayOut(line, layout, preedit);
    int local = std::min(pos - FStore.LineStart(line), kShapedLimit);
    // The composition is not in the store, only in the layout, where it starts at the cursor. With
    // the cursor at offset 5 of the line and FPreeditCursor 2, the caret is at layout position 7.
    if (preedit && pos == FCursor) {
        local += FPreeditCursor;
    }
    return static_cast<int>(std::lround(layout.lineAt(0).cursorToX(local)));
}

int TRichEditDD::PositionAt(QPointF point) const
{
    // Rounds down, not towards zero, so a point just above the text gives row -1 and the line
    // before the first visible one. The clamp then keeps the line within the text; it needs a
    // store of at least one line.
    const int row = static_cast<int>(std::floor((point.y() - kMargin) / FLineHeight));
    const int line = std::clamp(verticalScrollBar()->value() + row, 0, FStore.LineCount() - 1);
    QTextLayout layout;
    LayOut(line, layout, false);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    const int local = layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
    return FStore.LineStart(line) + std::clamp(local, 0, FStore.LineLength(line));
}

// Builds the layout of one line into the caller's object, ready for lineAt(0). The composition is
// included only on request: painting and the caret need it, while mapping a point to a text
// position leaves it out.
void TRichEditDD::LayOut(int line, QTextLayout& layout, bool withPreedit) const
{
    const QStringView text = FStore.Line(line);
    layout.setText(ShapedText(text));
    layout.setFont(font());
    layout.setTextOption(LineOption());
    layout.setCacheEnabled(true);
    if (withPreedit && !FPreedit.isEmpty()) {
        const int at = std::min(FCursor - FStore.LineStart(line), kShapedLimit);
        layout.setPreeditArea(at, FPreedit);
        QList<QTextLayout::FormatRange> formats = FPreeditFormats;
        for (QTextLayout::FormatRange& range : formats) {
            // The stored formats count from the start of the composition and the layout's from the
            // start of the line. The shift is made on a copy, since FPreeditFormats is used again
            // for the next layout.
            range.start += at;
        }
        layout.setFormats(formats);
    }
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (textLine.isValid()) {
        textLine.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

QRect TRichEditDD::cursorRect() const
{
    const QPointF origin = LineOrigin(FStore.LineOf(FCursor));
    return QRect(static_cast<int>(origin.x()) + ContentX(FCursor), static_cast<int>(origin.y()), 1, FLineHeight);
}

void TRichEditDD::ensureCursorVisible()
{
    const int line = FStore.LineOf(FCursor);
    QScrollBar* vbar = verticalScrollBar();
    const int visible = VisibleLines();
    if (line < vbar->value()) {
        vbar->setValue(line);
    } else if (line >= vbar->value() + visible) {
        vbar->setValue(line - visible + 1);
    }
    const int x = ContentX(FCursor);
    // The caret can stand beyond the known width, for instance in a composition, which Measure
    // leaves out. The range has to grow first, or the bar would clamp the value set below.
    if (x + 1 > FWidest) {
        FWidest = x + 1;
        UpdateScrollBars();
    }
    QScrollBar* hbar = horizontalScrollBar();
    const int width = viewport()->width() - 2 * kMargin;
    // A caret within the first view shows the text from its left edge: no start of a line is cut off
    // (an offset left from a wider text before, such as the selected placeholder, goes).
    if (x + 1 <= width) {
        hbar->setValue(0);
    } else if (x < hbar->value()) {
        hbar->setValue(x);
    } else if (x + 1 > hbar->value() + width) {
        hbar->setValue(x + 1 - width);
    }
}

// Widens the known text width by the widest of the given lines. Only the longest of them by characters
// is shaped, so a million new lines cost one line's shaping.
void TRichEditDD::Measure(int firstLine, int lineCount)
{
    // Starting at -1 lets an empty line count as the longest. The character count only estimates
    // the width, as a shorter line of wide glyphs can be wider; PaintLine corrects the width when
    // it draws such a line.
    int longest = -1;
    int longestLength = -1;
    const int end = std::min(firstLine + lineCount, FStore.LineCount());
    for (int line = firstLine; line < end; ++line) {
        if (FStore.LineLength(line) > longestLength) {
            longestLength = FStore.LineLength(line);
            longest = line;
        }
    }
    if (longest >= 0) {
        QTextLayout layout;
        LayOut(longest, layout, false);
        FWidest = std::max(FWidest, layout.lineAt(0).naturalTextWidth());
    }
}

void TRichEditDD::UpdateScrollBars()
{
    const int visible = VisibleLines();
    QScrollBar* vbar = verticalScrollBar();
    vbar->setRange(0, std::max(0, FStore.LineCount() - visible));
    vbar->setPageStep(visible);
    vbar->setSingleStep(1);
    QScrollBar* hbar = horizontalScrollBar();
    // The extra pixel is room for the caret behind the widest line. A width of 300.4 gives 301 + 8
    // + 1 = 310, so a viewport of 200 pixels scrolls from 0 to 110.
    const int content = static_cast<int>(std::ceil(FWidest)) + 2 * kMargin + 1;
    hbar->setRange(0, std::max(0, content - viewport()->width()));
    hbar->setPageStep(std::max(1, viewport()->width()));
    hbar->setSingleStep(std::max(1, FLineHeight));
}

void TRichEditDD::RestartBlink()
{
    // The caret shows at once after each move or edit, whatever phase the blinking was in.
    FCursorOn = true;
    // The flash time covers a whole cycle, so the timer runs at half of it: 1000 ms gives 500 on
    // and 500 off. At zero or below the caret stays on.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        FBlink.start(flash / 2, this);
    } else {
        FBlink.stop();
    }
}

// ---- events ----

void TRichEditDD::changeEvent(QEvent* event)
{
    if (event == nullptr || event->type() == QEvent::FontChange) {
        // Fallback fonts (the CJK glyphs of a Latin font) can be taller than the font itself; the line
        // height covers both.
        QTextLayout probe(QStringLiteral("Ag電話ｶﾅ"), font());
        probe.setTextOption(LineOption());
        probe.beginLayout();
        QTextLine line = probe.createLine();
        probe.endLayout();
        const QFontMetrics metrics(font());
        FLineHeight = std::max(1, static_cast<int>(std::ceil(std::max<qreal>(line.height(), metrics.height()))));
        FAscent = static_cast<int>(std::ceil(std::max<qreal>(line.ascent(), metrics.ascent())));
        // The old width belongs to the old font, so it is measured anew from all lines.
        FWidest = 0;
        Measure(0, FStore.LineCount());
        UpdateScrollBars();
        viewport()->update();
    }
    // The constructor's call has no event to pass on.
    if (event != nullptr) {
        QAbstractScrollArea::changeEvent(event);
    }
}

void TRichEditDD::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::Text));
    const int first = verticalScrollBar()->value();
    const int last = std::min(FStore.LineCount() - 1, first + VisibleLines() + 1);
    // During a composition the caret does not blink: it depends on the focus and
    // FPreeditCursorVisible, not on FCursorOn.
    const bool showCursor = (hasFocus() && FCursorOn && (FPreedit.isEmpty() || FPreeditCursorVisible)) ||
                            (!FPreedit.isEmpty() && FPreeditCursorVisible && hasFocus());
    const qreal oldWidest = FWidest;
    QTextCharFormat selectedFormat;
    selectedFormat.setBackground(pal.brush(QPalette::Highlight));
    selectedFormat.setForeground(pal.brush(QPalette::HighlightedText));
    for (int line = first; line <= last; ++line) {
        PaintLine(painter, line, selectedFormat, showCursor);
    }
    if (FWidest > oldWidest) {
        // Queued because changing a scroll bar can scroll and ask for another repaint, which must
        // not happen while this one is running.
        QMetaObject::invokeMethod(
            this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
    }
}

// One line with its part of the selection, the cursor and the drop caret; widens the known text width.
void TRichEditDD::PaintLine(QPainter& painter, int line, const QTextCharFormat& selectedFormat, bool showCursor)
{
    const int selStart = selectionStart();
    const int selEnd = selectionEnd();
    const int start = FStore.LineStart(line);
    const int end = FStore.LineEnd(line);
    const bool cursorLine = line == FStore.LineOf(FCursor);
    const bool preedit = !FPreedit.isEmpty() && cursorLine;
    QTextLayout layout;
    LayOut(line, layout, preedit);
    const QPointF origin = LineOrigin(line);
    QList<QTextLayout::FormatRange> selections;
    if (selStart < selEnd && selStart <= end && selEnd >= start) {
        // The layout wants offsets within the line: for a line from 10 to 20 and a selection from
        // 15 to 30 the range starts at 5 and is 5 long.
        const int from = std::max(selStart, start) - start;
        const int to = std::min(selEnd, end) - start;
        if (to > from) {
            selections.append(QTextLayout::FormatRange{from, to - from, selectedFormat});
        }
    }
    layout.draw(&painter, origin, selections);
    const qreal width = layout.lineAt(0).naturalTextWidth();
    FWidest = std::max(FWidest, width);
    // A selected line break shows as a space's width of highlight after the line.
    if (selStart <= end && selEnd > end && end < FStore.Size()) {
        const qreal space = QFontMetricsF(font()).horizontalAdvance(u' ');
        painter.fillRect(QRectF(origin.x() + width, origin.y(), space, FLineHeight),
                         palette().brush(QPalette::Highlight));
    }
    if (cursorLine && showCursor) {
        int local = std::min(FCursor - start, kShapedLimit);
        if (preedit) {
            local += FPreeditCursor;
        }
        layout.drawCursor(&painter, origin, local, 1);
    }
    // Two pixels wide, to stand out from the one-pixel cursor. It can show in another line than
    // the cursor's.
    if (FDropCaret >= start && FDropCaret <= end) {
        layout.drawCursor(&painter, origin, std::min(FDropCaret - start, kShapedLimit), 2);
    }
}

void TRichEditDD::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TRichEditDD::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    // Painting works from the scroll bar values, so the whole viewport is drawn again and no
    // pixels are moved. The input method is told because the caret's place on screen changed with
    // the scrolling.
    viewport()->update();
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
}

void TRichEditDD::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void TRichEditDD::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    FBlink.stop();
    // Typing after the focus returns becomes an undo step of its own. The repaint then removes the
    // caret.
    FLog.Seal();
    viewport()->update();
}

void TRichEditDD::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == FBlink.timerId()) {
        FCursorOn = !FCursorOn;
        // Only the caret's rectangle is repainted, one pixel wider on each side.
        viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == FTripleClick.timerId()) {
        // Stopped at its first tick, as it is used once and would otherwise repeat.
        FTripleClick.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}
