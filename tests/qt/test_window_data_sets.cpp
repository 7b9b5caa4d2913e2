// The Qt window's choice of data set over the real plug-ins (dll/ and dll/2020/): the submenu, the
// choice remembered, the notes on rows, the offer, a set that is gone.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <string>

#include "RichEditDD.h"
#include "UserSettings.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

// Reads the tip straight from the model, so no window has to be shown or hovered over. A cell
// without a tip gives an empty string, which fails a contains() check instead of slipping through.
QString Tip(TForm1& f, int row)
{
    return f.ResultModel()->index(row, 0).data(Qt::ToolTipRole).toString();
}

// dll/ with the 2005 plug-ins and dll/2020/ with the 2020 one, copied into a folder the test may change.
struct CopiedSets {
    QTemporaryDir root;
    QString dll;
    // The folders come first because QFile::copy creates none; the one mkpath makes both dll and
    // dll/2020. The copies vanish with `root`, so declare a CopiedSets before the windows that
    // load from it: it is then destroyed after them.
    CopiedSets()
    {
        QDir(root.path()).mkpath(QStringLiteral("dll/2020"));
        dll = root.filePath(QStringLiteral("dll"));
        const QString from = QStringLiteral(ZARN_TEST_PLUGIN_DIR);
        for (const char* name : {"tel_phs.so", "tel_090.so", "tel_080.so", "2020/tel_2020.so"})
            QFile::copy(from + u'/' + QLatin1String(name), dll + u'/' + QLatin1String(name));
    }
};

}  // namespace

class TestWindowDataSets : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before every test function. The chosen set is kept in the settings, so
    // without the clearing one test's choice would be the next one's starting point.
    void init() { UserSettings().clear(); }

    void menuListsTheSetsAndTheChoiceSurvivesARestart()
    {
        {
            // The inner scope ends this window's life before the second one is made, so only the
            // stored settings can carry the choice over.
            auto w = MakeWindow();
            TForm1& f = *w->form;
            f.LoadDictionaries();
            QCOMPARE(f.N2->actions().back(), f.DataSetMenu1->menuAction());
            QCOMPARE(f.DataSetMenu1->title(), QStringLiteral("電話番号辞書(&D)"));
            QCOMPARE(f.DataSetMenu1->accessibleName(), QStringLiteral("電話番号辞書の選択"));
            const QList<QAction*> items = f.DataSetMenu1->actions();
            QCOMPARE(items.size(), 2);
            QCOMPARE(items[0]->text(), QStringLiteral("2005年 (PHS・090・080)(&1)"));
            QCOMPARE(items[1]->text(), QStringLiteral("2020年5月28日 (070・080・090)(&2)"));
            QVERIFY(items[0]->isChecked() && !items[1]->isChecked());
            QVERIFY(items[0]->actionGroup()->isExclusive());
            items[1]->trigger();
            // The actions are fetched again instead of reusing `items`, so the check holds even if
            // switching sets rebuilds the menu.
            QVERIFY(f.DataSetMenu1->actions()[1]->isChecked());
            QVERIFY(f.Caution1->text().contains(QStringLiteral("2020/05/28")));
            QVERIFY(f.RichEdit1->toPlainText().contains(
                QStringLiteral("● 2020年5月28日 (070・080・090) [dll/2020] (使用中)")));
        }
        auto w = MakeWindow();  // the next run
        w->form->LoadDictionaries();
        QVERIFY(w->form->DataSetMenu1->actions()[1]->isChecked());
        QVERIFY(w->messages.isEmpty());
    }

    // Every block of the 2020 table gets its holder in the window; 070-900 gets nothing, and its tip
    // names the set's date.
    void the2020SetResolvesEveryBlockOfItsTable()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        // The choice is made before the load, so the first evaluation already runs against the
        // 2020 set.
        f.Session().ChooseDataSet("2020");
        f.LoadDictionaries();
        std::ifstream table(ZARN_TABLE_2020);
        QStringList lines, holders;
        for (std::string line; std::getline(table, line);) {
            // Blank lines and those starting with # or @ hold no block. In the others the first
            // tab-separated field is the block's prefix and the second its holder; four more
            // digits turn the prefix into a full number.
            if (line.empty() || line[0] == '#' || line[0] == '@')
                continue;
            const QStringList fields = QString::fromStdString(line).split(u'\t');
            lines << fields[0] + QStringLiteral("1234");
            holders << fields[1];
        }
        // Guards against a cut or misread table, and fixes the row numbers used below: the blocks
        // fill rows 0 to 2478, so the four extra numbers are rows 2479 to 2482.
        QCOMPARE(lines.size(), 2479);
        lines << QStringLiteral("070-9001-2345") << QStringLiteral("03-1234-5678") << QStringLiteral("050-1234-5678")
              << QStringLiteral("0120-123-456");
        holders << QString() << QString() << QString() << QString();
        f.Editor()->setPlainText(lines.join(u'\n'));
        QCOMPARE(Column(*f.ResultModel(), 0), holders);
        const QString newer = Tip(f, 2479);
        QVERIFY2(newer.contains(QStringLiteral("2020年5月28日")) && newer.contains(QStringLiteral("携帯電話・PHS")),
                 qPrintable(newer));
        QVERIFY2(Tip(f, 2480).contains(QStringLiteral("固定電話の番号です")), qPrintable(Tip(f, 2480)));
        QVERIFY2(Tip(f, 2481).contains(QStringLiteral("IP 電話")), qPrintable(Tip(f, 2481)));
        QVERIFY2(Tip(f, 2482).contains(QStringLiteral("着信課金")), qPrintable(Tip(f, 2482)));
    }

    // With the default set, a block only the 2020 set knows stays blank, its tip says what 2020 names,
    // and the status bar offers the switch; one click switches.
    void theOfferSwitchesWithOneClick()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        f.Editor()->setPlainText(QStringLiteral("070-1001-2345\n080-9951-2345\n090-1001-2345"));
        QCOMPARE(Column(*f.ResultModel(), 0), (QStringList{QString(), QString(), QStringLiteral("ﾄﾞｺﾓ四国")}));
        QVERIFY2(Tip(f, 0).contains(QStringLiteral("2020年5月28日 (070・080・090) の辞書では「ＮＴＴドコモ」")),
                 qPrintable(Tip(f, 0)));
        // isHidden() and not isVisible(): this window is never shown, so isVisible() would be
        // false for every widget in it.
        QVERIFY(!f.DataSetOffer1->isHidden());
        QCOMPARE(f.DataSetOffer1->text(), QStringLiteral("2020年の辞書にすると 2 行を特定できます"));
        QCOMPARE(f.DataSetOffer1->toolTip(),
                 QStringLiteral("クリックすると電話番号辞書を「2020年5月28日 (070・080・090)」に切り替えます"));
        f.DataSetOffer1->click();
        // All rows are evaluated again, not just the two blank ones: the third goes from ﾄﾞｺﾓ四国 to
        // the 2020 set's ＮＴＴドコモ. With no blank row left to gain, the offer goes away.
        QCOMPARE(Column(*f.ResultModel(), 0),
                 (QStringList{QStringLiteral("ＮＴＴドコモ"), QStringLiteral("ＮＴＴドコモ"),
                              QStringLiteral("ＮＴＴドコモ")}));
        QVERIFY(f.DataSetOffer1->isHidden());
        QVERIFY(f.DataSetMenu1->actions()[1]->isChecked());
    }

    // Three windows over one folder: the first stores the choice of 2020, the second finds that
    // set gone and says so, the third must start silently. The folder is removed only after the
    // first window is destroyed.
    void aRemovedSetFallsBackWithOneMessage()
    {
        CopiedSets sets;
        {
            auto w = MakeWindow(sets.dll.toStdString());
            w->form->LoadDictionaries();
            w->form->DataSetMenu1->actions()[1]->trigger();
        }
        QVERIFY(QDir(sets.dll + QStringLiteral("/2020")).removeRecursively());
        auto w = MakeWindow(sets.dll.toStdString());
        w->form->LoadDictionaries();
        QCOMPARE(
            w->messages,
            QStringList{QStringLiteral(
                "前回の電話番号辞書「2020」が見つからないため、既定の辞書「2005年 (PHS・090・080)」を使います。")});
        QCOMPARE(w->form->DataSetMenu1->actions().size(), 1);
        QVERIFY(w->form->DataSetMenu1->actions()[0]->isChecked());
        // A reload in the same window must not repeat the message, so the count stays at 1.
        w->form->N3->trigger();
        QCOMPARE(w->messages.size(), 1);
        auto again = MakeWindow(sets.dll.toStdString());  // the default is remembered now
        again->form->LoadDictionaries();
        QVERIFY(again->messages.isEmpty());
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowDataSets>};

#include "test_window_data_sets.moc"
