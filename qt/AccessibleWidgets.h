// What a screen reader finds in a few of Qt's widgets, where Qt's own reading misleads it:
// - a tab bar is named by its accessible name (Qt names it by the tab in front, whatever name it was
//   given), and its tabs report "focused" only while the tab bar has the keyboard focus (Qt's report the
//   tab in front focused whatever holds the focus);
// - a splitter and a status bar list their panes and panels but not their grips, nameless objects of
//   no known role to a screen reader that only a mouse can use;
// - a tab widget or a scroll area's viewport, which pass the focus on to another widget, no longer
//   report "focused" along with that widget;
// - a list keeps a current cell only while it has the focus (Qt reports the current cell "focused"
//   wherever the focus is): the cell is put back when the focus returns.
// So one object at a time reports the focus: the focused control, or in a list the list and its
// current cell.
#pragma once

#include <QPersistentModelIndex>

class QAbstractItemView;
class QAccessibleInterface;
class QObject;
class QString;

// Qt's accessibility factory for the widgets above (QAccessible::installFactory); nullptr for the rest.
QAccessibleInterface* ZarnAccessibleFactory(const QString& className, QObject* object);

// Installs the factory, and tells a screen reader where the focus is once accessibility comes on:
// the focus the window took before that went unannounced, and a screen reader kept that control as
// focused after the focus had moved on. Called once, by the application object.
void InstallZarnAccessibility();

// A list's current cell, kept aside while the focus is elsewhere (see above). The list's own focus
// handlers call it: an event filter would also see the focus leave a list half destroyed.
class TCurrentCellKeeper {
public:
    // Before the view's own focus-in handling, which would make the first row current.
    void FocusIn(QAbstractItemView* view);
    void FocusOut(QAbstractItemView* view, Qt::FocusReason reason);

private:
    QPersistentModelIndex FKept;
};
