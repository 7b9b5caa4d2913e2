#include "InputRedirect.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "RichEditDD.h"

TInputRedirect* TInputRedirect::Install(QAbstractItemView* list, std::function<void(const QStringList&)> drop,
                                        std::function<void()> paste)
{
    auto* redirect = new TInputRedirect(list, std::move(drop), std::move(paste));
    // Drags arrive at the viewport; keys at the list itself.
    list->viewport()->setAcceptDrops(true);
    list->viewport()->installEventFilter(redirect);
    list->installEventFilter(redirect);
    return redirect;
}

TInputRedirect::TInputRedirect(QAbstractItemView* list, std::function<void(const QStringList&)> drop,
                               std::function<void()> paste)
    : QObject(list), FList(list), FViewport(list->viewport()), FDrop(std::move(drop)), FPaste(std::move(paste))
{}

bool TInputRedirect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FViewport && FileDragEvent(event)) {
        return true;
    }
    if (watched == FList && PasteKeyEvent(event)) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// A drag that carries local files is answered here; any other is left to the list (which takes none).
bool TInputRedirect::FileDragEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* drag = static_cast<QDropEvent*>(event);
    const QStringList paths = TRichEditDD::LocalPaths(drag->mimeData());
    if (paths.isEmpty()) {
        return false;
    }
    drag->acceptProposedAction();
    if (type == QEvent::Drop) {
        FDrop(paths);
    }
    return true;
}

bool TInputRedirect::PasteKeyEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Paste)) {
        return false;
    }
    // Claiming the override brings the key here as a key press, before any shortcut of the window.
    event->accept();
    if (type == QEvent::KeyPress) {
        FPaste();
    }
    return true;
}
