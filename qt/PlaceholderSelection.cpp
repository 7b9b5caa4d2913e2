#include "PlaceholderSelection.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

TPlaceholderSelection::TPlaceholderSelection(QWidget* editor, QWidget* clickArea, std::function<void()> selectAll)
    : QObject(editor), FEditor(editor), FClickArea(clickArea), FSelectAll(std::move(selectAll))
{
    FEditor->installEventFilter(this);
    if (FClickArea != FEditor) {
        FClickArea->installEventFilter(this);
    }
}

void TPlaceholderSelection::TextChanged()
{
    FArmed = false;
    FPressGaveFocus = false;
}

void TPlaceholderSelection::BeforePaste()
{
    if (FArmed) {
        FSelectAll();
    }
}

bool TPlaceholderSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (!FArmed) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == FEditor) {
                // A click gives the focus before its press arrives; the press would put the caret back. A
                // click into a window not yet active gives it with the window's activation: only a focus
                // from the keyboard is certain to bring no press.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                FPressGaveFocus = reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
                                  reason != Qt::ShortcutFocusReason;
                FSelectAll();
            }
            break;
        case QEvent::FocusOut: FPressGaveFocus = false; break;
        case QEvent::MouseButtonPress:
            if (watched == FClickArea && FPressGaveFocus) {
                FPressGaveFocus = false;
                FSelectAll();
                // The left button would place the caret (or start a drag selection); the others go on, so
                // a right click opens the popup over the selected placeholder.
                return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            }
            break;
        case QEvent::KeyPress:
            if (watched == FEditor && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
                BeforePaste();
            }
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}
