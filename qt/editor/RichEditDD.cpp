#include "RichEditDD.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Inside the viewport, around the text.
constexpr int kMargin = 4;
// A line longer than this is shaped only this far: shaping a 100 MB line for every paint would freeze
// the window. The cursor can still go anywhere in it; beyond this it is drawn at the shaped end.
constexpr int kShapedLimit = 20000;
// Grapheme and word boundaries are looked for this far around a position, so a move in a huge line
// does not analyse the whole line.
constexpr int kBoundaryWindow = 512;

QTextOption LineOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

// The part of text around pos that boundary analysis looks at; start is where it begins in text.
QString AroundPos(QStringView line, int pos, int& start)
{
    start = std::max(0, pos - kBoundaryWindow);
    const int end = std::min(static_cast<int>(line.size()), pos + kBoundaryWindow);
    // Never split a surrogate pair at the window's edge.
    if (start > 0 && line[start].isLowSurrogate()) {
        --start;
    }
    return line.mid(start, end - start).toString();
}

bool IsTypedText(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty()) {
        return false;
    }
    // Ctrl with a key is a command, unless Alt comes with it (AltGr on some keyboards).
    const Qt::KeyboardModifiers mods = event.modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        return false;
    }
    // Tab moves the focus; control characters (Return, Backspace, Escape...) are commands.
    const QChar c = text.front();
    return c != u'\t' && c != QChar(0x7f) && c.category() != QChar::Other_Control;
}

// The input method's TextFormat attributes as formats of the pre-edit text (positions from its start).
QList<QTextLayout::FormatRange> PreeditFormats(const QInputMethodEvent& event, int& cursor, bool& cursorVisible)
{
    QList<QTextLayout::FormatRange> formats;
    cursor = static_cast<int>(event.preeditString().size());
    cursorVisible = true;
    for (const QInputMethodEvent::Attribute& a : event.attributes()) {
        if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid()) {
                formats.append(QTextLayout::FormatRange{a.start, a.length, format});
            }
        } else if (a.type == QInputMethodEvent::Cursor) {
            cursor = a.start;
            cursorVisible = a.length != 0;
        }
    }
    return formats;
}

}  // namespace

// What a screen reader sees: an editable text with its caret, selection and characters.
class TRichEditDDAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
    explicit TRichEditDDAccessible(TRichEditDD* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? Editor()->toPlainText() : QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Editor()->hasSelection()) {
            *startOffset = Editor()->selectionStart();
            *endOffset = Editor()->selectionEnd();
        }
    }
    int selectionCount() const override { return Editor()->hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0) {
            Editor()->setSelection(Editor()->cursorPosition(), Editor()->cursorPosition());
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0) {
            Editor()->setSelection(startOffset, endOffset);
        }
    }
    int cursorPosition() const override { return Editor()->cursorPosition(); }
    void setCursorPosition(int position) override { Editor()->setSelection(position, position); }
    QString text(int startOffset, int endOffset) const override
    {
        const int size = Editor()->FStore.Size();
        startOffset = std::clamp(startOffset, 0, size);
        endOffset = std::clamp(endOffset, startOffset, size);
        return Editor()->FStore.Text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return Editor()->FStore.Size(); }
    QRect characterRect(int offset) const override
    {
        TRichEditDD* e = Editor();
        const int size = e->FStore.Size();
        offset = std::clamp(offset, 0, size);
        const int line = e->FStore.LineOf(offset);
        const int x = e->ContentX(offset);
        const int next = offset < size ? e->NextGrapheme(offset) : offset;
        const int width = std::max(1, (e->FStore.LineOf(next) == line ? e->ContentX(next) : x + 1) - x);
        const QPointF origin = e->LineOrigin(line);
        const QRect local(static_cast<int>(origin.x()) + x, static_cast<int>(origin.y()), width, e->FLineHeight);
        return QRect(e->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Editor()->PositionAt(Editor()->viewport()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int /*endIndex*/) override
    {
        Editor()->setSelection(startIndex, startIndex);
        Editor()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        const int size = Editor()->FStore.Size();
        startOffset = std::clamp(startOffset, 0, size);
        endOffset = std::clamp(endOffset, startOffset, size);
        Editor()->Edit(startOffset, endOffset - startOffset, TZarnTextStore::Normalize(text),
                       TZarnEditLog::Kind::Other);
    }

private:
    TRichEditDD* Editor() const { return static_cast<TRichEditDD*>(widget()); }
};

namespace {

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TRichEditDD") && object != nullptr && object->isWidgetType()) {
        return new TRichEditDDAccessible(static_cast<TRichEditDD*>(object));
    }
    return nullptr;
}

}  // namespace

TRichEditDD::TRichEditDD(QWidget* owner) : QAbstractScrollArea(owner)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;

    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    changeEvent(nullptr);
}

TRichEditDD::~TRichEditDD() = default;

QStringList TRichEditDD::LocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths.append(QDir::toNativeSeparators(url.toLocalFile()));
        }
    }
    return paths;
}

// ---- text and selection ----

void TRichEditDD::setPlainText(QString&& text)
{
    if (!FPreedit.isEmpty()) {
        FPreedit.clear();
        QGuiApplication::inputMethod()->reset();
    }
    const TZarnLineChange change = FStore.SetText(std::move(text));
    FLog.Clear();
    const bool hadSelection = hasSelection();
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

QString TRichEditDD::selectedText() const
{
    return FStore.Text().mid(selectionStart(), selectionEnd() - selectionStart());
}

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
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, FCursor);
        QAccessible::updateAccessibility(&event);
    }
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
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data != nullptr && data->hasText()) {
        // The clipboard's text is this editor's alone: the store takes it over without a copy.
        ReplaceSelection(TZarnTextStore::Normalize(data->text()), TZarnEditLog::Kind::Other);
    }
}

void TRichEditDD::insertPlainText(const QString& text)
{
    ReplaceSelection(TZarnTextStore::Normalize(text), TZarnEditLog::Kind::Other);
}

void TRichEditDD::appendPlainText(const QString& text)
{
    const QString normalized = TZarnTextStore::Normalize(text);
    Edit(FStore.Size(), 0, FStore.Size() == 0 ? normalized : QStringLiteral("\n") + normalized,
         TZarnEditLog::Kind::Other);
}

void TRichEditDD::undo()
{
    if (FLog.CanUndo()) {
        int anchor = 0;
        int cursor = 0;
        const TZarnLineChange change = FLog.Undo(FStore, anchor, cursor);
        FAnchor = anchor;
        FCursor = cursor;
        AfterChange(change);
    }
}

void TRichEditDD::redo()
{
    if (FLog.CanRedo()) {
        int anchor = 0;
        int cursor = 0;
        const TZarnLineChange change = FLog.Redo(FStore, anchor, cursor);
        FAnchor = anchor;
        FCursor = cursor;
        AfterChange(change);
    }
}

void TRichEditDD::Edit(int pos, int len, QString text, TZarnEditLog::Kind kind)
{
    const int anchorBefore = FAnchor;
    const int cursorBefore = FCursor;
    const int inserted = static_cast<int>(text.size());
    QString removed = FStore.Text().mid(pos, len);
    const TZarnLineChange change = FStore.Replace(pos, len, std::move(text));
    NotifyAccessibility(pos, removed, inserted);
    FLog.Add(FStore, pos, std::move(removed), inserted, anchorBefore, cursorBefore, kind);
    FAnchor = FCursor = pos + inserted;
    AfterChange(change);
}

void TRichEditDD::ReplaceSelection(QString text, TZarnEditLog::Kind kind)
{
    if (text.isEmpty() && !hasSelection()) {
        return;
    }
    Edit(selectionStart(), selectionEnd() - selectionStart(), std::move(text), kind);
}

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

void TRichEditDD::AfterChange(const TZarnLineChange& change)
{
    FDesiredX = -1;
    Measure(change.firstLine, change.linesAdded);
    UpdateScrollBars();
    ensureCursorVisible();
    RestartBlink();
    viewport()->update();
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    }
    emit linesChanged(change.firstLine, change.linesRemoved, change.linesAdded);
    emit textChanged();
    emit cursorPositionChanged();
}

void TRichEditDD::NotifyAccessibility(int pos, const QString& removed, int insertedLen)
{
    if (!QAccessible::isActive()) {
        return;
    }
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, pos, removed);
        QAccessible::updateAccessibility(&event);
    }
    if (insertedLen > 0) {
        QAccessibleTextInsertEvent event(this, pos, FStore.Text().mid(pos, insertedLen));
        QAccessible::updateAccessibility(&event);
    }
}

void TRichEditDD::SetClipboardSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

// ---- positions ----

QTextBoundaryFinder TRichEditDD::FinderAt(QTextBoundaryFinder::BoundaryType type, int pos, int& base) const
{
    const int line = FStore.LineOf(pos);
    const int start = FStore.LineStart(line);
    int windowStart = 0;
    QTextBoundaryFinder finder(type, AroundPos(FStore.Line(line), pos - start, windowStart));
    base = start + windowStart;
    finder.setPosition(pos - base);
    return finder;
}

int TRichEditDD::NextGrapheme(int pos) const
{
    const int end = FStore.LineEnd(FStore.LineOf(pos));
    if (pos >= end) {
        return std::min(pos + 1, FStore.Size());
    }
    int base = 0;
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Grapheme, pos, base);
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? end : base + static_cast<int>(next);
}

int TRichEditDD::PreviousGrapheme(int pos) const
{
    const int start = FStore.LineStart(FStore.LineOf(pos));
    if (pos <= start) {
        return std::max(pos - 1, 0);
    }
    int base = 0;
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Grapheme, pos, base);
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? start : base + static_cast<int>(previous);
}

int TRichEditDD::PreviousCodePoint(int pos) const
{
    if (pos <= 0) {
        return 0;
    }
    const QString& text = FStore.Text();
    return pos >= 2 && text[pos - 1].isLowSurrogate() && text[pos - 2].isHighSurrogate() ? pos - 2 : pos - 1;
}

// Word moves stop at the start of words, like Ctrl+Right and Ctrl+Left in Qt's own fields; a line's end
// and start are stops as well.
int TRichEditDD::NextWordStart(int pos) const
{
    const int end = FStore.LineEnd(FStore.LineOf(pos));
    if (pos >= end) {
        return std::min(pos + 1, FStore.Size());
    }
    int base = 0;
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Word, pos, base);
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        const int absolute = base + static_cast<int>(at);
        if (absolute >= end) {
            return end;
        }
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) {
            return absolute;
        }
    }
    return end;
}

int TRichEditDD::PreviousWordStart(int pos) const
{
    const int start = FStore.LineStart(FStore.LineOf(pos));
    if (pos <= start) {
        return std::max(pos - 1, 0);
    }
    int base = 0;
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Word, pos, base);
    for (qsizetype at = finder.toPreviousBoundary(); at >= 0; at = finder.toPreviousBoundary()) {
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) {
            return base + static_cast<int>(at);
        }
    }
    return start;
}

void TRichEditDD::WordAt(int pos, int& from, int& to) const
{
    const int line = FStore.LineOf(pos);
    from = to = pos;
    if (FStore.LineLength(line) == 0) {
        return;
    }
    int base = 0;
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Word, pos, base);
    // At the end of a line the word before the cursor is meant.
    if (!finder.isAtBoundary() || !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ||
        pos >= FStore.LineEnd(line)) {
        from = base + static_cast<int>(std::max<qsizetype>(finder.toPreviousBoundary(), 0));
    }
    finder.setPosition(from - base);
    const qsizetype next = finder.toNextBoundary();
    to = next < 0 ? FStore.LineEnd(line) : base + static_cast<int>(next);
}

int TRichEditDD::TargetOf(QTextCursor::MoveOperation operation) const
{
    const int line = FStore.LineOf(FCursor);
    const auto atX = [this](int targetLine, int x) {
        QTextLayout layout;
        LayOut(targetLine, layout, false);
        const int local = layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
        return FStore.LineStart(targetLine) + std::min(local, FStore.LineLength(targetLine));
    };
    const int x = FDesiredX >= 0 ? FDesiredX : ContentX(FCursor);
    switch (operation) {
        case QTextCursor::Start: return 0;
        case QTextCursor::End: return FStore.Size();
        case QTextCursor::StartOfLine:
        case QTextCursor::StartOfBlock: return FStore.LineStart(line);
        case QTextCursor::EndOfLine:
        case QTextCursor::EndOfBlock: return FStore.LineEnd(line);
        case QTextCursor::Left:
        case QTextCursor::PreviousCharacter: return PreviousGrapheme(FCursor);
        case QTextCursor::Right:
        case QTextCursor::NextCharacter: return NextGrapheme(FCursor);
        case QTextCursor::WordLeft:
        case QTextCursor::PreviousWord:
        case QTextCursor::StartOfWord: return PreviousWordStart(FCursor);
        case QTextCursor::WordRight:
        case QTextCursor::NextWord: return NextWordStart(FCursor);
        case QTextCursor::EndOfWord: {
            int from = 0;
            int to = 0;
            WordAt(FCursor, from, to);
            return to;
        }
        case QTextCursor::Up:
        case QTextCursor::PreviousBlock: return line == 0 ? 0 : atX(line - 1, x);
        case QTextCursor::Down:
        case QTextCursor::NextBlock: return line + 1 >= FStore.LineCount() ? FStore.Size() : atX(line + 1, x);
        default: return FCursor;
    }
}

int TRichEditDD::VisibleLines() const
{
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
    if (preedit && pos == FCursor) {
        local += FPreeditCursor;
    }
    return static_cast<int>(std::lround(layout.lineAt(0).cursorToX(local)));
}

int TRichEditDD::PositionAt(QPointF point) const
{
    const int row = static_cast<int>(std::floor((point.y() - kMargin) / FLineHeight));
    const int line = std::clamp(verticalScrollBar()->value() + row, 0, FStore.LineCount() - 1);
    QTextLayout layout;
    LayOut(line, layout, false);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    const int local = layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
    return FStore.LineStart(line) + std::clamp(local, 0, FStore.LineLength(line));
}

void TRichEditDD::LayOut(int line, QTextLayout& layout, bool withPreedit) const
{
    const QStringView text = FStore.Line(line);
    layout.setText(text.left(kShapedLimit).toString());
    layout.setFont(font());
    layout.setTextOption(LineOption());
    layout.setCacheEnabled(true);
    if (withPreedit && !FPreedit.isEmpty()) {
        const int at = std::min(FCursor - FStore.LineStart(line), kShapedLimit);
        layout.setPreeditArea(at, FPreedit);
        QList<QTextLayout::FormatRange> formats = FPreeditFormats;
        for (QTextLayout::FormatRange& range : formats) {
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
    if (x + 1 > FWidest) {
        FWidest = x + 1;
        UpdateScrollBars();
    }
    QScrollBar* hbar = horizontalScrollBar();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < hbar->value()) {
        hbar->setValue(x);
    } else if (x + 1 > hbar->value() + width) {
        hbar->setValue(x + 1 - width);
    }
}

// Widens the known text width by the widest of the given lines. Only the longest of them by characters
// is shaped, so a million new lines cost one line's shaping.
void TRichEditDD::Measure(int firstLine, int lineCount)
{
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
    const int content = static_cast<int>(std::ceil(FWidest)) + 2 * kMargin + 1;
    hbar->setRange(0, std::max(0, content - viewport()->width()));
    hbar->setPageStep(std::max(1, viewport()->width()));
    hbar->setSingleStep(std::max(1, FLineHeight));
}

void TRichEditDD::RestartBlink()
{
    FCursorOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        FBlink.start(flash / 2, this);
    } else {
        FBlink.stop();
    }
}

// ---- events ----

bool TRichEditDD::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !FTabChangesFocus) {
        // Before QWidget takes Tab for moving the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier)) {
            ReplaceSelection(QStringLiteral("\t"), TZarnEditLog::Kind::Typing);
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Editing keys are the editor's own, before any shortcut of the window.
        auto* key = static_cast<QKeyEvent*>(event);
        static const QKeySequence::StandardKey kOwn[] = {QKeySequence::Undo,
                                                         QKeySequence::Redo,
                                                         QKeySequence::Cut,
                                                         QKeySequence::Copy,
                                                         QKeySequence::Paste,
                                                         QKeySequence::SelectAll,
                                                         QKeySequence::Delete,
                                                         QKeySequence::DeleteStartOfWord,
                                                         QKeySequence::DeleteEndOfWord,
                                                         QKeySequence::MoveToNextWord,
                                                         QKeySequence::MoveToPreviousWord,
                                                         QKeySequence::SelectNextWord,
                                                         QKeySequence::SelectPreviousWord,
                                                         QKeySequence::MoveToStartOfDocument,
                                                         QKeySequence::MoveToEndOfDocument,
                                                         QKeySequence::SelectStartOfDocument,
                                                         QKeySequence::SelectEndOfDocument};
        const bool own = std::any_of(std::begin(kOwn), std::end(kOwn),
                                     [key](QKeySequence::StandardKey k) { return key->matches(k); });
        // Alt with a letter (without Ctrl: AltGr) is the menu bar's mnemonic, such as Alt+T for ﾂｰﾙ(&T).
        const bool mnemonic = (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier);
        if (own || (IsTypedText(*key) && !mnemonic)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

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
        FWidest = 0;
        Measure(0, FStore.LineCount());
        UpdateScrollBars();
        viewport()->update();
    }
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
    const int selStart = selectionStart();
    const int selEnd = selectionEnd();
    const int cursorLine = FStore.LineOf(FCursor);
    const bool showCursor = (hasFocus() && FCursorOn && (FPreedit.isEmpty() || FPreeditCursorVisible)) ||
                            (!FPreedit.isEmpty() && FPreeditCursorVisible && hasFocus());
    const qreal oldWidest = FWidest;
    QTextCharFormat selectedFormat;
    selectedFormat.setBackground(pal.brush(QPalette::Highlight));
    selectedFormat.setForeground(pal.brush(QPalette::HighlightedText));

    for (int line = first; line <= last; ++line) {
        const int start = FStore.LineStart(line);
        const int end = FStore.LineEnd(line);
        const bool preedit = !FPreedit.isEmpty() && line == cursorLine;
        QTextLayout layout;
        LayOut(line, layout, preedit);
        const QPointF origin = LineOrigin(line);
        QList<QTextLayout::FormatRange> selections;
        if (selStart < selEnd && selStart <= end && selEnd >= start) {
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
                             pal.brush(QPalette::Highlight));
        }
        if (line == cursorLine && showCursor) {
            int local = std::min(FCursor - start, kShapedLimit);
            if (preedit) {
                local += FPreeditCursor;
            }
            layout.drawCursor(&painter, origin, local, 1);
        }
        if (FDropCaret >= start && FDropCaret <= end) {
            layout.drawCursor(&painter, origin, std::min(FDropCaret - start, kShapedLimit), 2);
        }
    }
    if (FWidest > oldWidest) {
        QMetaObject::invokeMethod(
            this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
    }
}

void TRichEditDD::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TRichEditDD::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    viewport()->update();
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
}

void TRichEditDD::keyPressEvent(QKeyEvent* event)
{
    struct Move {
        QKeySequence::StandardKey key;
        QTextCursor::MoveOperation operation;
        bool select;
    };
    static const Move kMoves[] = {
        {QKeySequence::MoveToNextChar, QTextCursor::Right, false},
        {QKeySequence::MoveToPreviousChar, QTextCursor::Left, false},
        {QKeySequence::SelectNextChar, QTextCursor::Right, true},
        {QKeySequence::SelectPreviousChar, QTextCursor::Left, true},
        {QKeySequence::MoveToNextWord, QTextCursor::NextWord, false},
        {QKeySequence::MoveToPreviousWord, QTextCursor::PreviousWord, false},
        {QKeySequence::SelectNextWord, QTextCursor::NextWord, true},
        {QKeySequence::SelectPreviousWord, QTextCursor::PreviousWord, true},
        {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, false},
        {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, false},
        {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, true},
        {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, true},
        {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, false},
        {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, false},
        {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, true},
        {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, true},
        {QKeySequence::MoveToNextLine, QTextCursor::Down, false},
        {QKeySequence::MoveToPreviousLine, QTextCursor::Up, false},
        {QKeySequence::SelectNextLine, QTextCursor::Down, true},
        {QKeySequence::SelectPreviousLine, QTextCursor::Up, true},
        {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, false},
        {QKeySequence::MoveToEndOfDocument, QTextCursor::End, false},
        {QKeySequence::SelectStartOfDocument, QTextCursor::Start, true},
        {QKeySequence::SelectEndOfDocument, QTextCursor::End, true},
    };

    if (event == QKeySequence::Undo) {
        undo();
    } else if (event == QKeySequence::Redo) {
        redo();
    } else if (event == QKeySequence::Cut) {
        cut();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::Paste) {
        paste();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Delete) {
        DeleteTo(NextGrapheme(FCursor), TZarnEditLog::Kind::Delete);
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        // Back by code point, not by cluster: a combining mark typed last goes first.
        DeleteTo(PreviousCodePoint(FCursor), TZarnEditLog::Kind::Backspace);
    } else if (event == QKeySequence::DeleteStartOfWord) {
        DeleteTo(PreviousWordStart(FCursor), TZarnEditLog::Kind::Other);
    } else if (event == QKeySequence::DeleteEndOfWord) {
        DeleteTo(NextWordStart(FCursor), TZarnEditLog::Kind::Other);
    } else if (event == QKeySequence::InsertParagraphSeparator || event == QKeySequence::InsertLineSeparator) {
        ReplaceSelection(QStringLiteral("\n"), TZarnEditLog::Kind::Typing);
    } else if (event == QKeySequence::MoveToNextPage || event == QKeySequence::MoveToPreviousPage ||
               event == QKeySequence::SelectNextPage || event == QKeySequence::SelectPreviousPage) {
        const bool down = event == QKeySequence::MoveToNextPage || event == QKeySequence::SelectNextPage;
        const bool select = event == QKeySequence::SelectNextPage || event == QKeySequence::SelectPreviousPage;
        const int pages = VisibleLines();
        const int x = FDesiredX >= 0 ? FDesiredX : ContentX(FCursor);
        const int line = std::clamp(FStore.LineOf(FCursor) + (down ? pages : -pages), 0, FStore.LineCount() - 1);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (down ? pages : -pages));
        QTextLayout layout;
        LayOut(line, layout, false);
        const int local = layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
        SetCursor(FStore.LineStart(line) + std::min(local, FStore.LineLength(line)), select);
        FDesiredX = x;
    } else if (IsTypedText(*event)) {
        ReplaceSelection(event->text(), TZarnEditLog::Kind::Typing);
    } else {
        for (const Move& move : kMoves) {
            if (event->matches(move.key)) {
                // A plain Left or Right with a selection lands on its near edge.
                if (!move.select && hasSelection() &&
                    (move.operation == QTextCursor::Left || move.operation == QTextCursor::Right)) {
                    SetCursor(move.operation == QTextCursor::Left ? selectionStart() : selectionEnd(), false);
                } else {
                    moveCursor(move.operation, move.select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
                }
                if (move.select) {
                    SetClipboardSelection();
                }
                FLog.Seal();
                event->accept();
                return;
            }
        }
        event->ignore();
        return;
    }
    event->accept();
}

void TRichEditDD::inputMethodEvent(QInputMethodEvent* event)
{
    const bool composing = !event->preeditString().isEmpty();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0 || (composing && hasSelection())) {
        int from = selectionStart();
        int to = selectionEnd();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            from = std::clamp(FCursor + event->replacementStart(), 0, FStore.Size());
            to = std::clamp(from + event->replacementLength(), from, FStore.Size());
        }
        FPreedit.clear();
        Edit(from, to - from, TZarnTextStore::Normalize(event->commitString()), TZarnEditLog::Kind::Typing);
    }
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Selection && !composing) {
            setSelection(a.start, a.start + a.length);
        }
    }
    FPreedit = event->preeditString();
    FPreeditFormats = PreeditFormats(*event, FPreeditCursor, FPreeditCursorVisible);
    if (composing) {
        const int x = ContentX(FCursor);
        if (x + 1 > FWidest) {
            FWidest = x + 1;
            UpdateScrollBars();
        }
    }
    ensureCursorVisible();
    viewport()->update();
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    event->accept();
}

QVariant TRichEditDD::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const int line = FStore.LineOf(FCursor);
    const int start = FStore.LineStart(line);
    const int end = FStore.LineEnd(line);
    switch (query) {
        case Qt::ImEnabled: return true;
        case Qt::ImCursorRectangle: return cursorRect().translated(viewport()->pos());
        case Qt::ImAnchorRectangle: {
            const int anchorLine = FStore.LineOf(FAnchor);
            const QPointF origin = LineOrigin(anchorLine);
            return QRect(static_cast<int>(origin.x()) + ContentX(FAnchor), static_cast<int>(origin.y()), 1, FLineHeight)
                .translated(viewport()->pos());
        }
        case Qt::ImFont: return font();
        case Qt::ImCursorPosition: return FCursor - start;
        case Qt::ImAnchorPosition: return std::clamp(FAnchor, start, end) - start;
        case Qt::ImSurroundingText: return FStore.Line(line).toString();
        case Qt::ImCurrentSelection: return selectedText();
        case Qt::ImTextBeforeCursor: return FStore.Text().mid(start, FCursor - start);
        case Qt::ImTextAfterCursor: return FStore.Text().mid(FCursor, end - FCursor);
        case Qt::ImAbsolutePosition: return FCursor;
        case Qt::ImMaximumTextLength: return QVariant();
        case Qt::ImHints: return static_cast<int>(inputMethodHints() | Qt::ImhMultiLine);
        case Qt::ImReadOnly: return false;
        default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TRichEditDD::mousePressEvent(QMouseEvent* event)
{
    const int pos = PositionAt(event->position());
    if (event->button() == Qt::MiddleButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) {
            QString text = clipboard->text(QClipboard::Selection);
            if (!text.isEmpty()) {
                setSelection(pos, pos);
                ReplaceSelection(TZarnTextStore::Normalize(std::move(text)), TZarnEditLog::Kind::Other);
            }
        }
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    FLog.Seal();
    FPressPoint = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (FTripleClick.isActive() &&
        (event->position() - FDoubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        // A third click selects the whole line, with its line break.
        FTripleClick.stop();
        const int line = FStore.LineOf(pos);
        FUnit = Unit::Line;
        FUnitStart = FStore.LineStart(line);
        FUnitEnd = std::min(FStore.LineEnd(line) + 1, FStore.Size());
        setSelection(FUnitStart, FUnitEnd);
        FSelecting = true;
        return;
    }
    FUnit = Unit::Character;
    if (!shift && hasSelection() && pos >= selectionStart() && pos < selectionEnd()) {
        FMaybeDrag = true;
        return;
    }
    SetCursor(pos, shift);
    FSelecting = true;
}

void TRichEditDD::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    if (FMaybeDrag) {
        if ((event->position().toPoint() - FPressPoint).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        FMaybeDrag = false;
        const int from = selectionStart();
        const int to = selectionEnd();
        auto* data = new QMimeData;
        data->setText(selectedText());
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        FDropInside = false;
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        // A move into another program takes the text away from here; a move within the editor was
        // done by the drop itself.
        if (action == Qt::MoveAction && !FDropInside && to <= FStore.Size()) {
            Edit(from, to - from, QString(), TZarnEditLog::Kind::Other);
        }
        return;
    }
    if (!FSelecting) {
        return;
    }
    int pos = PositionAt(event->position());
    int anchor = FAnchor;
    if (FUnit == Unit::Word || FUnit == Unit::Line) {
        int from = pos;
        int to = pos;
        if (FUnit == Unit::Word) {
            WordAt(pos, from, to);
        } else {
            const int line = FStore.LineOf(pos);
            from = FStore.LineStart(line);
            to = std::min(FStore.LineEnd(line) + 1, FStore.Size());
        }
        if (pos < FUnitStart) {
            anchor = FUnitEnd;
            pos = from;
        } else {
            anchor = FUnitStart;
            pos = std::max(to, FUnitEnd);
        }
    }
    setSelection(anchor, pos);
}

void TRichEditDD::mouseReleaseEvent(QMouseEvent* event)
{
    if (FMaybeDrag) {
        // A click into the selection without a drag puts the cursor there.
        FMaybeDrag = false;
        setSelection(PositionAt(event->position()), PositionAt(event->position()));
    }
    if (FSelecting) {
        FSelecting = false;
        SetClipboardSelection();
    }
}

void TRichEditDD::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    int from = 0;
    int to = 0;
    WordAt(PositionAt(event->position()), from, to);
    FUnit = Unit::Word;
    FUnitStart = from;
    FUnitEnd = to;
    FMaybeDrag = false;
    FSelecting = true;
    setSelection(from, to);
    FDoubleClickPoint = event->position();
    FTripleClick.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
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
    FLog.Seal();
    viewport()->update();
}

void TRichEditDD::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == FBlink.timerId()) {
        FCursorOn = !FCursorOn;
        viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == FTripleClick.timerId()) {
        FTripleClick.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

// Files are taken whole by OnDrop (and refused while it is unassigned); any other drag (text moved
// within or into the editor) is the editor's own. Returns false for such other drags.
bool TRichEditDD::AnswerFileDrag(QDropEvent* event)
{
    if (LocalPaths(event->mimeData()).isEmpty()) {
        return false;
    }
    if (OnDrop) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    return true;
}

void TRichEditDD::dragEnterEvent(QDragEnterEvent* event)
{
    if (AnswerFileDrag(event)) {
        return;
    }
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TRichEditDD::dragMoveEvent(QDragMoveEvent* event)
{
    if (AnswerFileDrag(event)) {
        return;
    }
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    FDropCaret = PositionAt(event->position());
    viewport()->update();
    // Text dragged from here and let go inside its own selection goes nowhere.
    if (event->source() == this && FDropCaret >= selectionStart() && FDropCaret <= selectionEnd() && hasSelection()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TRichEditDD::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    FDropCaret = -1;
    viewport()->update();
}

void TRichEditDD::dropEvent(QDropEvent* event)
{
    FDropCaret = -1;
    viewport()->update();
    QStringList paths = LocalPaths(event->mimeData());
    if (!paths.isEmpty()) {
        if (!OnDrop) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        FFileList.clear();
        FFileList = std::move(paths);
        OnDrop(FFileList);
        return;
    }
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const QString text = TZarnTextStore::Normalize(event->mimeData()->text());
    int pos = PositionAt(event->position());
    const bool move = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (move) {
        const int from = selectionStart();
        const int to = selectionEnd();
        if (pos >= from && pos <= to) {
            event->ignore();
            return;
        }
        Edit(from, to - from, QString(), TZarnEditLog::Kind::Other);
        if (pos > to) {
            pos -= to - from;
        }
        FDropInside = true;
    }
    Edit(pos, 0, text, TZarnEditLog::Kind::Other);
    setSelection(pos, pos + static_cast<int>(text.size()));
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    setFocus(Qt::MouseFocusReason);
}
