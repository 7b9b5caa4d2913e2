// RichEditDD: the input editor. A plain-text editor (no word wrap, both scroll bars) that accepts files
// dropped from the desktop and reports them through OnDrop with their full paths.
//
// Its text lives in a TZarnTextStore, not in a QTextDocument: a million pasted lines cost one copy of
// the text and a line index, and only the lines on screen are ever shaped. Each edit is reported as
// the lines it touched (linesChanged), so the window can update the rows of those lines alone. The
// editor itself behaves like any Qt text field: keyboard and mouse selection, undo grouped by words,
// moves by grapheme cluster and by word, drag and drop, the X11 selection, input methods with their
// pre-edit text, and an accessible text interface.
//
// A Qt widget, so it is compiled into the desktop program's widget library, never into the core. Its
// parts: the widget (text, selection, painting, scrolling) in RichEditDD.cpp, the keys, input methods,
// mouse and drops in RichEditDDInput.cpp, the accessible text in RichEditDDAccessible.cpp, and where the
// cursor stops (clusters, words, lines) in ZarnTextBoundaries.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <QTextLayout>

#include <functional>

#include "ClipboardRead.h"
#include "ZarnTextStore.h"

// The drop event: the full local paths of the dropped files, in the order the drop names them.
using TDDEvent = std::function<void(const QStringList& filelist)>;
// The refusal event: the message that says why a text the user put in was not taken.
using TRefusalEvent = std::function<void(const QString& message)>;

// A copy of the editor's cursor and selection, read like a QTextCursor's.
struct TRichEditCursor {
    int cursor = 0;
    int anchorAt = 0;
    QString selected;

    int position() const { return cursor; }
    int anchor() const { return anchorAt; }
    bool hasSelection() const { return cursor != anchorAt; }
    int selectionStart() const { return std::min(cursor, anchorAt); }
    int selectionEnd() const { return std::max(cursor, anchorAt); }
    QString selectedText() const { return selected; }
};

class QPainter;
class QTextCharFormat;

class TRichEditDD : public QAbstractScrollArea {
    Q_OBJECT
    friend class TRichEditDDAccessible;

public:
    explicit TRichEditDD(QWidget* owner);
    ~TRichEditDD() override;

    // Raised for every drop of files; while unassigned, dropped files are ignored.
    TDDEvent OnDrop;
    // Raised when text the user typed, pasted with a key or the middle button, dropped or composed would
    // make the text longer than the store holds; the text stays as it was. While unassigned, a message
    // box shows the message.
    TRefusalEvent OnRefused;
    // Reads the clipboard (or the X11 selection) for a paste; ReadClipboardText unless a test replaces it.
    // A read that finds the clipboard unreadable is told through OnRefused, the text staying as it was.
    std::function<TClipboardRead(QClipboard::Mode)> ReadClipboard = ReadClipboardText;

    // The local paths a drag carries (empty when it carries no local files).
    static QStringList LocalPaths(const QMimeData* data);

    // The text, lines separated by '\n'.
    QString toPlainText() const { return FStore.Text(); }
    const TZarnTextStore& Store() const { return FStore; }
    // Replaces the whole text (no undo step; the cursor goes to the start). CR LF and a lone CR become
    // '\n'. A text longer than the store holds (TZarnTextStore::Limit) is refused: ETextTooLong is thrown
    // and the text stays as it was; so do paste, insertPlainText and appendPlainText.
    void setPlainText(const QString& text) { setPlainText(QString(text)); }
    void setPlainText(QString&& text);
    // Replaces the whole text as one undo step, as a paste over everything does (an opened or dropped
    // file): the old text stays in the edit log without a copy, and undo brings it back. CR LF and a lone
    // CR become '\n'; the cursor goes to the start. A text longer than the store holds is refused with
    // ETextTooLong, the text staying as it was.
    void replaceAllText(QString&& text);
    // The most characters (UTF-16 units) the text may hold. Tests lower it to try the refusal.
    qsizetype textLimit() const { return FStore.Limit(); }
    void setTextLimit(qsizetype limit) { FStore.SetLimit(limit); }
    // The number of lines (the empty text is one line).
    int blockCount() const { return FStore.LineCount(); }
    static QPlainTextEdit::LineWrapMode lineWrapMode() { return QPlainTextEdit::NoWrap; }

    // Cursor and selection, as positions in the text (UTF-16 code units).
    int cursorPosition() const { return FCursor; }
    int anchorPosition() const { return FAnchor; }
    bool hasSelection() const { return FCursor != FAnchor; }
    int selectionStart() const { return std::min(FCursor, FAnchor); }
    int selectionEnd() const { return std::max(FCursor, FAnchor); }
    QString selectedText() const;
    TRichEditCursor textCursor() const { return TRichEditCursor{FCursor, FAnchor, selectedText()}; }
    // Whether Tab moves the focus on (else it types a tab character, as in any text field).
    void setTabChangesFocus(bool yes) { FTabChangesFocus = yes; }
    bool tabChangesFocus() const { return FTabChangesFocus; }
    void setSelection(int anchor, int cursor);
    void moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
    // The cursor's rectangle in the viewport.
    QRect cursorRect() const;
    void ensureCursorVisible();
    bool isUndoAvailable() const { return FLog.CanUndo(); }
    bool isRedoAvailable() const { return FLog.CanRedo(); }
    // The input method's text being composed (not part of the text yet).
    QString preeditText() const { return FPreedit; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public slots:
    void clear() { setPlainText(QString()); }
    void selectAll();
    void cut();
    void copy();
    void paste();
    void undo();
    void redo();
    // Replaces the selection by text, as one undo step.
    void insertPlainText(const QString& text);
    // Adds text as a new line after the last one (into the empty text, as its only line).
    void appendPlainText(const QString& text);

signals:
    // Lines [firstLine, firstLine + linesRemoved) of the text became [firstLine, firstLine + linesAdded).
    // Raised for every change, before textChanged.
    void linesChanged(int firstLine, int linesRemoved, int linesAdded);
    void textChanged();
    void selectionChanged();
    void cursorPositionChanged();
    void copyAvailable(bool yes);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Unit { Character, Word, Line };

    // Input: the steps of keyPressEvent, each true when it took the key.
    bool EditingKey(QKeyEvent* event);
    bool PageKey(QKeyEvent* event);
    bool TypedKey(QKeyEvent* event);
    bool MoveKey(QKeyEvent* event);
    void MovePage(bool down, bool select);
    // Input: the mouse and drops.
    void PasteSelectionAt(int pos);
    void SelectLineAt(int pos);
    void DragSelection();
    bool AnswerFileDrag(QDropEvent* event);
    bool DropFiles(QDropEvent* event);
    void DropText(QDropEvent* event);
    // Runs an edit that comes from the user's own input (a key, a drop, the input method) rather than from
    // the window: a text it would make too long is shown through OnRefused instead of thrown.
    void Refusable(const std::function<void()>& edit);
    void ShowRefusal(const QString& message);

    // Editing: every change of the text goes through Edit.
    void Edit(int pos, int len, QString text, TZarnEditLog::Kind kind);
    void ReplaceSelection(QString text, TZarnEditLog::Kind kind);
    void AfterChange(const zarn::LineChange& change);
    // Measures the lines around an edit again: after an edit that took text out, the widest line may be
    // narrower, and a text that fits again shows from its left edge. AfterChange measures the edit's own.
    void Remeasure(const zarn::LineChange& change);
    void DeleteTo(int target, TZarnEditLog::Kind kind);
    void SetCursor(int cursor, bool keepAnchor);
    void AfterCursorMove(int oldCursor, int oldAnchor);

    // Positions.
    int TargetOf(QTextCursor::MoveOperation operation) const;
    // The position in targetLine nearest to x (pixels from the line's left edge).
    int PositionAtX(int targetLine, int x) const;
    int PositionAt(QPointF viewportPoint) const;
    int VisibleLines() const;
    int ContentX(int pos) const;

    // Layout of one line for painting and measuring; a line longer than kShapedLimit shows its start.
    void LayOut(int line, QTextLayout& layout, bool withPreedit) const;
    QPointF LineOrigin(int line) const;
    void PaintLine(QPainter& painter, int line, const QTextCharFormat& selectedFormat, bool showCursor);
    void Measure(int firstLine, int lineCount);
    void UpdateScrollBars();
    void RestartBlink();
    void SetClipboardSelection();
    // Tells a screen reader of a change of the text, and of a move of the cursor.
    void NotifyAccessibility(int pos, const QString& removed, int insertedLen);
    void NotifyAccessibleCursor();

    TZarnTextStore FStore;
    TZarnEditLog FLog;
    int FCursor = 0;
    int FAnchor = 0;
    int FDesiredX = -1;  // the x a run of Up/Down keeps to; -1: the cursor's own
    bool FTabChangesFocus = false;

    // Input method composition: the text, its formats and the cursor within it.
    QString FPreedit;
    QList<QTextLayout::FormatRange> FPreeditFormats;
    int FPreeditCursor = 0;
    bool FPreeditCursorVisible = true;

    int FLineHeight = 16;
    int FAscent = 12;
    qreal FWidest = 0;  // the widest line measured so far, in pixels

    QBasicTimer FBlink;
    bool FCursorOn = true;

    // Mouse state.
    Unit FUnit = Unit::Character;
    int FUnitStart = 0;  // the word or line a double or triple click selected
    int FUnitEnd = 0;
    bool FSelecting = false;
    bool FMaybeDrag = false;
    QPoint FPressPoint;
    QBasicTimer FTripleClick;
    QPointF FDoubleClickPoint;
    int FDropCaret = -1;  // where dragged text would land; -1: no drag over the editor
    bool FDropInside = false;

    // Reused for every drop, cleared before each.
    QStringList FFileList;
};
