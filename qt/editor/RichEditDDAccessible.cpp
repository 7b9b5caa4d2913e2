/*
 * Lets assistive tools read and edit the rich editor through Qt, and tells them when its text or
 * caret changes. Once the factory is installed, Qt calls it for a widget and gets an adapter that
 * keeps no text or caret of its own: queries are answered from the editor's store, cursor and
 * selection at the time of the call. Requests to change something go back through the editor's
 * setSelection and Edit. News travels the other way, as events that the two notify methods send.
 * Offsets on both paths are positions in the store's text.
 */
#include "RichEditDDAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

#include "RichEditDD.h"
#include "ZarnTextBoundaries.h"

class TRichEditDDAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
    explicit TRichEditDDAccessible(TRichEditDD* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

    // The result is a void pointer, so each cast must pick its base explicitly: the interface
    // bases lie at different addresses within the object, and a plain "this" would be read as the
    // wrong type.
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
    // The editor has one selection, so adding one replaces whatever was selected.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        // Collapses the selection onto the caret; the text stays. Indexes other than 0 are
        // ignored.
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
        // The start is clamped first because it is then the lower bound for the end. With 10
        // characters, (-2, 50) becomes (0, 10), and a reversed (7, 3) becomes (7, 7), which gives
        // an empty string.
        startOffset = std::clamp(startOffset, 0, size);
        endOffset = std::clamp(endOffset, startOffset, size);
        return Editor()->FStore.Text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return Editor()->FStore.Size(); }
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override
    {
        // The point arrives in screen coordinates, while PositionAt works in those of the
        // viewport.
        return Editor()->PositionAt(Editor()->viewport()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int /*endIndex*/) override
    {
        // Scrolling works through the caret: it moves to the start index, which drops any
        // selection, and is then brought into view.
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
        TRichEditDD* e = Editor();
        const int size = e->FStore.Size();
        startOffset = std::clamp(startOffset, 0, size);
        endOffset = std::clamp(endOffset, startOffset, size);
        // Called from the platform's accessibility bridge, not from the window: a refusal is shown here.
        e->Refusable([&] {
            // Edit takes a length, not an end: with 10 characters, replacing 8 to 20 becomes
            // position 8, length 2.
            e->Edit(startOffset, endOffset - startOffset, TZarnTextStore::Normalize(text), TZarnEditLog::Kind::Other);
        });
    }

private:
    TRichEditDD* Editor() const { return static_cast<TRichEditDD*>(widget()); }
};

// The character's cell on the screen: from its own x to the next cluster's, one line high.
QRect TRichEditDDAccessible::characterRect(int offset) const
{
    TRichEditDD* e = Editor();
    const TZarnTextStore& store = e->FStore;
    offset = std::clamp(offset, 0, store.Size());
    const int line = store.LineOf(offset);
    const int x = e->ContentX(offset);
    // At the end of the text there is no next cluster, so next stays at offset and the width below
    // comes to 1.
    const int next = offset < store.Size() ? zarn::boundaries::NextGrapheme(store, offset) : offset;
    // With x at 40 and the next cluster at 52 the width is 12. A line break has its next cluster
    // on another line, whose x says nothing about this one, so it gets 1. The maximum also covers
    // a next x that is not to the right.
    const int width = std::max(1, (store.LineOf(next) == line ? e->ContentX(next) : x + 1) - x);
    const QPointF origin = e->LineOrigin(line);
    const QRect local(static_cast<int>(origin.x()) + x, static_cast<int>(origin.y()), width, e->FLineHeight);
    return QRect(e->viewport()->mapToGlobal(local.topLeft()), local.size());
}

namespace {

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    // The string must match the editor's class name in Qt's meta-object system, and it is what
    // justifies the downcast. Returning null for other objects leaves them to Qt's other
    // factories.
    if (className == QLatin1String("TRichEditDD") && object != nullptr && object->isWidgetType()) {
        return new TRichEditDDAccessible(static_cast<TRichEditDD*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallRichEditAccessibility()
{
    // A static local is initialised once, so later calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    (void)installed;
}

// Call this after the store has changed: the inserted text is read back from it at pos, while the
// removed text is already gone and must be passed in. Replacing "cat" with "dog" at 5 sends a
// removal at 5, then an insertion at 5.
void TRichEditDD::NotifyAccessibility(int pos, const QString& removed, int insertedLen)
{
    // Without a listening client, this skips building the events and copying the text.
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

// The event carries FCursor as it is now, so the cursor must be moved before the call.
void TRichEditDD::NotifyAccessibleCursor()
{
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, FCursor);
        QAccessible::updateAccessibility(&event);
    }
}
