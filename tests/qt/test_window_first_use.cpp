// What a new user meets in the first minutes, on the offscreen platform: where the keyboard focus is
// and where Tab takes it, the placeholder replaced in one move, Shift+F10, Qt's dialogs in Japanese,
// the save dialog's refusal, the sort arrow, and what the status bar, the caution line and the result
// tool-tips say the results mean.
//
// The rules the editor must keep, whatever widget it is:
//   - the editor has the focus when the window opens; Tab and Shift+Tab go editor -> page tabs ->
//     the page shown (result list, information page or summary list) -> editor; Tab in the editor moves on and
//     inserts nothing; tool buttons take no focus;
//   - while the editor holds exactly the untouched placeholder, the first focus and the first click
//     select it whole and a paste replaces it whole; after any change of the text nothing is selected
//     for the user again.
#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ResultExport.h"
#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

// Must match the editor's initial text character for character: the tests compare it with the
// whole text and with the selection.
const QString kPlaceholder = QStringLiteral("<電話番号を入力してください>");
const QString kBuiltPlugins = QString::fromUtf8(ZARN_TEST_PLUGIN_DIR);

// Records (and closes) every popup menu or modal box that opens while it lives: they run event loops of
// their own, which a test could not leave otherwise.
class PopupWatcher : public QObject {
public:
    QStringList seen;
    PopupWatcher()
    {
        // The timer also fires inside the event loop that a menu or box runs for itself, which is
        // what lets the watcher act while the test's own call is still blocked there.
        connect(&FTimer, &QTimer::timeout, this, [this] {
            QWidget* open = QApplication::activePopupWidget();
            if (open == nullptr) {
                open = QApplication::activeModalWidget();
            }
            // The object name is noted before closing, as that is what the tests compare. Closing
            // ends the inner loop, so the blocked call returns, and the next tick finds nothing
            // open and adds no second entry.
            if (open != nullptr) {
                seen << open->objectName();
                open->close();
            }
        });
        FTimer.start(10);
    }

private:
    QTimer FTimer;
};

// The caller owns the folder, which is deleted with the returned pointer, so it has to outlive the
// window loading from it. No names give an empty folder. A failed copy ends the program through
// qFatal, since QVERIFY returns without a value and cannot be used in a function that has to
// return one.
std::unique_ptr<QTemporaryDir> PluginFolder(const QStringList& names)
{
    auto dir = std::make_unique<QTemporaryDir>();
    for (const QString& name : names) {
        if (!QFile::copy(kBuiltPlugins + u'/' + name, dir->filePath(name))) {
            qFatal("cannot copy %s", qPrintable(name));
        }
    }
    return dir;
}

}  // namespace

class TestWindowFirstUse : public QObject {
    Q_OBJECT

private slots:
    // The clipboard belongs to the application and not to a window, so text copied by one test
    // would still be there for the next.
    void init() { QGuiApplication::clipboard()->clear(); }

    // QtTest pairs a slot with the one of the same name ending in _data: the latter fills the
    // table, and the test then runs once per row with init() before each run.
    void focusStartsInTheEditorAndTabFollowsTheScreen_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("backwards");
        QTest::addRow("results page, Tab") << "results" << false;
        QTest::addRow("results page, Shift+Tab") << "results" << true;
        QTest::addRow("information page, Tab") << "information" << false;
        QTest::addRow("information page, Shift+Tab") << "information" << true;
        QTest::addRow("summary page, Tab") << "summary" << false;
        QTest::addRow("summary page, Shift+Tab") << "summary" << true;
    }

    void focusStartsInTheEditorAndTabFollowsTheScreen()
    {
        QFETCH(QString, page);
        QFETCH(bool, backwards);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        QCOMPARE(QApplication::focusWidget(), f.Editor());
        // The same order on every page: editor, page tabs, the page's contents.
        QWidget* contents = f.ListView1;
        // Turning the page here must leave the focus in the editor, because the steps below are
        // counted from there.
        if (page == QLatin1String("information")) {
            f.PageControl1->setCurrentWidget(f.TabSheet2);
            contents = f.RichEdit1;
        } else if (page == QLatin1String("summary")) {
            f.PageControl1->setCurrentWidget(f.TabSheet3);
            contents = f.ListView2;
        }
        // The editor stands at both ends, so the walk has to come full circle and the reversed
        // list starts at the editor too: editor, contents, page tabs, editor.
        QList<QWidget*> order{f.Editor(), f.PageControl1->tabBar(), contents, f.Editor()};
        if (backwards) {
            std::reverse(order.begin(), order.end());
        }
        for (int step = 1; step < order.size(); ++step) {
            // Qt reports Shift+Tab as a key of its own, Key_Backtab with the Shift modifier, not
            // as Key_Tab. The loop starts at 1 because order[0] already has the focus.
            PressKey(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(QApplication::focusWidget(), order[step]);
        }
        // The tab went nowhere into the text.
        QCOMPARE(f.Editor()->toPlainText(), kPlaceholder);
        // With NoFocus neither Tab nor a click moves the focus to a button, so using one leaves
        // the caret where the user was typing.
        QCOMPARE(f.ToolButton1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(f.ToolButton2->focusPolicy(), Qt::NoFocus);
    }

    void everyFocusableControlShowsItsFocus_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addRow("page tabs") << "tabs"
                                   << "090-1204-5678";
        QTest::addRow("result list with rows") << "list"
                                               << "090-1204-5678\nabc";
        QTest::addRow("empty result list") << "list"
                                           << "";
        QTest::addRow("information page") << "info"
                                          << "";
    }

    void everyFocusableControlShowsItsFocus()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        // The text and the page are set before the first picture is taken, so the focus is the
        // intended difference between the two.
        f.Editor()->setPlainText(text);
        if (control == QLatin1String("info")) {
            f.PageControl1->setCurrentWidget(f.TabSheet2);
        }
        QWidget* target = control == QLatin1String("tabs")   ? static_cast<QWidget*>(f.PageControl1->tabBar())
                          : control == QLatin1String("list") ? static_cast<QWidget*>(f.ListView1)
                                                             : static_cast<QWidget*>(f.RichEdit1);
        const QImage unfocused = target->grab().toImage();
        // Reached with the keyboard, as the marks are meant for.
        while (QApplication::focusWidget() != target) {
            PressKey(Qt::Key_Tab);
        }
        QVERIFY(target->hasFocus());
        const QImage focused = target->grab().toImage();
        // Compares the pixels and not the focus flag: a control that has the focus but draws no
        // mark for it fails here.
        QVERIFY2(focused != unfocused, qPrintable(control + QStringLiteral(" looks the same with the focus")));
    }

    void shiftF10OpensTheFocusedControlsPopup_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("popup");
        QTest::addRow("editor") << "editor"
                                << "PopupMenu2";
        QTest::addRow("result list") << "list"
                                     << "PopupMenu1";
        // "empty list" equals neither "list" nor "info" in the test, so the editor is not filled,
        // yet the last branch still gives the result list the focus.
        QTest::addRow("empty result list") << "empty list"
                                           << "PopupMenu1";
        QTest::addRow("information page") << "info"
                                          << "PopupMenu3";
    }

    void shiftF10OpensTheFocusedControlsPopup()
    {
        QFETCH(QString, control);
        QFETCH(QString, popup);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        if (control == QLatin1String("list")) {
            f.Editor()->setPlainText(QStringLiteral("090-1204-5678"));
        }
        if (control == QLatin1String("info")) {
            f.PageControl1->setCurrentWidget(f.TabSheet2);
            f.RichEdit1->setFocus();
        } else if (control != QLatin1String("editor")) {
            f.ListView1->setFocus();
        }
        // Must exist before the key press: a popup that runs its own event loop would hold up
        // PressKey until something closes it.
        PopupWatcher watcher;
        PressKey(Qt::Key_F10, Qt::ShiftModifier);
        // Keeps handling events until the name is recorded. The comparison is with the whole list,
        // so a wrong popup or a second one fails as well.
        QTRY_COMPARE(watcher.seen, QStringList{popup});
    }

    void placeholderIsSelectedAtStartAndTypingReplacesIt()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        QCOMPARE(f.Editor()->textCursor().selectedText(), kPlaceholder);
        QTest::keyClicks(f.Editor(), QStringLiteral("09012345678"));
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("09012345678"));
        QCOMPARE(Column(*f.ResultModel(), 1), QStringList{QStringLiteral("09012345678")});
    }

    void placeholderIsReplacedByAPasteAfterAClick_data()
    {
        QTest::addColumn<bool>("throughTheMenu");
        QTest::addRow("Ctrl+V") << false;
        QTest::addRow("貼り付け(&P)") << true;
    }

    void placeholderIsReplacedByAPasteAfterAClick()
    {
        QFETCH(bool, throughTheMenu);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        // Takes the focus away first, so that the click below is what brings it into the editor.
        f.ListView1->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("090-1204-5678\n090-9990-7890"));
        // The usual first move: a click into the middle of the text, then paste.
        QTest::mouseClick(f.Editor()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
        QVERIFY(f.Editor()->hasFocus());
        QCOMPARE(f.Editor()->textCursor().selectedText(), kPlaceholder);
        if (throughTheMenu) {
            // The caret moved by a key is no edit: the paste still replaces the placeholder.
            QTest::keyClick(f.Editor(), Qt::Key_End);
            f.P1->trigger();
        } else {
            QTest::keyClick(f.Editor(), Qt::Key_V, Qt::ControlModifier);
        }
        // Exactly two rows show that the placeholder is gone. Had the paste gone in at the caret,
        // the first row would hold the placeholder's text together with the first number.
        QCOMPARE(Column(*f.ResultModel(), 1), (QStringList{"090-1204-5678", "090-9990-7890"}));
        QCOMPARE(Column(*f.ResultModel(), 0), (QStringList{"ﾂｰｶｰｾﾙﾗｰ東京", "ﾎﾞｰﾀﾞﾌｫﾝ"}));
    }

    // The same click is made twice with opposite results. What differs is how the editor last got
    // the focus: by Tab, after which the click only places the caret, or by the activation of the
    // window, after which it selects everything.
    void placeholderIsSelectedByTheClickThatActivatesTheWindow()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        // The focus from the keyboard: a click then is an ordinary click.
        PressKey(Qt::Key_Tab);
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.Editor());
        QTest::mouseClick(f.Editor()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
        QVERIFY(!f.Editor()->textCursor().hasSelection());
        // The window brought to the front by a click: the focus comes with the activation, before the
        // press, and the press selects the placeholder whole instead of placing the caret in it.
        QFocusEvent activated(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(f.Editor(), &activated);
        QTest::mouseClick(f.Editor()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
        QCOMPARE(f.Editor()->textCursor().selectedText(), kPlaceholder);
        QTest::keyClicks(f.Editor(), QStringLiteral("09012345678"));
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("09012345678"));
    }

    void placeholderIsNotSelectedAgainOnceEdited()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        // A second click (the editor has the focus) places the caret; an edit and its undoing leave the
        // placeholder's text, but as ordinary text now.
        QTest::mouseClick(f.Editor()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
        // The caret goes to the end so that X and Backspace cancel out exactly. The text then
        // equals the placeholder again, which means that comparing texts cannot tell an edited
        // editor from an untouched one.
        QTest::keyClick(f.Editor(), Qt::Key_End);
        QTest::keyClick(f.Editor(), Qt::Key_X);
        QTest::keyClick(f.Editor(), Qt::Key_Backspace);
        QCOMPARE(f.Editor()->toPlainText(), kPlaceholder);

        PressKey(Qt::Key_Tab);
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.Editor());
        QVERIFY(!f.Editor()->textCursor().hasSelection());
        // The second way back into the editor: first the focus came from the keyboard, now it
        // comes from the click. Neither may select the text any more.
        f.ListView1->setFocus();
        QTest::mouseClick(f.Editor()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
        QVERIFY(!f.Editor()->textCursor().hasSelection());
        QTest::keyClick(f.Editor(), Qt::Key_End);
        // The leading line break puts the number on a row of its own, so the two rows below show
        // that the paste was added after the old text and did not replace it.
        QGuiApplication::clipboard()->setText(QStringLiteral("\n090-1204-5678"));
        QTest::keyClick(f.Editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Column(*f.ResultModel(), 1), (QStringList{kPlaceholder, "090-1204-5678"}));
    }

    void sortArrowShowsColumnAndDirection()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        QHeaderView* header = f.ListView1->horizontalHeader();
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678\nabc"));
        // Section -1 is how the header expresses "no sorted column"; the indicator itself counts
        // as shown throughout, as the loop below checks.
        QCOMPARE(header->sortIndicatorSection(), -1);
        // sectionViewportPosition gives the section's left edge with scrolling taken into account.
        // The 20 pixels keep the press off that edge, where it could grab the handle that resizes
        // the column.
        auto clickHeader = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(header->sectionViewportPosition(column) + 20, header->height() / 2));
        };
        struct Step {
            const char* what;
            std::function<void()> act;
            int section;
            Qt::SortOrder order;
        };
        // The steps build on each other and cannot be reordered. Each column keeps a direction of
        // its own: column 0 goes ascending, then descending, and column 1 still starts ascending.
        // Removing the sort leaves column 0 at descending, so the last click turns it to
        // ascending.
        const std::vector<Step> steps{
            {"click 結果", [&] { clickHeader(0); }, 0, Qt::AscendingOrder},
            {"click 結果 again", [&] { clickHeader(0); }, 0, Qt::DescendingOrder},
            {"click 電話番号 (its own first click)", [&] { clickHeader(1); }, 1, Qt::AscendingOrder},
            {"a rebuild keeps it", [&] { f.Editor()->appendPlainText(QStringLiteral("0")); }, 1, Qt::AscendingOrder},
            {"a reload keeps it", [&] { f.N3->trigger(); }, 1, Qt::AscendingOrder},
            {"並び替えを行わない removes it", [&] { f.N1->trigger(); }, -1, Qt::DescendingOrder},
            {"and typing does not bring it back", [&] { f.Editor()->appendPlainText(QStringLiteral("1")); }, -1,
             Qt::DescendingOrder},
            {"click 結果 (its flag was left descending)", [&] { clickHeader(0); }, 0, Qt::AscendingOrder},
        };
        for (const Step& step : steps) {
            step.act();
            QVERIFY2(header->isSortIndicatorShown(), step.what);
            QVERIFY2(header->sortIndicatorSection() == step.section, step.what);
            // Without a sorted column the order has no meaning, so the `order` given in the two
            // steps with section -1 is not compared.
            if (step.section >= 0) {
                QVERIFY2(header->sortIndicatorOrder() == step.order, step.what);
                QCOMPARE(f.CurrentSort().column, step.section);
            }
        }
    }

    void statusBarCountsTheKindsOfResult()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        // No load running, nothing evaluated yet.
        QCOMPARE(f.StatusPanel1->text(), QStringLiteral("  全 0 行: 特定 0 / 特定できません 0 / 結果なし 0"));
        // Five rows: the two full 090 numbers are identified, 09012 cannot be, and abc and the
        // blank line have no result, so 2 + 1 + 2 = 5. The final line break starts no sixth row.
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678\n09012\nabc\n\n090-9990-7890\n"));
        QCOMPARE(f.StatusPanel1->text(), QStringLiteral("  全 5 行: 特定 2 / 特定できません 1 / 結果なし 2"));
        // Sorting only reorders the rows, so the counts must stay as they are.
        f.ListView1ColumnClick(0);
        QCOMPARE(f.StatusPanel1->text(), QStringLiteral("  全 5 行: 特定 2 / 特定できません 1 / 結果なし 2"));
        // An emptied editor counts as 0 rows, not as one blank row.
        f.Editor()->setPlainText(QString());
        QCOMPARE(f.StatusPanel1->text(), QStringLiteral("  全 0 行: 特定 0 / 特定できません 0 / 結果なし 0"));
    }

    void cautionLineFollowsTheLoadedPlugins_data()
    {
        QTest::addColumn<QStringList>("plugins");
        QTest::addColumn<QString>("caution");
        const QString moved = QStringLiteral(" 時点で番号帯が割り当てられていた事業者です。"
                                             "その後、番号ポータビリティなどでほかの事業者に移った番号もあります。");
        // The empty caution is a marker: the text expected without plug-ins names the temporary
        // folder, whose path is known only once the test runs, so the test fills it in.
        QTest::addRow("none") << QStringList{} << QString();
        QTest::addRow("one") << QStringList{"tel_090.so"} << QStringLiteral("結果は 2005/09/03") + moved;
        // One plug-in gives a single date, several give the span from the earliest to the latest:
        // 2005/08/24 to 2005/09/03, whatever the order of the names.
        QTest::addRow("three") << QStringList{"tel_phs.so", "tel_090.so", "tel_080.so"}
                               << QStringLiteral("結果は 2005/08/24～2005/09/03") + moved;
    }

    void cautionLineFollowsTheLoadedPlugins()
    {
        QFETCH(QStringList, plugins);
        QFETCH(QString, caution);
        // Declared before the window, so it is destroyed after it and the files stay in place
        // while the window lives.
        const auto folder = PluginFolder(plugins);
        auto w = ActiveWindow(folder->path().toStdString());
        TForm1& f = *w->form;
        if (caution.isEmpty()) {
            caution = QStringLiteral("電話番号辞書が読み込まれていません。辞書プラグイン (*.so) を「") +
                      folder->path() + QStringLiteral("」に置いてください。");
        }
        QCOMPARE(f.Caution1->text(), caution);
        QVERIFY(f.Caution1->isVisible());
        // As a child of the results page the line is seen together with the results it speaks of,
        // and not on the other pages.
        QCOMPARE(f.Caution1->parentWidget(), f.TabSheet1);
        // The plug-ins taken away show after the reload.
        if (!plugins.isEmpty()) {
            for (const QString& name : plugins) {
                QVERIFY(QFile::remove(folder->filePath(name)));
            }
            // The reload is finished when trigger() returns, so the new text can be checked at
            // once.
            f.N3->trigger();
            QVERIFY(f.Caution1->text().startsWith(QStringLiteral("電話番号辞書が読み込まれていません。")));
        }
    }

    void resultCellsExplainThemselves()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        // One row for each kind of result: row 0 has none, row 1 is too short to identify, row 2
        // has a carrier.
        f.Editor()->setPlainText(QStringLiteral("abc\n09012\n090-1204-5678"));
        const TResultModel& model = *f.ResultModel();
        const QString empty = model.index(0, 0).data(Qt::ToolTipRole).toString();
        const QString unidentified = model.index(1, 0).data(Qt::ToolTipRole).toString();
        const QString carrier = model.index(2, 0).data(Qt::ToolTipRole).toString();
        QVERIFY2(empty.contains(QStringLiteral("辞書にありません")), qPrintable(empty));
        QVERIFY2(unidentified.startsWith(QStringLiteral("特定できません")), qPrintable(unidentified));
        QVERIFY2(carrier.contains(QStringLiteral("番号ポータビリティ")), qPrintable(carrier));
        // An invalid value means no tip at all, which is more than an empty string would show: the
        // number's own column offers nothing to explain.
        QVERIFY(!model.index(0, 1).data(Qt::ToolTipRole).isValid());
    }

    void saveDialogRefusesAMissingFolder()
    {
        QTemporaryDir dir;
        auto w = MakeWindow();
        TSaveDialog& dialog = *w->form->SaveDialog1;
        QStringList refused;
        // Collects the text of a refusal here, so the test can read it.
        dialog.Refuse = [&refused](const QString& text) { refused << text; };
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDirectory(dir.path());
        const QString missing = dir.filePath(QStringLiteral("no-such-folder"));
        dialog.selectFile(missing + QStringLiteral("/out.tsv"));
        QSignalSpy chosen(&dialog, &QFileDialog::filesSelected);
        dialog.accept();
        QCOMPARE(refused,
                 QStringList{QStringLiteral("保存先のフォルダ「") + missing + QStringLiteral("」がありません。")});
        QCOMPARE(chosen.count(), 0);
        QVERIFY(dialog.result() != QDialog::Accepted);

        // The same dialog is used again after its refusal. The list staying at one entry shows
        // that the existing folder was accepted, and the signal now comes for the first time.
        dialog.selectFile(dir.filePath(QStringLiteral("out.tsv")));
        dialog.accept();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(chosen.count(), 1);
    }

    void saveFolderIsCheckedBeforeTheUtf8Question()
    {
        QTemporaryDir dir;
        auto w = MakeWindow();
        TForm1& f = *w->form;
        // U+20BB7 has no code page 932 form: saving these rows asks whether to use UTF-8.
        f.Editor()->setPlainText(QStringLiteral("\U00020BB7 090-1204-5678"));
        const QString target = dir.filePath(QStringLiteral("gone/out.tsv"));
        // This path is the answer given for the save dialog, so a target in a missing folder gets
        // as far as the saving itself.
        w->dialogAnswer = {target};
        QStringList shown;
        ZarnApplication::SetErrorPresenter([&shown](const QString& message) { shown << message; });
        PopupWatcher watcher;
        f.ToolButton2->click();
        // The presenter is shared by the whole program and the lambda refers to the local `shown`.
        // It is put back before the comparisons because a failing QCOMPARE returns at once and
        // would leave a presenter pointing at a dead variable.
        ZarnApplication::SetErrorPresenter(FailOnUnexpectedError);
        // A question box would have been closed and noted by the watcher, so an empty list means
        // that none was opened: the user is not asked about the encoding of a file that cannot be
        // written anyway.
        QCOMPARE(watcher.seen, QStringList{});
        QCOMPARE(shown, QStringList{QStringLiteral("「") + target +
                                    QStringLiteral("」に結果を保存できません。保存先のフォルダ「") +
                                    dir.filePath(QStringLiteral("gone")) + QStringLiteral("」がありません。")});
    }

    void qtDialogsSpeakJapanese()
    {
        QFileDialog dialog;
        // A native dialog belongs to the platform and has no Qt child widgets, so the button box
        // looked up below would not be found.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.show();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("開く(&O)"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
        dialog.hide();

        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
        // The dialogs take the window's font.
        QCOMPARE(dialog.font().families().first(), QStringLiteral("ＭＳ Ｐゴシック"));
    }

    void fileDialogsLeaveNoCompleterPopupBehind()
    {
        QTemporaryDir dir;
        auto w = MakeWindow();
        for (QFileDialog* dialog : {w->form->OpenDialog1, static_cast<QFileDialog*>(w->form->SaveDialog1)}) {
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setDirectory(dir.path());
            dialog->show();
            auto* completer = dialog->findChild<QCompleter*>();
            QVERIFY(completer != nullptr);
            // As it stands while a typed path is completed (its list of names fills in the background).
            completer->popup()->show();
            QVERIFY(completer->popup()->isVisible());
            // QFileDialog declares done() protected, while in QDialog it is public. Calling
            // through the base class compiles and, the function being virtual, still runs the
            // dialog's own override.
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);  // as Return in the file name field does
            QVERIFY2(!completer->popup()->isVisible(), qPrintable(dialog->objectName()));
        }
    }

    void missingTranslationLeavesEnglishAndGoesOn()
    {
        QTemporaryDir empty;
        // The folder holds no translation, so the load has to report false and return normally.
        // Qt's own translations folder then gives true, which shows that the failure came from the
        // folder and not from the function.
        QVERIFY(!LoadQtJapanese(*QCoreApplication::instance(), empty.path()));
        QVERIFY(LoadQtJapanese(*QCoreApplication::instance(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowFirstUse>};

#include "test_window_first_use.moc"
