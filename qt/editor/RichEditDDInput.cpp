// The input editor's input: keys and shortcuts, the input method's composition, the mouse (selection by
#include "RichEditDD.h"
#include "ZarnWindowTexts.h"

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
#include <QScrollBar>
#include <QStyleHints>
#include <QUrl>

#include <algorithm>
#include <iterator>

#include "ZarnTextBoundaries.h"

namespace {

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

// Redo: the platform's key, and both Ctrl+Y and Ctrl+Shift+Z everywhere, as in the Win32 window.
bool IsRedoKey(const QKeyEvent& key)
{
    const QKeyCombination pressed = key.keyCombination();
    return key.matches(QKeySequence::Redo) || pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           pressed == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

// The editing keys that are the editor's own, before any shortcut of the window.
bool IsEditingShortcut(const QKeyEvent& key)
{
    if (IsRedoKey(key)) {
        return true;
    }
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
    return std::any_of(std::begin(kOwn), std::end(kOwn),
                       [&key](QKeySequence::StandardKey k) { return key.matches(k); });
}

// The keys that move the cursor, and whether they select as they go.
struct Move {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation operation;
    bool select;
};

constexpr Move kMoves[] = {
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

}  // namespace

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

// ---- keys ----

bool TRichEditDD::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !FTabChangesFocus) {
        // Before QWidget takes Tab for moving the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier)) {
            Refusable([this] { ReplaceSelection(QStringLiteral("\t"), TZarnEditLog::Kind::Typing); });
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Editing keys are the editor's own, before any shortcut of the window.
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt with a letter (without Ctrl: AltGr) is the menu bar's mnemonic, such as Alt+T for ﾂｰﾙ(&T).
        const bool mnemonic = (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier);
        if (IsEditingShortcut(*key) || (IsTypedText(*key) && !mnemonic)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TRichEditDD::keyPressEvent(QKeyEvent* event)
{
    // A key whose text is refused (a paste too long for the editor) was taken all the same.
    bool taken = true;
    Refusable([&] { taken = EditingKey(event) || PageKey(event) || TypedKey(event) || MoveKey(event); });
    if (taken) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Undo and redo, the clipboard, deleting, and a line break.
bool TRichEditDD::EditingKey(QKeyEvent* event)
{
    if (IsRedoKey(*event)) {
        redo();
    } else if (event == QKeySequence::Undo) {
        undo();
    } else if (event == QKeySequence::Cut) {
        cut();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::Paste) {
        paste();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Delete) {
        DeleteTo(zarn::boundaries::NextGrapheme(FStore, FCursor), TZarnEditLog::Kind::Delete);
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        // Back by code point, not by cluster: a combining mark typed last goes first.
        DeleteTo(zarn::boundaries::PreviousCodePoint(FStore.Text(), FCursor), TZarnEditLog::Kind::Backspace);
    } else if (event == QKeySequence::DeleteStartOfWord) {
        DeleteTo(zarn::boundaries::PreviousWordStart(FStore, FCursor), TZarnEditLog::Kind::Other);
    } else if (event == QKeySequence::DeleteEndOfWord) {
        DeleteTo(zarn::boundaries::NextWordStart(FStore, FCursor), TZarnEditLog::Kind::Other);
    } else if (event == QKeySequence::InsertParagraphSeparator || event == QKeySequence::InsertLineSeparator) {
        ReplaceSelection(QStringLiteral("\n"), TZarnEditLog::Kind::Typing);
    } else {
        return false;
    }
    return true;
}

bool TRichEditDD::PageKey(QKeyEvent* event)
{
    const bool down = event == QKeySequence::MoveToNextPage || event == QKeySequence::SelectNextPage;
    const bool up = event == QKeySequence::MoveToPreviousPage || event == QKeySequence::SelectPreviousPage;
    if (!down && !up) {
        return false;
    }
    MovePage(down, event == QKeySequence::SelectNextPage || event == QKeySequence::SelectPreviousPage);
    return true;
}

// A page down or up: the view scrolls by the visible lines and the cursor goes as many lines, keeping to
// its x as Up and Down do.
void TRichEditDD::MovePage(bool down, bool select)
{
    const int pages = VisibleLines();
    const int x = FDesiredX >= 0 ? FDesiredX : ContentX(FCursor);
    const int line = std::clamp(FStore.LineOf(FCursor) + (down ? pages : -pages), 0, FStore.LineCount() - 1);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + (down ? pages : -pages));
    SetCursor(PositionAtX(line, x), select);
    FDesiredX = x;
}

bool TRichEditDD::TypedKey(QKeyEvent* event)
{
    if (!IsTypedText(*event)) {
        return false;
    }
    ReplaceSelection(event->text(), TZarnEditLog::Kind::Typing);
    return true;
}

bool TRichEditDD::MoveKey(QKeyEvent* event)
{
    const auto move =
        std::find_if(std::begin(kMoves), std::end(kMoves), [event](const Move& m) { return event->matches(m.key); });
    if (move == std::end(kMoves)) {
        return false;
    }
    // A plain Left or Right with a selection lands on its near edge.
    if (!move->select && hasSelection() &&
        (move->operation == QTextCursor::Left || move->operation == QTextCursor::Right)) {
        SetCursor(move->operation == QTextCursor::Left ? selectionStart() : selectionEnd(), false);
    } else {
        moveCursor(move->operation, move->select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    }
    if (move->select) {
        SetClipboardSelection();
    }
    FLog.Seal();
    return true;
}

// ---- the input method ----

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
        Refusable([&] {
            Edit(from, to - from, TZarnTextStore::Normalize(event->commitString()), TZarnEditLog::Kind::Typing);
        });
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

// ---- the mouse ----

void TRichEditDD::mousePressEvent(QMouseEvent* event)
{
    const int pos = PositionAt(event->position());
    if (event->button() == Qt::MiddleButton) {
        PasteSelectionAt(pos);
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
        FTripleClick.stop();
        SelectLineAt(pos);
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

// A middle click puts the X11 selection where it is clicked.
void TRichEditDD::PasteSelectionAt(int pos)
{
    if (!QGuiApplication::clipboard()->supportsSelection()) {
        return;
    }
    TClipboardRead read = ReadClipboard(QClipboard::Selection);
    if (read.unreadable) {
        ShowRefusal(QString::fromUtf8(zarn::window_texts::kClipboardUnreadable));
        return;
    }
    if (read.text && !read.text->isEmpty()) {
        setSelection(pos, pos);
        Refusable(
            [&] { ReplaceSelection(TZarnTextStore::Normalize(std::move(*read.text)), TZarnEditLog::Kind::Other); });
    }
}

// A third click selects the whole line, with its line break.
void TRichEditDD::SelectLineAt(int pos)
{
    const zarn::boundaries::Span line = zarn::boundaries::LineWithBreak(FStore, pos);
    FUnit = Unit::Line;
    FUnitStart = line.from;
    FUnitEnd = line.to;
    setSelection(FUnitStart, FUnitEnd);
    FSelecting = true;
}

void TRichEditDD::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    if (FMaybeDrag) {
        if ((event->position().toPoint() - FPressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            FMaybeDrag = false;
            DragSelection();
        }
        return;
    }
    if (!FSelecting) {
        return;
    }
    int pos = PositionAt(event->position());
    int anchor = FAnchor;
    // After a double or triple click the selection grows by whole words or lines, keeping the first.
    if (FUnit == Unit::Word || FUnit == Unit::Line) {
        const zarn::boundaries::Span unit =
            FUnit == Unit::Word ? zarn::boundaries::WordAt(FStore, pos) : zarn::boundaries::LineWithBreak(FStore, pos);
        if (pos < FUnitStart) {
            anchor = FUnitEnd;
            pos = unit.from;
        } else {
            anchor = FUnitStart;
            pos = std::max(unit.to, FUnitEnd);
        }
    }
    setSelection(anchor, pos);
}

void TRichEditDD::DragSelection()
{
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
    const zarn::boundaries::Span word = zarn::boundaries::WordAt(FStore, PositionAt(event->position()));
    FUnit = Unit::Word;
    FUnitStart = word.from;
    FUnitEnd = word.to;
    FMaybeDrag = false;
    FSelecting = true;
    setSelection(word.from, word.to);
    FDoubleClickPoint = event->position();
    FTripleClick.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
}

// ---- drops ----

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
    if (DropFiles(event)) {
        return;
    }
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    Refusable([&] { DropText(event); });
}

// Files go to OnDrop whole (refused while it is unassigned). Returns false when the drop holds no files.
bool TRichEditDD::DropFiles(QDropEvent* event)
{
    QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        return false;
    }
    if (!OnDrop) {
        event->ignore();
        return true;
    }
    event->acceptProposedAction();
    FFileList.clear();
    FFileList = std::move(paths);
    OnDrop(FFileList);
    return true;
}

// Text goes where it is dropped, selected; text dragged from here moves, unless it is let go inside
// its own selection.
void TRichEditDD::DropText(QDropEvent* event)
{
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
