/*
 * Lets the items of a popup menu answer keys pressed in a control. A key passes the filter first
 * as a shortcut override, which is claimed if an item carries the key, and then as a key press,
 * which runs that item.
 */
#include "PopupShortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

TPopupShortcuts* TPopupShortcuts::Install(QWidget* control, QMenu* popup, std::function<void()> enable)
{
    auto* filter = new TPopupShortcuts(control, popup, std::move(enable));
    control->installEventFilter(filter);
    return filter;
}

TPopupShortcuts::TPopupShortcuts(QWidget* control, QMenu* popup, std::function<void()> enable)
    : QObject(control), FPopup(popup), FEnable(std::move(enable))
{}

QAction* TPopupShortcuts::ItemFor(const QKeyEvent& event) const
{
    const QKeySequence pressed(event.keyCombination());
    for (QAction* item : FPopup->actions()) {
        // The first item in menu order wins, and a shortcut of several keys is not matched by one
        // of them.
        if (!item->isSeparator() && !item->shortcut().isEmpty() &&
            item->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            return item;
        }
    }
    return nullptr;
}

bool TPopupShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Claiming the key keeps it from the shortcut map (the main menu); it then arrives as a key press.
        if (ItemFor(*static_cast<QKeyEvent*>(event)) != nullptr) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (QAction* item = ItemFor(*static_cast<QKeyEvent*>(event))) {
            if (FEnable) {
                FEnable();
            }
            // Read only after the handler, which may have just changed the state.
            if (item->isEnabled()) {
                item->trigger();
            }
            // Also consumed when the item is disabled, so the control does not act on the key
            // itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
