/*
 * Gives Qt's accessibility layer its own view of tab bars, splitters, status bars and widgets with
 * a focus proxy, and repairs the focus announcements around them. InstallZarnAccessibility
 * registers a factory that Qt asks when an interface is wanted; a null answer leaves the widget to
 * Qt's other factories. Focus events are posted through the event queue, so they follow Qt's own
 * announcements and check the focus again when they run. TCurrentCellKeeper works apart from the
 * factory: FocusOut puts an item view's current cell away and FocusIn brings it back, so the two
 * must be called in pairs.
 */
#include "AccessibleWidgets.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QTabBar>

namespace {

// A tab of a tab bar.
class TTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The interface stands for a position, not for a particular tab: text, rectangle and state are
    // read from the bar at each call, so after tabs move it describes whichever tab now has this
    // index.
    TTabAccessible(QTabBar* bar, int index) : FBar(bar), FIndex(index) {}

    // The class has two bases, so the cast to the action base is needed to adjust the pointer;
    // handing out plain this as void* would give the caller the wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // A tab is no QObject of its own. Events therefore reach it as the bar plus a child number,
    // and text, geometry and actions all go through FBar.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* bar = parent();
        return bar != nullptr ? bar->window() : nullptr;
    }
    // Turns false when the bar is destroyed, which nulls the QPointer, or when tabs are removed:
    // index 2 is valid with three tabs, but with two left 2 < 2 fails. The methods that read the
    // tab check this first.
    bool isValid() const override { return FBar != nullptr && FIndex < FBar->count(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FBar.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid()) {
            return {};
        }
        switch (t) {
            case QAccessible::Name: {
                const QString name = FBar->accessibleTabName(FIndex);
                // The caption carries its mnemonic marker, which would otherwise be part of the
                // name: "&List" is read as "List".
                return !name.isEmpty() ? name : QString(FBar->tabText(FIndex)).remove(QLatin1Char('&'));
            }
            case QAccessible::Description: return FBar->tabToolTip(FIndex);
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect tab = FBar->tabRect(FIndex);
        // tabRect is relative to the bar, while accessibility rectangles are in screen
        // coordinates; only the corner needs converting, the size stays.
        return {FBar->mapToGlobal(tab.topLeft()), tab.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool front = FBar->currentIndex() == FIndex;
        s.focusable = true;
        s.selectable = true;
        s.selected = front;
        // Keyboard focus belongs to the bar widget, so the front tab stands in for it.
        // TTabBarAccessible::state gives up the flag in turn, so that bar and tab do not both
        // claim the focus.
        s.focused = front && FBar->hasFocus();
        s.disabled = !FBar->isTabEnabled(FIndex);
        s.invisible = !FBar->isVisible() || !FBar->isTabVisible(FIndex);
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid()) {
            FBar->setCurrentIndex(FIndex);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> FBar;
    int FIndex;
};

// A tab bar: its tabs first (their child numbers are their indexes, as Qt's events count them), then
// its own buttons (the scroll arrows).
class TTabBarAccessible : public QAccessibleWidget {
public:
    explicit TTabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TTabBarAccessible() override
    {
        // The tab interfaces were registered with Qt's cache by child() and have no QObject whose
        // destruction would remove them, so they are deleted here by id.
        for (const QAccessible::Id id : std::as_const(FTabs)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // With three tabs and two scroll buttons the count is 5: children 0 to 2 are the tabs, and
    // child 3 is the base class's child 0. child() and indexOfChild() must keep to the same
    // offset.
    int childCount() const override { return Bar()->count() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0) {
            return nullptr;
        }
        if (index >= Bar()->count()) {
            return QAccessibleWidget::child(index - Bar()->count());
        }
        // A tab's interface is made on first request and then reused, so a screen reader keeps
        // meeting the same object and id for one index.
        if (const auto found = FTabs.constFind(index); found != FTabs.constEnd()) {
            return QAccessible::accessibleInterface(*found);
        }
        auto* tab = new TTabAccessible(Bar(), index);
        // Registering hands the interface to Qt's cache; the hash keeps just the id, which the
        // destructor needs.
        FTabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto at = FTabs.constBegin(); at != FTabs.constEnd(); ++at) {
            if (QAccessible::accessibleInterface(at.value()) == child) {
                // Entries outlive the removal of their tabs, so an index beyond the present count
                // is reported as no child.
                return at.key() < Bar()->count() ? at.key() : -1;
            }
        }
        const int button = QAccessibleWidget::indexOfChild(child);
        return button >= 0 ? Bar()->count() + button : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = Bar()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < Bar()->count(); ++i) {
            if (Bar()->tabRect(i).contains(at)) {
                return child(i);
            }
        }
        // The base class gets the original screen coordinates, not the converted point.
        return QAccessibleWidget::childAt(x, y);
    }
    QString text(QAccessible::Text t) const override
    {
        // A bar without a name of its own takes that of the tab in front. The index check covers a
        // bar with no current tab, where child(-1) would be null.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && Bar()->currentIndex() >= 0) {
            return child(Bar()->currentIndex())->text(t);
        }
        return QAccessibleWidget::text(t);
    }
    // The focus is the tab in front's (see TTabFocusEcho).
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = s.focused && Bar()->currentIndex() < 0;
        return s;
    }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }

    // Tab index to interface id; mutable because the const child() fills it on demand.
    mutable QHash<int, QAccessible::Id> FTabs;
};

// Qt tells a screen reader that the tab bar took the focus, and a tab only when the tab in front
// changes: once the tab bar has the focus, the tab in front is announced as focused too.
class TTabFocusEcho : public QObject {
public:
    explicit TTabFocusEcho(QTabBar* bar) : QObject(bar), FBar(bar) { bar->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // After the tab bar's own announcement, which follows this event.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The call is queued, so focus or current tab may have changed since the
                    // event; without these checks a tab could be announced after the focus had
                    // left.
                    if (QAccessible::isActive() && FBar->hasFocus() && FBar->currentIndex() >= 0) {
                        QAccessibleEvent focus(FBar, QAccessible::Focus);
                        // The child number is the tab index itself, which works because
                        // TTabBarAccessible lists the tabs before the buttons.
                        focus.setChild(FBar->currentIndex());
                        QAccessible::updateAccessibility(&focus);
                    }
                },
                Qt::QueuedConnection);
        }
        // The event is only observed; returning true would keep the bar from handling its own
        // focus change.
        return false;
    }

private:
    QTabBar* FBar;
};

// A widget whose grips (a splitter's handles, a status bar's size grip) are left out of its children.
class TGripFreeAccessible : public QAccessibleWidget {
public:
    TGripFreeAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        // The index counts the filtered list: if the base class lists pane, handle, pane, then
        // index 1 here is the second pane.
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr || child->object() == nullptr) {
            return -1;
        }
        return static_cast<int>(Children().indexOf(child->object()));
    }

private:
    // The child widgets Qt would list, less the grips.
    QList<QWidget*> Children() const
    {
        QList<QWidget*> children;
        // The base class must be named explicitly here. The overrides call Children() themselves,
        // so an unqualified childCount() or child() would recurse without end.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            QObject* object = child != nullptr ? child->object() : nullptr;
            if (object != nullptr && object->isWidgetType() && qobject_cast<QSplitterHandle*>(object) == nullptr &&
                qobject_cast<QSizeGrip*>(object) == nullptr) {
                children << static_cast<QWidget*>(object);
            }
        }
        return children;
    }
};

// A widget that hands its focus to another (its focus proxy) reports "focused" only when it holds the
// focus itself.
class TOwnFocusAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // QWidget::hasFocus follows the focus proxy, so the base state can say focused for both
        // widgets. Comparing with the application's focus widget leaves the flag to the one that
        // really holds it.
        s.focused = QApplication::focusWidget() == widget();
        return s;
    }
};

// The focus the window took before accessibility came on, told once it is on.
class TFocusOnActivation : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active) {
            return;
        }
        QMetaObject::invokeMethod(
            qApp,
            [] {
                // Runs from the event loop, by which time the focus may be gone or accessibility
                // switched off again, so both are looked up afresh.
                if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && QAccessible::isActive()) {
                    QAccessibleEvent event(focus, QAccessible::Focus);
                    QAccessible::updateAccessibility(&event);
                }
            },
            Qt::QueuedConnection);
    }
};

}  // namespace

// Qt tries the object's class name first and then those of its base classes, so a subclass nobody
// else answers for arrives here under its base's name. The new interface is owned by the caller.
QAccessibleInterface* ZarnAccessibleFactory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QTabBar")) {
        auto* bar = static_cast<QTabBar*>(widget);
        new TTabFocusEcho(bar);  // once: the interface is made once for each tab bar
        return new TTabBarAccessible(bar);
    }
    if (className == QLatin1String("QSplitter")) {
        return new TGripFreeAccessible(widget, QAccessible::Splitter);
    }
    if (className == QLatin1String("QStatusBar")) {
        return new TGripFreeAccessible(widget, QAccessible::StatusBar);
    }
    // The proxy is looked at when the interface is made; one set later does not change the
    // interface already in use.
    if ((className == QLatin1String("QTabWidget") || className == QLatin1String("QWidget")) &&
        widget->focusProxy() != nullptr) {
        return new TOwnFocusAccessible(widget);
    }
    return nullptr;
}

void InstallZarnAccessibility()
{
    // Qt keeps a bare pointer to the observer, so it has to outlive this call; static storage sees
    // to that. The static flag below makes repeated calls install nothing twice.
    static TFocusOnActivation observer;
    static const bool installed = [] {
        QAccessible::installFactory(ZarnAccessibleFactory);
        QAccessible::installActivationObserver(&observer);
        return true;
    }();
    (void)installed;
}

void TCurrentCellKeeper::FocusIn(QAbstractItemView* view)
{
    QItemSelectionModel* selection = view->selectionModel();
    // The kept cell returns only if the view has no current cell; one set in the meantime wins.
    // NoUpdate moves the current cell without touching the selection.
    if (selection != nullptr && FKept.isValid() && !selection->currentIndex().isValid()) {
        selection->setCurrentIndex(FKept, QItemSelectionModel::NoUpdate);
    }
    // Cleared whether or not it was used, so a later focus-in cannot bring back an outdated cell.
    FKept = QPersistentModelIndex();
    // Qt announces the list as focused after its current cell: the cell is announced again after that,
    // so a screen reader reads where in the list the keys go.
    QMetaObject::invokeMethod(
        view,
        [view] {
            const QModelIndex current = view->currentIndex();
            if (!QAccessible::isActive() || !view->hasFocus() || !current.isValid()) {
                return;
            }
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
            QAccessibleTableInterface* table = list != nullptr ? list->tableInterface() : nullptr;
            if (QAccessibleInterface* cell =
                    table != nullptr ? table->cellAt(current.row(), current.column()) : nullptr) {
                // The event is built from the cell's interface rather than the view, so the
                // announcement carries the cell and not the whole list.
                QAccessibleEvent focus(cell, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        },
        Qt::QueuedConnection);
}

void TCurrentCellKeeper::FocusOut(QAbstractItemView* view, Qt::FocusReason reason)
{
    QItemSelectionModel* selection = view->selectionModel();
    // A popup menu of the list's own leaves it current: the focus comes straight back.
    if (selection == nullptr || reason == Qt::PopupFocusReason) {
        return;
    }
    // Must be read before the next line clears it, or there would be nothing for FocusIn to
    // restore. The selected rows stay as they are.
    FKept = selection->currentIndex();
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}
