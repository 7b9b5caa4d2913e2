// Input that is never lost and reaches the editor wherever the user aims it, and a keyboard path to
// every action, on the offscreen platform:
//   - opening or dropping a file is one undo step (as a paste over everything), and the rows follow
//     undo and redo;
//   - files dropped on the result list or the summary list, and Ctrl+V in them, go to the editor;
//   - the editor's first digit is never cut off: the horizontal offset returns to 0 when the caret and
//     the text fit;
//   - Ctrl+Y and Ctrl+Shift+Z both redo; Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp switch
//     pages from the editor, the tabs and the lists; the result list's popup sorts as a header click;
//   - ﾌｧｲﾙ holds open, save (Ctrl+S) and 終了 (Ctrl+Q); every item of ours has an access letter; the editor's
//     popup undoes and redoes; Ctrl+C in the result list copies the selected rows.
#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "RichEditDD.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

const QString kPlaceholder = QStringLiteral("<電話番号を入力してください>");
const QString kTuka = QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京");

}  // namespace

class TestWindowKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    void openingOrDroppingIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("open command") << "open";
        QTest::addRow("drop on the editor") << "editor";
        QTest::addRow("drop on the result list") << "list";
        QTest::addRow("drop on the summary list") << "summary";
    }

    void openingOrDroppingIsOneUndoStep()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("list.txt"), "abc\r\n090-1204-5678\r\n");
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        TRichEditDD* editor = f.Editor();
        QTest::keyClicks(editor, QStringLiteral("0901204"));
        QTest::keyClicks(editor, QStringLiteral("5678"));
        const QString typed = QStringLiteral("09012045678");
        QCOMPARE(editor->toPlainText(), typed);
        if (how == QLatin1String("open")) {
            w->dialogAnswer = {path};
            f.N7->trigger();
        } else {
            QWidget* target = how == QLatin1String("editor") ? editor->viewport()
                              : how == QLatin1String("list") ? f.ListView1->viewport()
                                                             : f.ListView2->viewport();
            QVERIFY(DropFilesOn(target, {path}));
        }
        const QString opened = QStringLiteral("abc\n090-1204-5678\n");
        QCOMPARE(editor->toPlainText(), opened);
        QCOMPARE(editor->cursorPosition(), 0);
        QCOMPARE(Column(*f.ResultModel(), 0), (QStringList{QString(), kTuka}));

        // Undo brings back the typed text whole (the open is one step, the typing another), and its row.
        editor->setFocus();
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), typed);
        QCOMPARE(Column(*f.ResultModel(), 1), QStringList{typed});
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{kTuka});
        QVERIFY(editor->isUndoAvailable());
        // Redo opens the file's text again, rows and all.
        PressKey(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), opened);
        QCOMPARE(Column(*f.ResultModel(), 1), (QStringList{QStringLiteral("abc"), QStringLiteral("090-1204-5678")}));
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), typed);
        QVERIFY(w->messages.isEmpty());
    }

    void undoOfAWholeTextKeepsItsBufferWithoutACopy()
    {
        TRichEditDD editor(nullptr);
        editor.setPlainText(QStringLiteral("typed\n").repeated(1000));
        const QChar* typed = editor.Store().Text().constData();
        editor.replaceAllText(QStringLiteral("opened\n").repeated(1000));
        const QChar* opened = editor.Store().Text().constData();
        // Undo and redo hand the very buffers back and forth.
        editor.undo();
        QCOMPARE(editor.Store().Text().constData(), typed);
        QCOMPARE(editor.blockCount(), 1001);
        editor.redo();
        QCOMPARE(editor.Store().Text().constData(), opened);
        editor.undo();
        QCOMPARE(editor.Store().Text().constData(), typed);
        QVERIFY(!editor.isUndoAvailable());
    }

    void anOpenTooLongForTheEditorKeepsTextRowsAndHistory()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("long.txt"), QByteArray(64, '0'));
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.LoadDictionaries();
        TRichEditDD* editor = f.Editor();
        editor->setPlainText(QString());
        editor->insertPlainText(QStringLiteral("090-1204-5678"));
        editor->setTextLimit(32);
        QVERIFY_THROWS_EXCEPTION(ETextTooLong, f.RichEditDD1Drop({path}));
        QCOMPARE(editor->toPlainText(), QStringLiteral("090-1204-5678"));
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{kTuka});
        editor->undo();
        QCOMPARE(editor->toPlainText(), QString());
    }

    void aDragWithoutFilesIsNotTakenByTheLists()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        QMimeData data;
        data.setText(QStringLiteral("090"));
        for (QTableView* list : {f.ListView1, f.ListView2}) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &enter);
            QVERIFY(!enter.isAccepted());
        }
    }

    void pasteInAListGoesToTheEditor_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<bool>("typedFirst");
        QTest::addRow("result list over the placeholder") << false << false;
        QTest::addRow("result list after typing") << false << true;
        QTest::addRow("summary list") << true << false;
    }

    void pasteInAListGoesToTheEditor()
    {
        QFETCH(bool, summary);
        QFETCH(bool, typedFirst);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        TRichEditDD* editor = f.Editor();
        if (typedFirst) {
            QTest::keyClicks(editor, QStringLiteral("abc"));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("090-1204-5678"));
        if (summary) {
            f.PageControl1->setCurrentWidget(f.TabSheet3);
        }
        QTableView* list = summary ? f.ListView2 : f.ListView1;
        list->setFocus();
        QCOMPARE(QApplication::focusWidget(), list);
        PressKey(Qt::Key_V, Qt::ControlModifier);
        // Over the placeholder the paste replaces it whole; after typing it goes in at the caret.
        QCOMPARE(editor->toPlainText(),
                 typedFirst ? QStringLiteral("abc\n090-1204-5678") : QStringLiteral("090-1204-5678"));
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(Column(*f.ResultModel(), 0).last(), kTuka);
    }

    void theFirstDigitIsNeverCutOff()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        TRichEditDD* editor = f.Editor();
        QScrollBar* hbar = editor->horizontalScrollBar();
        // The placeholder, selected whole at the start, is wider than the pane, so its end is shown.
        QCOMPARE(editor->selectedText(), kPlaceholder);
        // Typed over it, the digits show from the left edge.
        QTest::keyClicks(editor, QStringLiteral("0901"));
        QCOMPARE(editor->toPlainText(), QStringLiteral("0901"));
        QCOMPARE(hbar->value(), 0);
        QCOMPARE(hbar->maximum(), 0);

        // A long line scrolls with the caret, and back to 0 once the caret is near its start again.
        const QString longLine = QStringLiteral("090-1204-5678").repeated(8);
        editor->setPlainText(longLine);
        editor->moveCursor(QTextCursor::End);
        QVERIFY(hbar->value() > 0);
        QVERIFY(editor->viewport()->rect().contains(editor->cursorRect()));
        editor->setSelection(3, 3);
        QCOMPARE(hbar->value(), 0);
        // Once the long line is deleted, the short text that is left fits: no offset and no room to scroll.
        editor->moveCursor(QTextCursor::End);
        editor->setSelection(4, longLine.size());
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(editor->toPlainText(), QStringLiteral("090-"));
        QCOMPARE(hbar->value(), 0);
        QCOMPARE(hbar->maximum(), 0);
        // So does an undo back to a short text.
        editor->setSelection(4, 4);
        editor->insertPlainText(longLine);
        QVERIFY(hbar->value() > 0);
        editor->undo();
        QCOMPARE(hbar->value(), 0);
        QCOMPARE(hbar->maximum(), 0);
    }

    void bothRedoKeysRedo_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
        QTest::addRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }

    void bothRedoKeysRedo()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        TRichEditDD* editor = f.Editor();
        QTest::keyClicks(editor, QStringLiteral("090"));
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), kPlaceholder);
        PressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(editor->toPlainText(), QStringLiteral("090"));
        QCOMPARE(Column(*f.ResultModel(), 1), QStringList{QStringLiteral("090")});
    }

    void pageKeysSwitchPagesFromAnywhere_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addRow("editor") << "editor";
        QTest::addRow("page tabs") << "tabs";
        QTest::addRow("result list") << "list";
    }

    void pageKeysSwitchPagesFromAnywhere()
    {
        QFETCH(QString, from);
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(QStringLiteral("090-1204-5678"));
        QWidget* focus = from == QLatin1String("editor") ? static_cast<QWidget*>(f.Editor())
                         : from == QLatin1String("tabs") ? static_cast<QWidget*>(f.PageControl1->tabBar())
                                                         : static_cast<QWidget*>(f.ListView1);
        focus->setFocus();
        QTabWidget* pages = f.PageControl1;
        QCOMPARE(pages->currentIndex(), 0);
        const int count = pages->count();
        struct Press {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int step;
        };
        // Shift+Tab arrives as Backtab, as X11 reports it.
        const Press presses[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                                 {Qt::Key_PageDown, Qt::ControlModifier, 1},
                                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                                 {Qt::Key_PageUp, Qt::ControlModifier, -1},
                                 {Qt::Key_PageUp, Qt::ControlModifier, -1}};
        int expected = 0;
        for (const Press& press : presses) {
            PressKey(press.key, press.modifiers);
            expected = (expected + press.step + count) % count;
            QCOMPARE(pages->currentIndex(), expected);
        }
        // The keys typed nothing and the focus stayed where it was (a list on a page shown no more goes).
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090-1204-5678"));
        if (from != QLatin1String("list")) {
            QCOMPARE(QApplication::focusWidget(), focus);
        }
    }

    void thePopupSortsAsAHeaderClick()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(QStringLiteral("abc\n090-1204-5678\n0120"));
        QCOMPARE(f.N18->text(), QStringLiteral("結果で並び替え(&R)"));
        QCOMPARE(f.N19->text(), QStringLiteral("電話番号で並び替え(&N)"));
        QVERIFY(f.PopupMenu1->actions().contains(f.N18));
        QVERIFY(f.PopupMenu1->actions().contains(f.N19));
        f.N19->trigger();
        QCOMPARE(f.CurrentSort().column, 1);
        QCOMPARE(Column(*f.ResultModel(), 1),
                 (QStringList{QStringLiteral("0120"), QStringLiteral("090-1204-5678"), QStringLiteral("abc")}));
        // Again: the other way round, as a second click on the same header.
        f.N19->trigger();
        QCOMPARE(Column(*f.ResultModel(), 1),
                 (QStringList{QStringLiteral("abc"), QStringLiteral("090-1204-5678"), QStringLiteral("0120")}));
        f.N18->trigger();
        QCOMPARE(f.CurrentSort().column, 0);
        QCOMPARE(f.ListView1->horizontalHeader()->sortIndicatorSection(), 0);
    }
    void fileMenuOpensSavesAndQuits()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        QCOMPARE(f.N6->actions(), (QList<QAction*>{f.N7, f.N20, f.N24, f.N21}));
        QCOMPARE(f.N20->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(f.N21->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(f.N21->text(), QStringLiteral("終了(&X)"));
        // The save item says what the tool button saves: the summary on its page.
        f.PageControl1->setCurrentWidget(f.TabSheet3);
        QCOMPARE(f.N20->text(), QStringLiteral("集計をﾌｧｲﾙに保存する(&S)..."));
        f.PageControl1->setCurrentWidget(f.TabSheet1);
        QCOMPARE(f.N20->text(), QStringLiteral("結果をﾌｧｲﾙに保存する(&S)..."));
        QTest::keyClick(f.Editor(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!f.isVisible());
    }

    // The captions the program always had stay as they are; the items added since carry an access letter.
    void ourItemsHaveAccessLetters()
    {
        auto w = MakeWindow();
        TForm1& f = *w->form;
        const QStringList classic = {QStringLiteral("電話番号辞書を再読込"),
                                     QStringLiteral("結果をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ"),
                                     QStringLiteral("並び替えを行わない"),
                                     QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ"),
                                     QStringLiteral("全て選択"),
                                     QStringLiteral("コピー")};
        for (QMenu* menu : f.findChildren<QMenu*>()) {
            for (QAction* item : menu->actions()) {
                if (item->isSeparator() || item->menu() != nullptr) {
                    continue;
                }
                QVERIFY2(classic.contains(item->text()) || item->text().contains(QLatin1String("(&")),
                         qPrintable(item->objectName() + QLatin1Char(' ') + item->text()));
            }
        }
        QCOMPARE(f.N15->text(), QStringLiteral("表記ゆれを許容する(&L)"));
    }

    void editorPopupUndoesAndRedoes()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        QCOMPARE(f.PopupMenu2->actions().mid(0, 3), (QList<QAction*>{f.N22, f.N23, f.N25}));
        f.Editor()->setPlainText(QString());
        f.PopupMenu2Popup();
        QVERIFY(!f.N22->isEnabled());
        QVERIFY(!f.N23->isEnabled());
        QTest::keyClicks(f.Editor(), QStringLiteral("090"));
        f.PopupMenu2Popup();
        QVERIFY(f.N22->isEnabled());
        f.N22->trigger();
        QCOMPARE(f.Editor()->toPlainText(), QString());
        f.PopupMenu2Popup();
        QVERIFY(f.N23->isEnabled());
        f.N23->trigger();
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090"));
    }

    // Ctrl+C in the result list copies the rows selected, in the order shown; with none selected, all.
    void ctrlCInTheListCopiesTheSelectedRows()
    {
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        f.Editor()->setPlainText(QStringLiteral("a\nb\nc\nd"));
        QClipboard* clipboard = QGuiApplication::clipboard();
        f.ListView1->setFocus();
        f.ListView1->clearSelection();
        QTest::keyClick(f.ListView1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("\ta\r\n\tb\r\n\tc\r\n\td\r\n"));
        f.ListView1->selectRow(3);
        f.ListView1->selectionModel()->select(f.ResultModel()->index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(f.ListView1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("\tb\r\n\td\r\n"));
        // Shift+Up extends the selection from the keyboard.
        QTest::keyClick(f.ListView1, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(f.ListView1->selectionModel()->selectedRows().size(), 2);
        // The Tools menu's copy stays the copy of every row.
        f.N5->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("\ta\r\n\tb\r\n\tc\r\n\td\r\n"));
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowKeyboard>};
#include "test_window_keyboard.moc"
