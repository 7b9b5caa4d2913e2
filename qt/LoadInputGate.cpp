#include "LoadInputGate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

TLoadInputGate::TLoadInputGate(QWidget* window, QAbstractButton* cancel, std::function<void()> requestCancel)
    : FWindow(window), FCancel(cancel), FRequestCancel(std::move(requestCancel))
{}

void TLoadInputGate::Pump()
{
    qApp->installEventFilter(this);
    // Only what is waiting now: a load must not linger here while the user moves the mouse about.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    qApp->removeEventFilter(this);
}

namespace {

// The input a user gives: each of these could edit the list, open a menu, drop a file or start another
// command, so during a load only the cancel button gets them.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease: return true;
        default: return false;
    }
}

}  // namespace

bool TLoadInputGate::ForTheButton(QObject* watched, QEvent* event) const
{
    if (watched == FCancel) {
        return true;
    }
    // The window system hands mouse input to the top-level window first, which passes it on to the
    // widget under the pointer: only a press on the button itself goes on (nothing else takes the focus).
    if (auto* window = qobject_cast<QWindow*>(watched); window != nullptr && event->isPointerEvent()) {
        const auto* pointer = static_cast<QPointerEvent*>(event);
        if (pointer->pointCount() == 1 && FCancel->isVisible()) {
            const QPoint at = FCancel->mapFromGlobal(pointer->points().first().globalPosition().toPoint());
            return FCancel->rect().contains(at);
        }
        return false;
    }
    // Keys reach the button only when it has the focus (Space presses it then).
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return QApplication::focusWidget() == FCancel;
    }
    return false;
}

// The rule while a load runs: painting, layout, timers and the platform's own events go through, so the
// window is drawn and the button can be pressed; every input a user gives is dropped unless it is for
// the cancel button; Esc anywhere and closing the window stop the load (the window stays open). The
// window's own queued calls are held by the window itself (TForm1::RunWhenIdle), not here.
bool TLoadInputGate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && (watched == FWindow || watched == FWindow->windowHandle())) {
        event->ignore();
        FRequestCancel();
        return true;
    }
    if (!IsUserInput(type)) {
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        FRequestCancel();
        return true;
    }
    if (type == QEvent::ShortcutOverride || type == QEvent::Shortcut) {
        return true;  // no menu item's shortcut, not even one the button's widget would pass on
    }
    return !ForTheButton(watched, event);
}
