// What a screen reader finds in the main window: every control a user lands on or acts with has a name,
// on every page and once the list holds results, and the named controls say what they are. The walk goes
// through Qt's accessibility tree (what AT-SPI hands to a screen reader), hidden controls included: a
// screen reader lists those too.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

// The roles a user tabs to, types into or presses: each must carry a name.
bool MustBeNamed(QAccessible::Role role)
{
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::List:
        case QAccessible::PageTab:
        case QAccessible::PageTabList: return true;
        default: return false;
    }
}

// Where an accessible object is, for the failure message: its widget's object name, or its parent's.
QString Where(QAccessibleInterface* item)
{
    for (QAccessibleInterface* at = item; at != nullptr; at = at->parent()) {
        if (at->object() != nullptr && !at->object()->objectName().isEmpty()) {
            return at->object()->objectName();
        }
    }
    return QStringLiteral("?");
}

// Every object under root whose role needs a name and that has none, as "where (role)".
void CollectUnnamed(QAccessibleInterface* root, QStringList& unnamed)
{
    if (MustBeNamed(root->role()) && root->text(QAccessible::Name).trimmed().isEmpty()) {
        unnamed << QStringLiteral("%1 (role 0x%2)").arg(Where(root)).arg(int(root->role()), 0, 16);
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i)) {
            CollectUnnamed(child, unnamed);
        }
    }
}

QStringList UnnamedControls(QWidget& window)
{
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(&window), unnamed);
    return unnamed;
}

// Every object under root that reports the focus, as "role name".
void CollectFocused(QAccessibleInterface* root, QList<QAccessibleInterface*>& focused)
{
    if (root->state().focused) {
        focused << root;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i)) {
            CollectFocused(child, focused);
        }
    }
}

QStringList Described(const QList<QAccessibleInterface*>& items)
{
    QStringList described;
    for (QAccessibleInterface* item : items) {
        described << QStringLiteral("%1 (role 0x%2)").arg(item->text(QAccessible::Name)).arg(int(item->role()), 0, 16);
    }
    return described;
}

// Objects a screen reader can say nothing of: grips (a splitter's handles, the status bar's size grip)
// have no name and no role it knows.
void CollectGrips(QAccessibleInterface* root, QStringList& grips)
{
    if (root->role() == QAccessible::Grip) {
        grips << Where(root);
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i)) {
            CollectGrips(child, grips);
        }
    }
}

QString NameOf(QObject* object)
{
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(object);
    return item != nullptr ? item->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

}  // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT

private slots:
    void everyControlIsNamedOnEveryPage_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addRow("window as it opens") << false;
        QTest::addRow("after a paste") << true;
    }
    void everyControlIsNamedOnEveryPage()
    {
        QFETCH(bool, pasted);
        auto w = MakeWindow();
        TForm1& form = *w->form;
        QSignalSpy loaded(&form, &TForm1::DictionariesLoaded);
        form.show();
        QVERIFY(loaded.count() == 1 || loaded.wait(5000));
        if (pasted) {
            QGuiApplication::clipboard()->setText(QStringLiteral("090-1204-5678\n08012345678\nabc\n"));
            form.Editor()->setFocus();
            form.P1->trigger();
            QCOMPARE(form.ResultModel()->rowCount(), 3);
        }
        for (int page = 0; page < form.PageControl1->count(); ++page) {
            form.PageControl1->setCurrentIndex(page);
            const QStringList unnamed = UnnamedControls(form);
            QVERIFY2(
                unnamed.isEmpty(),
                qPrintable(
                    QStringLiteral("page %1: unnamed: %2").arg(form.PageControl1->tabText(page), unnamed.join(u", "))));
        }
    }

    void controlsCarryTheSharedNames_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addRow("open button") << "ToolButton1"
                                     << "電話番号ﾘｽﾄを読み込む";
        QTest::addRow("save button") << "ToolButton2"
                                     << "結果をﾌｧｲﾙに保存する";
        QTest::addRow("input editor") << "RichEditDD1"
                                      << "電話番号リスト";
        QTest::addRow("result list") << "ListView1"
                                     << "結果";
        QTest::addRow("summary table") << "ListView2"
                                       << "集計";
        QTest::addRow("information page") << "RichEdit1"
                                          << "ﾊﾞｰｼﾞｮﾝ情報";
        QTest::addRow("tool bar") << "ToolBar1"
                                  << "ツールバー";
    }
    void controlsCarryTheSharedNames()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        auto w = MakeWindow();
        QWidget* control = w->form->findChild<QWidget*>(objectName);
        QVERIFY(control != nullptr);
        QCOMPARE(NameOf(control), name);
    }

    // The editor says what to type there; the status counts are read as the counts, and say what they count.
    void descriptionsSayMoreThanTheName()
    {
        auto w = MakeWindow();
        QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(w->form->Editor());
        QVERIFY(editor->text(QAccessible::Description).contains(QStringLiteral("電話番号を入力してください")));
        QAccessibleInterface* counts = QAccessible::queryAccessibleInterface(w->form->StatusPanel1);
        QCOMPARE(counts->text(QAccessible::Name), w->form->StatusPanel1->text());
        QCOMPARE(counts->text(QAccessible::Description), QStringLiteral("結果の件数"));
    }

    // One object at a time reports the focus: the editor, the tab in front (only while the tab bar has
    // the focus), or the list with its current cell (only while the list has the focus). Qt's own made
    // the tab in front and a list's current cell report it wherever the focus was, and a tab widget or a
    // viewport along with the widget they pass the focus to.
    void oneObjectHasTheFocus_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addRow("editor") << "editor";
        QTest::addRow("page tabs") << "tabs";
        QTest::addRow("result list") << "list";
        QTest::addRow("editor after the list") << "editor again";
    }
    void oneObjectHasTheFocus()
    {
        QFETCH(QString, where);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678\nabc\n080-1234-5678\n"));
        QTabBar* tabs = f.PageControl1->tabBar();
        QWidget* target = where == "tabs" ? static_cast<QWidget*>(tabs) : f.Editor();
        if (where != "editor") {
            f.ListView1->setFocus();
            QTRY_VERIFY(f.ListView1->hasFocus());
            f.ListView1->setCurrentIndex(f.ResultModel()->index(1, 0));
        }
        if (where != "list") {
            target->setFocus();
            QTRY_VERIFY(target->hasFocus());
        }
        QList<QAccessibleInterface*> focused;
        CollectFocused(QAccessible::queryAccessibleInterface(&f), focused);
        QStringList expected;
        if (where == "tabs") {
            expected << QStringLiteral("結果 (role 0x%1)").arg(int(QAccessible::PageTab), 0, 16);
        } else if (where == "list") {
            expected << QStringLiteral("結果 (role 0x%1)").arg(int(QAccessible::Table), 0, 16)
                     << QStringLiteral("結果なし (role 0x%1)").arg(int(QAccessible::Cell), 0, 16);
        } else {
            expected << QStringLiteral("電話番号リスト (role 0x%1)").arg(int(QAccessible::EditableText), 0, 16);
        }
        QCOMPARE(Described(focused), expected);
        if (where == "editor again") {
            // The row the keys were on is current again once the list has the focus back.
            f.ListView1->setFocus();
            QTRY_COMPARE(f.ListView1->currentIndex(), f.ResultModel()->index(1, 0));
        }
    }

    // The page tab list is read by its own name whichever page is in front (Qt's read the front tab's
    // caption), its tabs by their captions, the one in front selected; a tab's press brings its page.
    void pageTabsKeepTheirNames()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(f.PageControl1->tabBar());
        QCOMPARE(tabs->role(), QAccessible::PageTabList);
        for (int page = 0; page < f.PageControl1->count(); ++page) {
            f.PageControl1->setCurrentIndex(page);
            QCOMPARE(tabs->text(QAccessible::Name), QStringLiteral("ページ"));
            QAccessibleInterface* tab = tabs->child(page);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), f.PageControl1->tabText(page));
            QCOMPARE(tabs->indexOfChild(tab), page);
            QVERIFY(tab->state().selected);
            QVERIFY(!tabs->child((page + 1) % f.PageControl1->count())->state().selected);
        }
        tabs->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.PageControl1->currentIndex(), 0);
    }

    // The splitter and the status bar hold their panes and panels, no grip.
    void noGripsAmongTheObjects()
    {
        auto w = ActiveWindow();
        QStringList grips;
        CollectGrips(QAccessible::queryAccessibleInterface(w->form.get()), grips);
        QVERIFY2(grips.isEmpty(), qPrintable(grips.join(u", ")));
        QAccessibleInterface* splitter = QAccessible::queryAccessibleInterface(w->form->Splitter1);
        QCOMPARE(splitter->childCount(), 2);
        for (int i = 0; i < splitter->childCount(); ++i) {
            QCOMPARE(splitter->indexOfChild(splitter->child(i)), i);
        }
    }

    // A result cell reads its meaning as its description, and an empty result reads as words, not silence.
    void resultCellsReadTheirMeaning()
    {
        auto w = ActiveWindow();
        QGuiApplication::clipboard()->setText(QStringLiteral("090-1204-5678\nabc"));
        w->form->Editor()->setFocus();
        w->form->P1->trigger();
        QCOMPARE(w->form->ResultModel()->rowCount(), 2);
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(w->form->ListView1)->tableInterface();
        QVERIFY(table != nullptr);
        QAccessibleInterface* empty = table->cellAt(1, 0);
        QCOMPARE(empty->text(QAccessible::Name), QStringLiteral("結果なし"));
        QVERIFY(empty->text(QAccessible::Description).startsWith(QStringLiteral("結果が空欄")));
        QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("abc"));
        // A number cell says what it is; a carrier's cell does not repeat the caution under the list with
        // every row a screen reader moves to (the tool-tip still explains it).
        QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Description), QStringLiteral("入力した行"));
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京"));
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Description), QString());
        QVERIFY(!w->form->ResultModel()->index(0, 0).data(Qt::ToolTipRole).toString().isEmpty());
        QCOMPARE(w->form->ResultModel()->index(1, 0).data().toString(), QString());  // the list still shows it empty
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestAccessibleNames>};

#include "test_accessible_names.moc"
