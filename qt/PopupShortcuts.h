// Routing of shortcut keys shared by a control's popup menu and the main menu (Ctrl+C, Ctrl+S, Ctrl+O).
//
// The focused control's popup menu is asked first: when one of its items carries the pressed key, the
// key belongs to that item. The popup's enabling handler runs first, as the main menu's does for its
// shortcuts, so the item's state fits the control as it is now; an enabled item then runs, a disabled
// one does nothing. Only
// keys no popup item carries reach Qt's shortcut map, where the main menu's items live. The popup items
// therefore never enter the shortcut map themselves; their shortcuts are shown in the menu and served
// from here.
#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

class TPopupShortcuts : public QObject {
    Q_OBJECT

public:
    // Serves popup's item shortcuts while control has the focus; enable (may be empty) is the popup's
    // enabling handler. Owned by control.
    static TPopupShortcuts* Install(QWidget* control, QMenu* popup, std::function<void()> enable = {});

    // The item of the popup that carries the key of event, or null.
    QAction* ItemFor(const QKeyEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPopupShortcuts(QWidget* control, QMenu* popup, std::function<void()> enable);
    QMenu* FPopup;
    std::function<void()> FEnable;
};
