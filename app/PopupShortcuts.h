// Routing of shortcut keys shared by a control's popup menu and the main menu (Ctrl+C, Ctrl+S, Ctrl+O).
//
// The focused control's popup menu is asked first: when one of its items carries the pressed key, the
// key belongs to that item (it runs if the item is enabled, and a disabled item does nothing). Only
// keys no popup item carries reach Qt's shortcut map, where the main menu's items live. The popup items
// therefore never enter the shortcut map themselves; their shortcuts are shown in the menu and served
// from here.
#pragma once

#include <QKeySequence>
#include <QObject>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

class TPopupShortcuts : public QObject {
    Q_OBJECT

public:
    // Serves popup's item shortcuts while control has the focus. Owned by control.
    static TPopupShortcuts* Install(QWidget* control, QMenu* popup);

    // The item of the popup that carries the key of event, or null.
    QAction* ItemFor(const QKeyEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPopupShortcuts(QWidget* control, QMenu* popup);
    QMenu* FPopup;
};
