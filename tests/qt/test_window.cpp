// The main window on the offscreen platform: its controls, the rebuild of the result list, sorting,
// the enabling rules, shortcut routing, drops, export to the clipboard and the caption.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "ResultExport.h"
#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "ZarnCommandLine.h"
#include "ZarnTextCodec.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

// The editor starts with this as real text, not as a QPlainTextEdit placeholder: toPlainText()
// returns it. Tests therefore compare against it to show that a refused or failed load left the
// editor untouched.
const QString kPlaceholder = QStringLiteral("<電話番号を入力してください>");

// A drop of local files onto the editor, delivered as the platform delivers it: to the viewport.
void DropFiles(TRichEditDD& editor, const QStringList& paths)
{
    // A failing QVERIFY returns from this helper alone. The test is marked as failed, but the
    // calling test function runs on to its next statement.
    QVERIFY(DropFilesOn(editor.viewport(), paths));
}

// An object whose handler fails, as any event handler of the program may.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        // Only the user event fails; everything else goes to QObject, so posting a QEvent::User
        // picks the exact moment of the throw.
        if (e->type() == QEvent::User) {
            // The message is raw code page 932 bytes, as escapingErrorIsShownAndTheProgramGoesOn
            // shows by expecting it decoded. The literal must be split before "abc": a hex escape
            // takes every hex digit that follows, so \x75abc would be read as one oversized
            // character.
            throw std::runtime_error("\x81\x75"
                                     "abc"
                                     "\x81\x76\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1");
        }
        return QObject::event(e);
    }
};

// An error box nobody expects would wait for a click forever; fail at once instead.

}  // namespace

// Each test builds its own window with MakeWindow, so what remains shared between tests is
// process-wide: the clipboard, the override cursor and the error presenter. A test that replaces
// the presenter has to put FailOnUnexpectedError back, and several tests end by checking that no
// override cursor is left.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. The clipboard
    // outlives the windows, so without this a check for an empty clipboard could see text copied
    // by an earlier test.
    void init() { QGuiApplication::clipboard()->clear(); }

    // Several rows carry the same key on purpose: Ctrl+C belongs to N5, N4, N9 and N14. Which of
    // them answers depends on the focus, and shortcutsGoToTheFocusedPopupFirst covers that.
    void controlsCarryTheirNamesTextsAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("hasIcon");
        // An empty key sequence equals the shortcut() of an action that has none, so these rows
        // also check that no key was assigned.
        const QKeySequence none;
        QTest::addRow("N7") << "N7"
                            << "電話番号ﾘｽﾄを読み込む(&O)..." << QKeySequence(Qt::CTRL | Qt::Key_O) << true;
        QTest::addRow("N3") << "N3"
                            << "電話番号辞書を再読込" << none << false;
        QTest::addRow("N5") << "N5"
                            << "結果をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ" << QKeySequence(Qt::CTRL | Qt::Key_C) << true;
        QTest::addRow("S1") << "S1"
                            << "結果をﾌｧｲﾙに保存する(&S)..." << QKeySequence(Qt::CTRL | Qt::Key_S) << true;
        QTest::addRow("N1") << "N1"
                            << "並び替えを行わない" << none << false;
        QTest::addRow("N4") << "N4"
                            << "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ" << QKeySequence(Qt::CTRL | Qt::Key_C) << true;
        QTest::addRow("S2") << "S2"
                            << "結果をﾌｧｲﾙに保存する(&S)..." << QKeySequence(Qt::CTRL | Qt::Key_S) << true;
        QTest::addRow("N8") << "N8"
                            << "切り取り(&T)" << QKeySequence(Qt::CTRL | Qt::Key_X) << true;
        QTest::addRow("N9") << "N9"
                            << "ｺﾋﾟｰ(&C)" << QKeySequence(Qt::CTRL | Qt::Key_C) << true;
        QTest::addRow("P1") << "P1"
                            << "貼り付け(&P)" << QKeySequence(Qt::CTRL | Qt::Key_V) << true;
        QTest::addRow("N11") << "N11"
                             << "全て選択" << QKeySequence(Qt::CTRL | Qt::Key_A) << false;
        QTest::addRow("O1") << "O1"
                            << "電話番号ﾘｽﾄを読み込む(&O)..." << QKeySequence(Qt::CTRL | Qt::Key_O) << false;
        QTest::addRow("N14") << "N14"
                             << "コピー" << QKeySequence(Qt::CTRL | Qt::Key_C) << true;
    }

    void controlsCarryTheirNamesTextsAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, hasIcon);
        auto w = MakeWindow();
        auto* item = w->form->findChild<QAction*>(name);
        // findChild returns null both for an unknown name and for an object that is not a QAction.
        // The check has to come before the first use of the pointer.
        QVERIFY(item != nullptr);
        QCOMPARE(item->text(), caption);
        QCOMPARE(item->shortcut(), shortcut);
        QCOMPARE(!item->icon().isNull(), hasIcon);
    }

    // The window is never shown here, so the values are those set up by construction, before any
    // first-show move or dictionary load.
    void layoutMatchesTheWindowDescription()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        for (const char* name :
             {"ToolBar1",   "ToolButton1", "ToolButton2", "Panel2",      "Splitter1",  "PageControl1",
              "TabSheet1",  "TabSheet2",   "ListView1",   "RichEdit1",   "StatusBar1", "ProgressBar1",
              "MainMenu1",  "N6",          "N2",          "N13",         "N10",        "N12",
              "PopupMenu1", "PopupMenu2",  "PopupMenu3",  "OpenDialog1", "SaveDialog1"}) {
            // Searching for a plain QObject accepts widgets, menus and dialogs alike. The name is
            // passed as the message because a failure inside the loop would otherwise not tell
            // which object is absent.
            QVERIFY2(f.findChild<QObject*>(QString::fromLatin1(name)) != nullptr, name);
        }
        QCOMPARE(f.size(), QSize(672, 292));
        QCOMPARE(f.font().pointSize(), 9);
        QCOMPARE(f.font().families().first(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(f.N6->title(), QStringLiteral("ﾌｧｲﾙ(&F)"));
        QCOMPARE(f.N2->title(), QStringLiteral("ﾂｰﾙ(&T)"));
        QCOMPARE(f.PageControl1->tabText(0), QStringLiteral("結果"));
        QCOMPARE(f.PageControl1->tabText(1), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"));
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
        QCOMPARE(f.ToolButton1->toolTip(), QStringLiteral("電話番号ﾘｽﾄを読み込む"));
        QCOMPARE(f.ToolButton2->toolTip(), QStringLiteral("結果をﾌｧｲﾙに保存する"));
        QCOMPARE(f.ListView1->horizontalHeader()->sectionSize(0), 150);
        QCOMPARE(f.ListView1->horizontalHeader()->sectionSize(1), 300);
        QCOMPARE(f.ListView1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("結果"));
        QCOMPARE(f.ListView1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("電話番号"));
        QVERIFY(f.ListView1->showGrid());
        QCOMPARE(f.ListView1->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(f.ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(f.RichEdit1->isReadOnly());
        QCOMPARE(f.RichEdit1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(f.Editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(f.Editor()->toPlainText(), kPlaceholder);
        QCOMPARE(f.Editor()->parentWidget(), f.Panel2);
        QCOMPARE(f.StatusPanel0->width(), 200);
        QCOMPARE(f.ProgressBar1->parentWidget(), f.StatusPanel0);
        // isHidden() rather than !isVisible(): in a window that was not shown, every child is
        // invisible, while isHidden() is true here only if the bar itself was hidden.
        QVERIFY(f.ProgressBar1->isHidden());
        QCOMPARE(f.OpenDialog1->nameFilters(), QStringList{QStringLiteral("全てのﾌｧｲﾙ(*.*) (*)")});
        QCOMPARE(f.OpenDialog1->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(f.SaveDialog1->defaultSuffix(), QStringLiteral("tsv"));
        QCOMPARE(f.SaveDialog1->nameFilters(),
                 (QStringList{QStringLiteral("TSVﾌｧｲﾙ(*.tsv) (*.tsv)"), QStringLiteral("全てのﾌｧｲﾙ(*.*) (*)")}));
        // With this option off, the dialog asks before an existing file is replaced.
        QVERIFY(!f.SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
    }

    void caption_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("caption");
        QTest::addRow("shipped version") << ZARN_TEST_VERSION << "ZarnNorvane Version " ZARN_TEST_VERSION;
        // With no version the caption keeps its fixed part, including the space at the end.
        QTest::addRow("no version information") << ""
                                                << "ZarnNorvane Version ";
    }

    void caption()
    {
        QFETCH(QString, version);
        QFETCH(QString, caption);
        const std::string value = version.toStdString();
        // The second argument stands in for the lookup of version values. It answers "FileVersion"
        // alone and gives an empty string for any other name, so a caption built from a different
        // key would fail the first row. The string is captured by copy, so the callable owns its
        // value.
        auto w = MakeWindow(ZARN_TEST_PLUGIN_DIR,
                            [value](std::string_view name) { return name == "FileVersion" ? value : std::string(); });
        QCOMPARE(w->form->windowTitle(), caption);
    }

    void programCaptionUsesTheBuiltVersion()
    {
        // Without arguments MakeWindow uses its default version lookup, so this checks the version
        // of the build rather than a value supplied by the test.
        auto w = MakeWindow();
        QCOMPARE(w->form->windowTitle(), QStringLiteral("ZarnNorvane Version " ZARN_TEST_VERSION));
    }

    void firstShowMovesAndLoadsOnce()
    {
        QTemporaryDir empty;
        // An empty plug-in folder gives the load nothing to read, so the test is about when it
        // happens and not about its results.
        auto w = MakeWindow(empty.path().toStdString());
        QSignalSpy loaded(w->form.get(), &TForm1::DictionariesLoaded);
        // The cursor must be placed before show(), because the expected window position is
        // computed from it.
        QCursor::setPos(300, 200);
        w->form->show();
        QCOMPARE(loaded.count(), 0);  // queued: not while showing
        QVERIFY(loaded.wait(2000));
        // The expected position comes from the same InitialWindowPos function. What is checked is
        // that the window applies it with the cursor, its frame size and the available area of its
        // screen, not the arithmetic inside.
        QCOMPARE(w->form->pos(), InitialWindowPos(QCursor::pos(), w->form->frameGeometry().size(),
                                                  w->form->screen()->availableGeometry()));
        // The first load leaves the editor's placeholder unevaluated.
        QCOMPARE(w->form->ResultModel()->rowCount(), 0);
        w->form->hide();
        w->form->show();
        // wait() returns false when the time runs out without a signal. Hiding and showing again
        // must not queue a second load, so running out of time is the passing case.
        QVERIFY(!loaded.wait(200));
    }

    // "lines" is what column 1 of the result model must hold and "results" what column 0 must
    // hold, row by row. An empty result (for "abc") differs from 特定できません, which stands for a
    // number whose carrier could not be determined.
    void rebuild_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("results");
        const QString tuka = QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京");
        QTest::addRow("three lines with a blank one")
            << "090-1204-5678\n\nabc" << QStringList{"090-1204-5678", "", "abc"} << QStringList{tuka, "", ""};
        QTest::addRow("final line break adds no row") << "090-1204-5678\nabc\n"
                                                      << QStringList{"090-1204-5678", "abc"} << QStringList{tuka, ""};
        QTest::addRow("blank lines at the end stay rows") << "abc\n\n\n"
                                                          << QStringList{"abc", "", ""} << QStringList{"", "", ""};
        // Two blanks, 090, a blank, 1204, a blank and 5678 make 2+3+1+4+1+4 = 15 bytes, so the
        // number just fits and "  xyz" falls outside. The row itself still shows the whole line.
        QTest::addRow("line kept uncut and untrimmed, resolved by its first 15 bytes")
            << "  090 1204 5678  xyz" << QStringList{"  090 1204 5678  xyz"} << QStringList{tuka};
        QTest::addRow("prefix only") << "09012" << QStringList{"09012"} << QStringList{"特定できません"};
        QTest::addRow("full-width digits")
            << "０９０１２０４５６７８" << QStringList{"０９０１２０４５６７８"} << QStringList{tuka};
        QTest::addRow("empty text") << "" << QStringList{} << QStringList{};
    }

    void rebuild()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, results);
        auto w = MakeWindow();
        // Called directly, so the dictionaries are in place before the text is set and no event
        // loop or shown window is needed.
        w->form->LoadDictionaries();
        // Starting on the other page makes a switch visible: the check below expects TabSheet1
        // when there are rows and TabSheet2 when there are none.
        w->form->PageControl1->setCurrentWidget(w->form->TabSheet2);
        // Setting the text rebuilds the list before the call returns; the model is read right
        // after it without running the event loop.
        w->form->Editor()->setPlainText(text);
        const TResultModel& model = *w->form->ResultModel();
        QCOMPARE(Column(model, 1), lines);
        QCOMPARE(Column(model, 0), results);
        // Any row brings the results page to the front; no row leaves the page alone.
        QCOMPARE(w->form->PageControl1->currentWidget() == w->form->TabSheet1, !lines.isEmpty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void resolveCarrierBringsTheResultsPageToTheFront()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        // ResolveCarrier returns code page 932 bytes, so the result is decoded before it is
        // compared with a QString.
        QCOMPARE(QString::fromStdString(zarn::DecodeCp932(f.ResolveCarrier("090-1204-5678"))),
                 QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京"));
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
        // A lone "0" is enough to count as the start of a number, but not to name a carrier, so
        // the answer is the "cannot be determined" text and not an empty one.
        QCOMPARE(QString::fromStdString(zarn::DecodeCp932(f.ResolveCarrier("0"))), QStringLiteral("特定できません"));
    }

    void placeholderIsARowOnceEvaluated()
    {
        auto w = MakeWindow();
        // The change handler is called by hand because the starting text has not been evaluated
        // yet. No dictionaries are loaded here, and the single row has an empty carrier.
        w->form->RichEdit1Change(nullptr);
        QCOMPARE(Column(*w->form->ResultModel(), 1), QStringList{kPlaceholder});
        QCOMPARE(Column(*w->form->ResultModel(), 0), QStringList{QString()});
    }

    void sortingFollowsHeaderClicks()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        f.Editor()->setPlainText(QStringLiteral("b\n080-6950-7890\nA\n\n090-1204-5678\n070-5113-4567"));
        const TResultModel& model = *f.ResultModel();
        QHeaderView* header = f.ListView1->horizontalHeader();
        // Emitting the header's signal runs the same handler as a click, without depending on
        // where the section lies on the screen.
        auto click = [&](int column) { emit header->sectionClicked(column); };

        // The first click on a column sorts it ascending. The lines b, A and the blank one have no
        // carrier, so three empty texts come first.
        click(0);  // carrier ascending
        QCOMPARE(Column(model, 0), (QStringList{"", "", "", "KDDI", "ﾂｰｶｰｾﾙﾗｰ東京", "ﾄﾞｺﾓ北海道(PHS)"}));
        click(0);  // carrier descending
        QCOMPARE(Column(model, 0).mid(0, 3), (QStringList{"ﾄﾞｺﾓ北海道(PHS)", "ﾂｰｶｰｾﾙﾗｰ東京", "KDDI"}));
        click(1);  // its flag was still 0: number ascending, the empty text first, A before b
        QCOMPARE(Column(model, 1), (QStringList{"", "070-5113-4567", "080-6950-7890", "090-1204-5678", "A", "b"}));
        QCOMPARE(f.CurrentSort().column, 1);

        // A change of the input is sorted the same way, without flipping the direction.
        f.Editor()->appendPlainText(QStringLiteral("0"));
        // The new line "0" lands behind the empty text and before "070-5113-4567", since a text
        // sorts before a longer one that begins with it.
        QCOMPARE(Column(model, 1).mid(0, 3), (QStringList{"", "0", "070-5113-4567"}));
        click(1);
        QCOMPARE(Column(model, 1).first(), QStringLiteral("b"));

        // "並び替えを行わない": input order, now and after typing; the flags stay.
        f.N1->trigger();
        // "b" is first in the descending order too, so this line alone proves nothing. The next
        // one does: in input order the last row is "0", while the descending order would end with
        // the empty text.
        QCOMPARE(Column(model, 1).first(), QStringLiteral("b"));
        QCOMPARE(Column(model, 1).last(), QStringLiteral("0"));
        f.Editor()->appendPlainText(QStringLiteral("1"));
        // The appended "1" must not trigger a sort: the first two rows are still the first two
        // lines typed.
        QCOMPARE(Column(model, 1).mid(0, 2), (QStringList{"b", "080-6950-7890"}));
        // Column -1 means that no sort is in force.
        QCOMPARE(f.CurrentSort().column, -1);
        // Each flag is 1 after an ascending click and 0 after a descending one. Both columns were
        // clicked twice, so 0 → 1 → 0, and turning the sort off left them there. QCOMPARE needs
        // the same type on both sides, hence the std::uint8_t.
        QCOMPARE(f.CurrentSort().ascending[0], std::uint8_t{0});
        QCOMPARE(f.CurrentSort().ascending[1], std::uint8_t{0});

        // A new window starts unsorted again.
        auto other = MakeWindow();
        QCOMPARE(other->form->CurrentSort().column, -1);
    }

    void toolsMenuFollowsThePage()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        // The enabling rule runs when the menu is about to open, so the signal is emitted by hand
        // after each page change instead of opening a real menu.
        emit f.N2->aboutToShow();
        QVERIFY(!f.S1->isEnabled());
        QVERIFY(!f.N5->isEnabled());
        f.PageControl1->setCurrentWidget(f.TabSheet1);
        emit f.N2->aboutToShow();
        QVERIFY(f.S1->isEnabled());
        QVERIFY(f.N5->isEnabled());
        // The result list's own copy and save are never disabled.
        QVERIFY(f.N4->isEnabled() && f.S2->isEnabled());
    }

    void popupsFollowTheSelection_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addRow("empty selection") << false;
        QTest::addRow("some text selected") << true;
    }

    void popupsFollowTheSelection()
    {
        QFETCH(bool, selected);
        auto w = MakeWindow();
        TForm1& f = *w->form;
        // The information page needs text of its own, because selectAll() on an empty widget
        // selects nothing. Setting the text leaves no selection behind, which is what the first
        // row needs; the editor already holds its starting text.
        f.RichEdit1->setPlainText(QStringLiteral("line one\nline two"));
        if (selected) {
            f.Editor()->selectAll();
            f.RichEdit1->selectAll();
        }
        emit f.PopupMenu2->aboutToShow();
        emit f.PopupMenu3->aboutToShow();
        // PopupMenu2 goes by the editor's selection (N8, N9) and PopupMenu3 by the information
        // page's (N14), so both widgets are selected together above and each menu is asked
        // separately.
        QCOMPARE(f.N8->isEnabled(), selected);
        QCOMPARE(f.N9->isEnabled(), selected);
        // Pasting stays enabled even though init() has just emptied the clipboard: it depends
        // neither on the selection nor on the clipboard's contents.
        QVERIFY(f.P1->isEnabled() && f.N11->isEnabled() && f.O1->isEnabled());
        QCOMPARE(f.N14->isEnabled(), selected);
    }

    // The steps build on each other: the clipboard, the editor's text and the list of opened
    // dialogs carry over from one block to the next, so moving a block changes what the later ones
    // expect.
    void shortcutsGoToTheFocusedPopupFirst()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        f.show();
        // Focus and key delivery need an active window, so waiting until it is merely exposed
        // would not be enough.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678"));
        QClipboard* clipboard = QGuiApplication::clipboard();

        // Editor: Ctrl+O is its popup's open item; Ctrl+C copies the editor's selection.
        f.Editor()->setFocus();
        QTest::keyClick(f.Editor(), Qt::Key_O, Qt::ControlModifier);
        // Comparing the whole list, not just its last entry, also shows that the key was served
        // once: O1 and the main menu's N7 share Ctrl+O, and a second dialog would show up here.
        QCOMPARE(w->dialogs, std::vector<QString>{QStringLiteral("OpenDialog1")});
        f.Editor()->selectAll();
        QTest::keyClick(f.Editor(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("090-1204-5678"));
        // The popup's enabling rule is applied before its key is served: with no selection, copy and
        // cut are disabled and do nothing, whatever state the items were left in.
        f.Editor()->moveCursor(QTextCursor::End);
        // The items are forced to the wrong state on purpose. If the key used the stored state,
        // copy and cut would run; instead the rule must be applied again at the key press, which
        // the check of N9 below confirms.
        f.N8->setEnabled(true);
        f.N9->setEnabled(true);
        clipboard->clear();
        QTest::keyClick(f.Editor(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(f.Editor(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QString());
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090-1204-5678"));
        QVERIFY(!f.N9->isEnabled());
        // ... and a selection made after the popup last closed is copied.
        f.Editor()->selectAll();
        // The mirror case: the items were left disabled by the previous keys, and the new
        // selection must enable cut again without the popup being opened.
        QTest::keyClick(f.Editor(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("090-1204-5678"));
        QCOMPARE(f.Editor()->toPlainText(), QString());
        // Pasting restores the line that was cut, and the result list blocks below rely on that
        // one row.
        QTest::keyClick(f.Editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090-1204-5678"));

        // Result list: Ctrl+C copies the results, Ctrl+S saves them.
        f.ListView1->setFocus();
        QTest::keyClick(f.ListView1, Qt::Key_C, Qt::ControlModifier);
        // One exported row is the carrier, a tab, the number and CR LF.
        QCOMPARE(clipboard->text(), QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京\t090-1204-5678\r\n"));
        QTest::keyClick(f.ListView1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w->dialogs.back(), QStringLiteral("SaveDialog1"));

        // Information page: Ctrl+C is its own copy; Ctrl+S is ﾌｧｲﾙ's save, which saves the results as the
        // tool button does there (ﾂｰﾙ's save item shows the key but is disabled on this page).
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        f.RichEdit1->setFocus();
        f.RichEdit1->selectAll();
        QTest::keyClick(f.RichEdit1, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(clipboard->text().startsWith(QStringLiteral("[アプリケーション情報]")));
        // Counted before the key so that exactly one more dialog is proved. The name alone would
        // not do, as the previous dialog was a SaveDialog1 too.
        const std::size_t dialogsBefore = w->dialogs.size();
        QTest::keyClick(f.RichEdit1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w->dialogs.size(), dialogsBefore + 1);
        QCOMPARE(w->dialogs.back(), QStringLiteral("SaveDialog1"));
        // S1 being disabled here shows that another action served Ctrl+S above.
        QVERIFY(!f.S1->isEnabled());
        f.ToolButton2->click();
        QCOMPARE(w->dialogs.size(), dialogsBefore + 2);

        // No popup in the way: the main menu's items, enabled by the page shown.
        f.PageControl1->setCurrentWidget(f.TabSheet1);
        f.PageControl1->setFocus();
        // Emptied first, so the text compared below can only come from this key press and not from
        // an earlier copy.
        clipboard->clear();
        QTest::keyClick(f.PageControl1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京\t090-1204-5678\r\n"));
        QTest::keyClick(f.PageControl1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w->dialogs.size(), dialogsBefore + 3);
        QTest::keyClick(f.PageControl1, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w->dialogs.back(), QStringLiteral("OpenDialog1"));
    }

    void longTextFollowsTheEditorsWidth()
    {
        // A long text skips Qt's relayout on a width change; the editor must still show and scroll it.
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QString text;
        for (int i = 0; i < 20000; ++i) {
            // Four digits is a minimum width: 7 gives 090-0000-0007, while 12345 gives
            // 090-0000-12345. Each of the 20000 lines ends with a break, and the long line after
            // them has none, which makes 20001 rows.
            text += QStringLiteral("090-0000-%1\n").arg(i, 4, 10, QLatin1Char('0'));
        }
        text += QStringLiteral("a line much longer than the editor is wide: 090-1204-5678 090-1204-5678 090-1204-5678");
        f.Editor()->setPlainText(text);
        const int before = f.Editor()->viewport()->width();
        // The 60 pixels given to the editor's panel are taken from the pages, so the total stays
        // the same and the splitter has no reason to spread the sizes anew.
        f.Splitter1->setSizes({f.Panel2->width() + 60, f.PageControl1->width() - 60});
        // The resize reaches the editor through the event loop, so its width and scroll range are
        // read after the events have been processed.
        QApplication::processEvents();
        QVERIFY(f.Editor()->viewport()->width() > before);
        f.Editor()->moveCursor(QTextCursor::End);
        f.Editor()->ensureCursorVisible();
        QApplication::processEvents();
        QVERIFY(f.Editor()->viewport()->rect().contains(f.Editor()->cursorRect()));
        // With wrapping off, the long last line is wider than the viewport even after the
        // widening, so there must be something to scroll sideways.
        QVERIFY(f.Editor()->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(f.ResultModel()->rowCount(), 20001);
    }

    void dropLoadsTheFirstFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Whatever the file uses, the editor's text has LF line breaks, so CR LF becomes a single
        // "\n".
        QTest::addRow("code page 932 with CR LF")
            << QByteArray("\x82\x4f\x82\x58\x82\x4f\r\nabc\r\n") << QStringLiteral("０９０\nabc\n");
        // The byte-order mark is a separate literal because "\xBF" directly followed by "090"
        // would be read as one long hex escape. The mark itself must not appear in the text.
        QTest::addRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                                  "090-1204-5678\n電話\n")
                                                    << QStringLiteral("090-1204-5678\n電話\n");
        // 0x82 starts a two-byte character, but a line break follows. It becomes one replacement
        // character and the break survives, so the lines after it stay separate.
        QTest::addRow("undecodable bytes do not stop the load")
            << QByteArray("090\n\x82\nabc") << QStringLiteral("090\n\uFFFD\nabc");
        QTest::addRow("empty file") << QByteArray() << QString();
        // Lines end where the command-line tool ends them: CR LF, LF and a lone CR alike.
        QTest::addRow("lone CR, CR LF and LF") << QByteArray("090-1204-5678\r0801234567\r\n07050012345\n\rabc\r")
                                               << QStringLiteral("090-1204-5678\n0801234567\n07050012345\n\nabc\n");
        // The mark is dropped, but the bytes after it are not valid UTF-8, so they are read as
        // code page 932: 82 4F gives ０ and B1 gives ｱ.
        QTest::addRow("UTF-8 byte-order mark before Shift-JIS")
            << QByteArray("\xEF\xBB\xBF\x82\x4F\r\n\xB1") << QStringLiteral("０\nｱ");
        // The length has to be given: without it QByteArray would stop at the first zero byte. It
        // is 2 bytes of mark, four ASCII characters of 2 bytes and 2 for U+FF10, together 12.
        QTest::addRow("UTF-16LE") << QByteArray("\xFF\xFE"
                                                "0\0"
                                                "9\0"
                                                "\r\0"
                                                "\n\0"
                                                "\x10\xFF",
                                                12)
                                  << QStringLiteral("09\n０");
        // 2 bytes of mark, 2 for "a", 2 for CR and 4 for a surrogate pair make 10. D83D DE00 must
        // be joined into the one character U+1F600, and the lone CR becomes "\n".
        QTest::addRow("UTF-16BE") << QByteArray("\xFE\xFF"
                                                "\0a"
                                                "\0\r"
                                                "\xD8\x3D\xDE\x00",
                                                10)
                                  << QStringLiteral("a\n\U0001F600");
    }

    void dropLoadsTheFirstFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        // The three files have different contents, so loading the wrong one, or joining them,
        // would fail the comparison with the first file's text.
        const QString first = WriteFile(dir, QStringLiteral("first.txt"), bytes);
        const QString second = WriteFile(dir, QStringLiteral("second.txt"), "second");
        const QString third = WriteFile(dir, QStringLiteral("third.txt"), "third");
        auto w = MakeWindow();
        DropFiles(*w->form->Editor(), {first, second, third});
        QCOMPARE(w->form->Editor()->toPlainText(), text);
        QVERIFY(w->messages.isEmpty());
        // One row per line break, plus one if the last line has none: "０\nｱ" gives 1+1 = 2 and
        // "０９０\nabc\n" gives 2+0 = 2. Empty text needs its own case, as it does not end in a break
        // and would otherwise count as one row.
        QCOMPARE(w->form->ResultModel()->rowCount(),
                 text.isEmpty() ? 0 : int(text.count(u'\n') + !text.endsWith(u'\n')));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // A file that is mostly not text asks first, naming it; No keeps the editor as it was. Text in any
    // encoding a list comes in (UTF-16 without a byte-order mark too) loads without a question.
    void fileThatIsNotTextAsksBeforeLoading()
    {
        QTemporaryDir dir;
        // A made-up program file: zero bytes, a four-byte header replaced in place so that the
        // size stays 4096, and scattered values behind it. The cast keeps the low byte, so at i =
        // 64 the product 1984 becomes 0xC0.
        QByteArray binary(4096, '\0');
        binary.replace(0, 4,
                       "\x7F"
                       "ELF");
        for (int i = 64; i < binary.size(); i += 7) {
            binary[i] = static_cast<char>(i * 31);
        }
        const QString program = WriteFile(dir, QStringLiteral("program"), binary);
        // Seven UTF-16LE characters without a mark, hence the explicit 14. Half of these bytes are
        // zero, yet the file must count as text; a check that only looked for zero bytes would ask
        // here.
        const QString unmarked = WriteFile(dir, QStringLiteral("utf16.txt"),
                                           QByteArray("0\0"
                                                      "9\0"
                                                      "0\0"
                                                      "\n\0"
                                                      "1\0"
                                                      "2\0"
                                                      "\n\0",
                                                      14));
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(QStringLiteral("typed"));
        DropFiles(*f.Editor(), {program});
        // The list holds exactly one question, with the full path. The window's default answer in
        // this setup is no, so both the text and the rows below stay as typed.
        QCOMPARE(w->questions, QStringList{QStringLiteral("「") + program +
                                           QStringLiteral("」\nテキストファイルではないようです。読み込みますか?")});
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("typed"));
        QCOMPARE(Column(*f.ResultModel(), 1), QStringList{QStringLiteral("typed")});

        // The same through the open command, answered yes: loaded as any file is.
        w->loadNotText = true;
        w->dialogAnswer = QStringList{program};
        f.ToolButton1Click();
        QCOMPARE(w->questions.size(), 2);
        QVERIFY(f.Editor()->toPlainText() != QStringLiteral("typed"));

        // The count of questions stays at 2 even though loadNotText is still true: the file loads
        // because nothing was asked, not because the answer was yes.
        DropFiles(*f.Editor(), {unmarked});
        QCOMPARE(w->questions.size(), 2);
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090\n12\n"));
        QVERIFY(w->messages.isEmpty());

        // The question and the load read the file once: a file that turns into a list while the
        // question is open loads as the bytes the question was about, and one that was refused stays so.
        f.AskToLoadNotText = [&](const QString&) {
            WriteFile(dir, QStringLiteral("program"), QByteArray("090-1234-5678\n"));
            return false;
        };
        f.Editor()->setPlainText(QStringLiteral("typed"));
        DropFiles(*f.Editor(), {program});
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("typed"));
        // The refused attempt left the list on disk, so the binary content is written back before
        // the accepting case.
        WriteFile(dir, QStringLiteral("program"), binary);
        f.AskToLoadNotText = [&](const QString&) {
            WriteFile(dir, QStringLiteral("program"), QByteArray("090-1234-5678\n"));
            return true;
        };
        DropFiles(*f.Editor(), {program});
        // The editor must show the bytes read before the question, not the list that is on disk by
        // now. The two literals are separate because "\x7F" followed by "E" would be read as a
        // longer hex escape.
        QVERIFY(f.Editor()->toPlainText().startsWith(QStringLiteral("\x7F") + QStringLiteral("ELF")));
    }

    void pastedTextSplitsIntoLinesLikeTheTool()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        // The starting text has to go first, or the paste would be added to it and change the
        // first row.
        f.Editor()->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("090-1204-5678\r0801234567\r\n\rabc\r"));
        f.P1->trigger();
        // The CR, the CR LF, the lone CR after it and the final CR are four line ends, so there
        // are four rows, the third one empty; the break at the very end adds no fifth.
        QCOMPARE(Column(*f.ResultModel(), 1),
                 (QStringList{QStringLiteral("090-1204-5678"), QStringLiteral("0801234567"), QString(),
                              QStringLiteral("abc")}));
    }

    void dropOfSomethingElseLeavesTheEditor_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addRow("folder") << "folder";
        QTest::addRow("missing file") << "missing";
    }

    void dropOfSomethingElseLeavesTheEditor()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = what == QLatin1String("folder") ? dir.path() : dir.filePath(QStringLiteral("gone.txt"));
        auto w = MakeWindow();
        w->form->Editor()->setPlainText(QStringLiteral("typed"));
        // A readable file follows the bad path. It must not be taken as a replacement: the first
        // path alone decides, and the editor keeps its text.
        w->form->RichEditDD1Drop({path, WriteFile(dir, QStringLiteral("other.txt"), "other")});
        // A folder is no file; a name that is not there is not found, in the open dialog's words.
        const QString expected = what == QLatin1String("folder") ? QStringLiteral("」はﾌｧｲﾙではありません。")
                                                                 : QStringLiteral("」\nファイルが見つかりません。");
        // Comparing the whole list shows that one message appears and that nothing is said about
        // the second file.
        QCOMPARE(w->messages, QStringList{QStringLiteral("「") + path + expected});
        QCOMPARE(w->form->Editor()->toPlainText(), QStringLiteral("typed"));
    }

    // A drop of several files loads the first and says how many it left out, in the status bar.
    void dropOfSeveralFilesSaysWhatItLeftOut()
    {
        QTemporaryDir dir;
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.RichEditDD1Drop({WriteFile(dir, QStringLiteral("a.txt"), "090-1204-5678\n"),
                           WriteFile(dir, QStringLiteral("b.txt"), "b\n"),
                           WriteFile(dir, QStringLiteral("c.txt"), "c\n")});
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090-1204-5678\n"));
        // Three files were dropped and one was loaded, so the number in the message is 3 - 1 = 2.
        QCOMPARE(f.StatusBar1->currentMessage(),
                 QStringLiteral("最初のファイルだけを読み込みました (ほかの 2 個のファイルは読み込んでいません)"));
        QVERIFY(w->messages.isEmpty());
        // One file: no word.
        f.StatusBar1->clearMessage();
        f.RichEditDD1Drop({dir.filePath(QStringLiteral("b.txt"))});
        QCOMPARE(f.StatusBar1->currentMessage(), QString());
    }

    // The open and save dialogs start in the folder of the list last opened or dropped.
    void dialogsStartWhereTheListCameFrom()
    {
        QTemporaryDir dir;
        auto w = MakeWindow();
        TForm1& f = *w->form;
        // The subfolder has to exist before WriteFile puts a file into it.
        QDir(dir.path()).mkdir(QStringLiteral("lists"));
        const QString folder = dir.filePath(QStringLiteral("lists"));
        w->dialogAnswer = {WriteFile(dir, QStringLiteral("lists/numbers.txt"), "090-1204-5678\n")};
        f.ToolButton1->click();
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090-1204-5678\n"));
        // An empty answer cancels the dialog. It is still opened, and that is when its starting
        // folder can be read; the cancelled open must not change the folder that is remembered.
        w->dialogAnswer = {};
        f.ToolButton1->click();
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link, which would make equal folders differ as text.
        QCOMPARE(QDir(f.OpenDialog1->directory()).canonicalPath(), QDir(folder).canonicalPath());
        f.ToolButton2->click();
        QCOMPARE(QDir(f.SaveDialog1->directory()).canonicalPath(), QDir(folder).canonicalPath());
    }

    void folderDroppedOnTheEditorIsReported()
    {
        QTemporaryDir dir;
        auto w = MakeWindow();
        // This goes through a real drop event, unlike dropOfSomethingElseLeavesTheEditor, which
        // calls the handler directly, so it also covers the way from the viewport to the handler.
        DropFiles(*w->form->Editor(), {dir.path()});
        QCOMPARE(w->messages.size(), 1);
        QVERIFY(w->messages.first().contains(QDir::toNativeSeparators(dir.path())));
        QCOMPARE(w->form->Editor()->toPlainText(), kPlaceholder);
    }

    void readErrorNamesTheFileAndRestoresTheCursor()
    {
        // A file that exists but cannot be read through: the process's own memory file.
        auto w = MakeWindow();
        // On Linux this file opens normally, but reading at its start fails because nothing is
        // mapped at address zero. That reaches the error path behind a successful open, which a
        // nonexistent file would not.
        const QString path = QStringLiteral("/proc/self/mem");
        try {
            // The handler is called directly so that the exception arrives in this catch block.
            // The later checks show that the wait cursor was taken back while it passed through
            // and that the text was not replaced.
            w->form->RichEditDD1Drop({path});
            QFAIL("no error raised");
        } catch (const EUiError& e) {
            QVERIFY(e.Message().contains(path));
        }
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(w->form->Editor()->toPlainText(), kPlaceholder);
    }

    void openCommandHandsTheChosenFileToTheDrop()
    {
        QTemporaryDir dir;
        auto w = MakeWindow();
        w->dialogAnswer = {WriteFile(dir, QStringLiteral("list.txt"), "abc\n")};
        // N7 is the main menu's open item and O1 the editor popup's; using one for the chosen file
        // and the other for the cancelled dialog covers both.
        w->form->N7->trigger();
        QCOMPARE(w->form->Editor()->toPlainText(), QStringLiteral("abc\n"));
        w->dialogAnswer.clear();  // cancelled: nothing changes
        w->form->O1->trigger();
        QCOMPARE(w->form->Editor()->toPlainText(), QStringLiteral("abc\n"));
        // Both commands opened a dialog, so the unchanged text comes from the cancel and not from
        // a command that did nothing.
        QCOMPARE(w->dialogs.size(), std::size_t{2});
    }

    void copyResultsExportsTheShownOrder()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        QClipboard* clipboard = QGuiApplication::clipboard();

        f.Editor()->setPlainText(QString());
        // With no rows the clipboard keeps what it had, here the empty state left by init().
        f.N4->trigger();
        QCOMPARE(clipboard->text(), QString());

        f.Editor()->setPlainText(QStringLiteral("090-1204-5678\nabc"));
        f.N5->trigger();
        // A line without a carrier still gets its tab, so the number stays in the second column.
        QCOMPARE(clipboard->text(), QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京\t090-1204-5678\r\n\tabc\r\n"));

        // The first call sorts by number ascending and the second flips it. "abc" sorts after the
        // digits, so it now comes first, the reverse of the input order exported above.
        f.ListView1ColumnClick(1);
        f.ListView1ColumnClick(1);  // number descending
        f.CopyResults();
        QCOMPARE(clipboard->text(), QStringLiteral("\tabc\r\nﾂｰｶｰｾﾙﾗｰ東京\t090-1204-5678\r\n"));
    }

    void saveCommandProposesTodaysFileAndWritesIt()
    {
        QTemporaryDir dir;
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(QStringLiteral("abc"));
        const QString target = dir.filePath(QStringLiteral("out.tsv"));
        w->dialogAnswer = {target};
        f.ToolButton2->click();
        // The proposal is read from the dialog after it has closed. section(u'/', -1) keeps the
        // part after the last slash, so the folder does not matter. The answer given by the test,
        // out.tsv, decides where the file is written.
        QCOMPARE(f.SaveDialog1->selectedFiles().value(0).section(u'/', -1),
                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".tsv"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // No dictionaries are loaded, so the carrier is empty and the row starts with its tab. The
        // export is the same layout as on the clipboard.
        QCOMPARE(file.readAll(), QByteArray("\tabc\r\n"));

        // A file that cannot be created: the user reads why, naming the file; nothing else changes.
        QStringList shown;
        ZarnApplication::SetErrorPresenter([&shown](const QString& message) { shown << message; });
        const QString unwritable = dir.filePath(QStringLiteral("no-such-folder/out.tsv"));
        w->dialogAnswer = {unwritable};
        f.S1->trigger();
        // Put back before the checks: a failing check returns from the function, and the presenter
        // would then still refer to the local list "shown".
        ZarnApplication::SetErrorPresenter(FailOnUnexpectedError);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(unwritable), qPrintable(shown.first()));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void informationPageAndProgressDuringLoad()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Count the progress bar's paints: it repaints as its bar grows, not once per row.
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        f.ProgressBar1->installEventFilter(&counter);
        // The reload runs to its end inside trigger(), which is why the bar is already hidden on
        // the next line.
        f.N3->trigger();
        QVERIFY(f.ProgressBar1->isHidden());
        // The load's own text is gone; the counts of the list re-evaluated after it stand there.
        QCOMPARE(f.StatusPanel1->text(), QStringLiteral("  全 1 行: 特定 0 / 特定できません 0 / 結果なし 1"));
        QVERIFY(counter.paints > 0);
        // The limit grows with the bar's width in pixels, not with the number of rows read, so a
        // repaint for each row of a large dictionary would break it.
        QVERIFY2(counter.paints < 3 * (f.ProgressBar1->width() + 10), qPrintable(QString::number(counter.paints)));
        const QStringList lines = f.RichEdit1->toPlainText().split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("[アプリケーション情報]"));
        QCOMPARE(lines.value(1), QStringLiteral("ZarnNorvane Version " ZARN_TEST_VERSION));
        QCOMPARE(lines.value(4), QString());
        QCOMPARE(lines.value(5), QStringLiteral("[検索データ情報]"));
        // four lines and two on the origin of the rows per plug-in, then seven on the data sets
        QCOMPARE(lines.size(), 6 + 3 * 6 + 7);
        QCOMPARE(lines.value(25), QStringLiteral("電話番号辞書 (データセット):"));
        QCOMPARE(lines.value(26), QStringLiteral("  ● 2005年 (PHS・090・080) [dll] (使用中)"));
        QCOMPARE(lines.value(28), QStringLiteral("  ○ 2020年5月28日 (070・080・090) [dll/2020]"));
        // Filling the page must leave the text cursor at its beginning, so the user sees the top
        // and not the last line.
        QCOMPARE(f.RichEdit1->textCursor().position(), 0);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void failedLoadLeavesTheWindowUsable()
    {
#ifndef ZARN_NEGATIVE_PLUGIN
        QSKIP("the loader's fixture plug-ins are not part of this build");
#else
        QTemporaryDir dir;
        // The names order the two plug-ins: the working one has to be read before the failing one,
        // or nothing would be usable at the end.
        QVERIFY(
            QFile::copy(QStringLiteral(ZARN_TEST_PLUGIN_DIR "/tel_090.so"), dir.filePath(QStringLiteral("a_090.so"))));
        QVERIFY(QFile::copy(QStringLiteral(ZARN_NEGATIVE_PLUGIN), dir.filePath(QStringLiteral("b_negative.so"))));
        QStringList shown;
        ZarnApplication::SetErrorPresenter([&shown](const QString& message) { shown << message; });
        auto w = MakeWindow(dir.path().toStdString());
        TForm1& f = *w->form;
        f.show();  // the first load fails: reported, and the window carries on
        // show() only queues the load, so the check runs the event loop until the message arrives
        // or the time is up.
        QTRY_COMPARE(shown.size(), 1);

        // The reload, as the menu runs it from the event loop.
        QMetaObject::invokeMethod(f.N3, &QAction::trigger, Qt::QueuedConnection);
        QTRY_COMPARE(shown.size(), 2);
        ZarnApplication::SetErrorPresenter(FailOnUnexpectedError);
        QVERIFY2(shown.last().contains(QStringLiteral("b_negative.so")), qPrintable(shown.last()));
        qInfo("%s", qPrintable(shown.last()));

        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(f.ProgressBar1->isHidden());
        // The status text must be the row counts again, not a progress text left over from the
        // load that broke off.
        QVERIFY(f.StatusPanel1->text().startsWith(QStringLiteral("  全 ")));
        // Updates that were switched off and not restored after the failure would leave the page
        // frozen, with no other sign of it.
        QVERIFY(f.RichEdit1->updatesEnabled());
        // What was read before the failure is usable.
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678"));
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京")});
#endif
    }

    // A plug-in that would crash the program if it were loaded here: only the reader dies, the plug-in is
    // named in a warning, the next one is read, a file given on the command line is opened all the same,
    // and the user's list survives the reload. Once the good plug-in is gone, a reload where the crashing
    // one fails again still builds the list against what was read (no 090 carrier stays to be copied),
    // says so in the status bar, and the information page lists the plug-in that failed.
    void crashingPluginCostsItselfAloneAlsoOnAReload()
    {
#ifndef ZARN_CRASHING_PLUGIN
        QSKIP("the loader's fixture plug-ins are not part of this build");
#else
        QTemporaryDir dir;
        // The crashing plug-in comes first by name, so finding the carrier below proves that
        // reading went on past it.
        QVERIFY(QFile::copy(QStringLiteral(ZARN_CRASHING_PLUGIN), dir.filePath(QStringLiteral("a_null.so"))));
        QVERIFY(
            QFile::copy(QStringLiteral(ZARN_TEST_PLUGIN_DIR "/tel_090.so"), dir.filePath(QStringLiteral("b_090.so"))));
        const QString numbers = WriteFile(dir, QStringLiteral("numbers.txt"), "090-1204-5678\n");
        QStringList shown;
        ZarnApplication::SetErrorPresenter([&shown](const QString& message) { shown << message; });
        auto w = MakeWindow(dir.path().toStdString());
        TForm1& f = *w->form;
        // Must come before show(), which queues the first load; the file waits for that load so
        // that its numbers are resolved against the dictionaries.
        OpenWhenLoaded(f, numbers);
        f.show();
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090-1204-5678\n"));
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京")});

        QMetaObject::invokeMethod(f.N3, &QAction::trigger, Qt::QueuedConnection);
        QTRY_COMPARE(shown.size(), 2);
        QVERIFY2(shown.last().contains(QStringLiteral("a_null.so」の読み込みに失敗しました: ")),
                 qPrintable(shown.last()));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(f.ProgressBar1->isHidden());
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090-1204-5678\n"));
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京")});
        QCOMPARE(f.StatusBar1->currentMessage(),
                 QStringLiteral("  電話番号辞書 1 個を読み込み、1 個は読み込めませんでした"));

        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("b_090.so"))));
        QMetaObject::invokeMethod(f.N3, &QAction::trigger, Qt::QueuedConnection);
        QTRY_COMPARE(shown.size(), 3);
        ZarnApplication::SetErrorPresenter(FailOnUnexpectedError);
        // The number is unchanged, but its carrier is gone with the plug-in: a reload replaces the
        // earlier data even when part of it fails.
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{QString()});
        QCOMPARE(f.StatusBar1->currentMessage(),
                 QStringLiteral("  電話番号辞書 0 個を読み込み、1 個は読み込めませんでした"));
        const QStringList page = f.RichEdit1->toPlainText().split(u'\n');
        const qsizetype heading = page.indexOf(QStringLiteral("[読み込めなかった電話番号辞書]"));
        // indexOf gives -1 when the heading is absent; the whole page is printed then, as the
        // later lines are found relative to it.
        QVERIFY2(heading > 0, qPrintable(page.join(u'\n')));
        QCOMPARE(page.value(heading + 1), dir.filePath(QStringLiteral("a_null.so")));
        QVERIFY(page.value(heading + 2).startsWith(QStringLiteral("  読み込み中にプラグインが異常終了しました (")));
        // The next edit brings the counts back.
        f.Editor()->setPlainText(QStringLiteral("080"));
        QCOMPARE(f.StatusBar1->currentMessage(), QString());
#endif
    }

    void escapingErrorIsShownAndTheProgramGoesOn()
    {
        QStringList shown;
        ZarnApplication::SetErrorPresenter([&shown](const QString& message) { shown << message; });
        ThrowingObject target;
        // The event must be created on the heap, because the queue takes it over and deletes it
        // after delivery.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        // The event is delivered from here through the application object, which has to catch the
        // exception. If it escaped, the lines below would not be reached.
        QCoreApplication::processEvents();
        ZarnApplication::SetErrorPresenter(FailOnUnexpectedError);
        QCOMPARE(shown, QStringList{QStringLiteral("「abc」が見つかりません")});
    }
};

// Built during static initialisation and given the factory for TestWindow. The moc include below
// belongs to it: a Q_OBJECT class defined in a .cpp file needs its generated code compiled in the
// same file, after the class.
const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindow>};

#include "test_window.moc"
