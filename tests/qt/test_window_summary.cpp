// The window's lenient reading switch (Tools menu, remembered, shown in the status bar) and its summary
// page, over the real plug-ins on the offscreen platform.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ResultExport.h"
#include "ResultModel.h"
#include "RichEditDD.h"
#include "SummaryModel.h"
#include "UserSettings.h"
#include "ZarnApplication.h"
#include "ZarnTextCodec.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

const QString kTokyo = QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京");

// Lines the exact reading cannot read and the lenient one can, between two it reads either way.
const QString kForms = QStringLiteral("090-1204-5678\n090－1204－5678\n+81 90-1204-5678\n(090)1204-5678\n"
                                      "tel:090.1204.5678\n03-1204-5678\n09012\n090-1204-5678（携帯）");

QStringList SummaryColumn(const TForm1& f, int column)
{
    return Column(*f.SummaryModel(), column);
}

}  // namespace

class TestWindowSummary : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts with lenient reading off, as a first run does.
        UserSettings().clear();
    }

    void settingsStayInTheTestsFolder()
    {
        const QString folder = UseTemporarySettings();
        QVERIFY(!folder.isEmpty());
        const QSettings settings = UserSettings();
        QVERIFY2(settings.fileName().startsWith(folder), qPrintable(settings.fileName()));
    }

    void lenientItemIsInTheToolsMenuAndRemembered()
    {
        {
            auto w = MakeWindow();
            TForm1& f = *w->form;
            QCOMPARE(f.N15->text(), QStringLiteral("表記ゆれを許容する(&L)"));
            QVERIFY(f.N15->isCheckable());
            QVERIFY(f.N2->actions().contains(f.N15));
            QVERIFY(!f.N15->isChecked());
            QCOMPARE(f.CurrentReading(), zarn::Reading::Exact);
            QVERIFY(f.StatusPanel2->isHidden());
            f.N15->trigger();
            QVERIFY(f.N15->isChecked());
            QCOMPARE(f.CurrentReading(), zarn::Reading::Lenient);
            QVERIFY(!f.StatusPanel2->isHidden());
            QCOMPARE(f.StatusPanel2->text(), QStringLiteral("表記ゆれ許容"));
        }
        {
            auto w = MakeWindow();  // the next run
            QVERIFY(w->form->N15->isChecked());
            QCOMPARE(w->form->CurrentReading(), zarn::Reading::Lenient);
            QVERIFY(!w->form->StatusPanel2->isHidden());
            w->form->N15->trigger();
        }
        auto w = MakeWindow();
        QVERIFY(!w->form->N15->isChecked());
        QCOMPARE(w->form->CurrentReading(), zarn::Reading::Exact);
    }

    void togglingReResolvesTheListAndKeepsTheLinesAsTyped()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        f.Editor()->setPlainText(kForms);
        const QStringList typed = kForms.split(u'\n');
        const QString unknown = QStringLiteral("特定できません");
        QCOMPARE(Column(*f.ResultModel(), 0), (QStringList{kTokyo, "", "", "", "", "", unknown, kTokyo}));
        f.N15->trigger();
        QCOMPARE(Column(*f.ResultModel(), 0),
                 (QStringList{kTokyo, kTokyo, kTokyo, kTokyo, kTokyo, "", unknown, kTokyo}));
        QCOMPARE(Column(*f.ResultModel(), 1), typed);
        QCOMPARE(std::string(f.ResolveCarrier("+81 90-1234-5678")), zarn::ToCp932("ﾂｰｶｰｾﾙﾗｰ東京"));
        f.N15->trigger();
        QCOMPARE(Column(*f.ResultModel(), 0), (QStringList{kTokyo, "", "", "", "", "", unknown, kTokyo}));
        QCOMPARE(Column(*f.ResultModel(), 1), typed);
    }

    // A number typed with the input method on (full-width digits, minus signs U+2212) gets no result in
    // the exact reading: its tool-tip says lenient reading would resolve it and names the menu item, and
    // the status bar offers the switch with the count of such rows; a click turns it on.
    void numberTypedWithTheInputMethodIsOfferedLenientReading()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        TRichEditDD* editor = f.Editor();
        editor->clear();  // the placeholder
        editor->setFocus();
        const QString typed = QStringLiteral("０９０−１２３４−５６７８");
        const auto compose = [editor](const QString& preedit, const QString& commit) {
            QInputMethodEvent event(preedit,
                                    {{QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1, QVariant()}});
            event.setCommitString(commit);
            QApplication::sendEvent(editor, &event);
        };
        compose(QStringLiteral("０９０−"), QString());
        compose(typed, QString());
        compose(QString(), typed);
        QCOMPARE(editor->toPlainText(), typed);
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{QString()});
        const QString tip = f.ResultModel()->index(0, 0).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(QStringLiteral("「表記ゆれを許容する」")), qPrintable(tip));
        QVERIFY(!f.LenientOffer1->isHidden());
        QCOMPARE(f.LenientOffer1->text(), QStringLiteral("表記ゆれを許容すると 1 行を特定できます"));

        // Another such line, typed on a line of its own, and one the exact reading resolves: counted as
        // the rows are edited.
        QTest::keyClick(editor, Qt::Key_Return);
        compose(QString(), QStringLiteral("＋８１　９０−１２３４−５６７８"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("090-1234-5678"));
        QCOMPARE(f.LenientOffer1->text(), QStringLiteral("表記ゆれを許容すると 2 行を特定できます"));
        // A carrier's tip, and the holder the 2020 set names for the block.
        const QString carrierTip = f.ResultModel()->index(2, 0).data(Qt::ToolTipRole).toString();
        QVERIFY2(carrierTip.startsWith(ResultToolTip(zarn::ToCp932("ﾂｰｶｰｾﾙﾗｰ東京"))), qPrintable(carrierTip));
        QVERIFY2(
            carrierTip.contains(QStringLiteral("2020年5月28日 (070・080・090) の辞書では、この番号帯は「ＫＤＤＩ」")),
            qPrintable(carrierTip));

        f.LenientOffer1->click();
        QVERIFY(f.N15->isChecked());
        QCOMPARE(f.CurrentReading(), zarn::Reading::Lenient);
        QCOMPARE(Column(*f.ResultModel(), 0), (QStringList{kTokyo, kTokyo, kTokyo}));
        QVERIFY(f.LenientOffer1->isHidden());
        f.N15->trigger();
        QVERIFY(!f.LenientOffer1->isHidden());
        QCOMPARE(f.LenientOffer1->text(), QStringLiteral("表記ゆれを許容すると 2 行を特定できます"));
    }

    void summaryPageCountsEveryRebuild()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        // The summary model stays a sound model through every rebuild below.
        QAbstractItemModelTester tester(f.SummaryModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.PageControl1->count(), 3);
        QCOMPARE(f.PageControl1->tabText(2), QStringLiteral("集計"));
        QCOMPARE(f.PageControl1->widget(2), f.TabSheet3);
        QCOMPARE(f.ListView2->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("結果"));
        QCOMPARE(f.ListView2->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("件数"));
        QCOMPARE(f.ListView2->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("割合"));
        // Before any input: the two fixed rows, nothing counted.
        QCOMPARE(SummaryColumn(f, 0), (QStringList{"特定できません", "結果なし"}));
        QCOMPARE(SummaryColumn(f, 1), (QStringList{"0", "0"}));

        f.LoadDictionaries();
        f.Editor()->setPlainText(kForms);
        QCOMPARE(SummaryColumn(f, 0), (QStringList{"結果なし", kTokyo, "特定できません"}));
        QCOMPARE(SummaryColumn(f, 1), (QStringList{"5", "2", "1"}));
        QCOMPARE(SummaryColumn(f, 2), (QStringList{"62.5%", "25.0%", "12.5%"}));
        QCOMPARE(f.SummaryModel()->index(0, 2).data(TSummaryModel::kShareRole).toDouble(), 0.625);

        // Toggled while the summary shows: counted again, and the summary stays in front.
        f.PageControl1->setCurrentWidget(f.TabSheet3);
        f.N15->trigger();
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet3);
        QCOMPARE(SummaryColumn(f, 0), (QStringList{kTokyo, "特定できません", "結果なし"}));  // a tie: fixed order
        QCOMPARE(SummaryColumn(f, 1), (QStringList{"6", "1", "1"}));

        f.Editor()->setPlainText(QStringLiteral("080-1234-5678\nabc"));
        QCOMPARE(SummaryColumn(f, 1), (QStringList{"1", "1", "0"}));
        f.Editor()->clear();
        QCOMPARE(SummaryColumn(f, 1), (QStringList{"0", "0"}));
    }

    // The share bar stays visible on a selected row: there the selection takes the highlight colour the bar
    // has on other rows, so the bar must be drawn in another (the selected text's).
    void shareBarStandsOutOnASelectedRow()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(kForms);
        const QModelIndex share = f.SummaryModel()->index(0, 2);  // 62.5%
        QAbstractItemDelegate* delegate = f.ListView2->itemDelegateForColumn(2);
        QVERIFY(delegate != nullptr);
        for (const bool selected : {false, true}) {
            QImage image(300, 24, QImage::Format_RGB32);
            image.fill(Qt::white);
            QStyleOptionViewItem option;
            option.initFrom(f.ListView2);
            option.widget = f.ListView2;
            option.rect = image.rect();
            option.showDecorationSelected = true;  // as a table view paints its cells
            option.state |= QStyle::State_Enabled | QStyle::State_Active;
            if (selected) {
                option.state |= QStyle::State_Selected;
            }
            {
                QPainter painter(&image);
                delegate->paint(&painter, option, share);
            }
            // The bar covers the left 62.5% of the room the figure leaves; past its end is the row's ground.
            const QColor bar = image.pixelColor(8, 12);
            const QColor ground = image.pixelColor(200, 12);
            const QPalette& palette = option.palette;
            QVERIFY2(bar != ground,
                     qPrintable(QStringLiteral("selected %1: bar and ground both %2").arg(selected).arg(bar.name())));
            QCOMPARE(bar, palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Highlight));
            if (selected) {
                QCOMPARE(ground, palette.color(QPalette::Active, QPalette::Highlight));
            }
        }
    }

    void summaryCopiesAsTsvFromItsPopup()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678\n090-1204-0000\nabc"));
        QGuiApplication::clipboard()->clear();
        QCOMPARE(f.N17->text(), QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ"));
        QVERIFY(f.PopupMenu4->actions().contains(f.N17));
        f.N17->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 kTokyo + QStringLiteral("\t2\t66.7%\r\n結果なし\t1\t33.3%\r\n特定できません\t0\t0.0%\r\n"));

        // Ctrl+C on the summary table is the popup's copy, not the result list's.
        QGuiApplication::clipboard()->clear();
        f.PageControl1->setCurrentWidget(f.TabSheet3);
        f.ListView2->setFocus();
        QTest::keyClick(f.ListView2, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(kTokyo + QStringLiteral("\t2\t")));
    }

    // The shares are read on the summary page as much as the rows on theirs: the same caution under it.
    void summaryPageCarriesTheCaution()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        QVERIFY(f.Caution2 != nullptr);
        QVERIFY(f.Caution2->parentWidget() == f.TabSheet3);
        QCOMPARE(f.Caution2->text(), f.Caution1->text());
        QVERIFY2(f.Caution2->text().startsWith(QStringLiteral("結果は 2005/08/24～2005/09/03 時点で")),
                 qPrintable(f.Caution2->text()));
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678"));
        f.PageControl1->setCurrentWidget(f.TabSheet3);
        f.resize(672, 292);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.Caution2->isVisible());
        QVERIFY(f.ListView2->isVisible());
        // Under the table, on the page.
        QVERIFY(f.Caution2->geometry().top() >= f.ListView2->geometry().bottom());

        // Without a dictionary it says where the plug-ins go, on both pages.
        QTemporaryDir empty;
        auto bare = MakeWindow(empty.path().toStdString());
        bare->form->LoadDictionaries();
        QVERIFY(bare->form->Caution2->text().startsWith(QStringLiteral("電話番号辞書が読み込まれていません。")));
        QCOMPARE(bare->form->Caution2->text(), bare->form->Caution1->text());
    }

    // On the summary page the save command saves the summary, says so and proposes a name that says so;
    // on the results page it saves the rows again.
    void saveOnTheSummaryPageSavesTheSummary()
    {
        QTemporaryDir dir;
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678\n090-1204-0000\nabc\nx\U0001F600"));
        QCOMPARE(f.ToolButton2->toolTip(), QStringLiteral("結果をﾌｧｲﾙに保存する"));

        f.PageControl1->setCurrentWidget(f.TabSheet3);
        QCOMPARE(f.ToolButton2->toolTip(), QStringLiteral("集計をﾌｧｲﾙに保存する"));
        QCOMPARE(f.ToolButton2->accessibleName(), QStringLiteral("集計をﾌｧｲﾙに保存する"));
        QCOMPARE(f.S1->text(), QStringLiteral("集計をﾌｧｲﾙに保存する(&S)..."));
        QVERIFY(f.S1->isEnabled());
        const QString summaryFile = dir.filePath(QStringLiteral("summary.tsv"));
        w->dialogAnswer = {summaryFile};
        f.ToolButton2->click();
        QCOMPARE(f.SaveDialog1->selectedFiles().value(0).section(u'/', -1),
                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_集計.tsv"));
        QFile saved(summaryFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Code page 932 as the rows are saved, no question: a typed emoji is only counted, not written.
        QCOMPARE(saved.readAll(), QByteArray::fromStdString(zarn::ToCp932(
                                      "ﾂｰｶｰｾﾙﾗｰ東京\t2\t50.0%\r\n結果なし\t2\t50.0%\r\n特定できません\t0\t0.0%\r\n")));
        QVERIFY(w->messages.isEmpty());

        // Ctrl+S on the summary table is the same command.
        const QString byKey = dir.filePath(QStringLiteral("by-key.tsv"));
        w->dialogAnswer = {byKey};
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.ListView2->setFocus();
        QTest::keyClick(f.ListView2, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(byKey));
        QCOMPARE(w->dialogs.size(), 2u);

        // Back on the results page the button saves the rows and says so.
        f.PageControl1->setCurrentWidget(f.TabSheet1);
        QCOMPARE(f.ToolButton2->toolTip(), QStringLiteral("結果をﾌｧｲﾙに保存する"));
        QCOMPARE(f.S1->text(), QStringLiteral("結果をﾌｧｲﾙに保存する(&S)..."));
        w->dialogAnswer = {};
        f.ToolButton2->click();
        QCOMPARE(f.SaveDialog1->selectedFiles().value(0).section(u'/', -1),
                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".tsv"));
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowSummary>};

#include "test_window_summary.moc"
