// Stopping a dictionary load from the progress panel: a plug-in that trickles rows for ever after a
// sound one. During the load only the panel's button (and Esc, and closing the window) gets through;
// afterwards the list follows what was read, and the status bar and the information page say so.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <functional>

#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "ZarnCommandLine.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

const QString kCancelled = QStringLiteral("電話番号辞書の読み込みを中止しました");

// Runs during the load that starts next, once its progress panel shows: what `during` sees and does
// happens inside the load's pumping of events. Returns how long after `during` the load ended.
struct DuringLoad {
    bool ran = false;
    std::chrono::steady_clock::time_point at;
    QTimer timer;

    explicit DuringLoad(TForm1& form, std::function<void()> during)
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, &form, during = std::move(during)] {
            if (ran || !form.CancelButton1->isVisible()) {
                return;
            }
            ran = true;
            timer.stop();
            during();
            at = std::chrono::steady_clock::now();
        });
        timer.start();
    }
};

}  // namespace

class TestWindowCancel : public QObject {
    Q_OBJECT

private slots:
    void loadIsStoppedFromItsProgressPanel()
    {
#ifndef ZARN_TRICKLE_PLUGIN
        QSKIP("the loader's fixture plug-ins are not part of this build");
#else
        QTemporaryDir dir;
        const QString sound = dir.filePath(QStringLiteral("a_090.so"));
        const QString trickle = dir.filePath(QStringLiteral("b_trickle.so"));
        QVERIFY(QFile::copy(QStringLiteral(ZARN_TEST_PLUGIN_DIR "/tel_090.so"), sound));
        QVERIFY(QFile::copy(QStringLiteral(ZARN_TRICKLE_PLUGIN), trickle));
        QTemporaryDir other;
        const QString numbers = WriteFile(other, QStringLiteral("numbers.txt"), "090-1204-5678\n");
        auto w = MakeWindow(dir.path().toStdString());
        TForm1& f = *w->form;
        QSignalSpy loaded(&f, &TForm1::DictionariesLoaded);
        OpenWhenLoaded(f, numbers);

        // The first load, stopped by a click on the button. Meanwhile typing, a menu's shortcut, a drop
        // and a reload are given to the window: none of them is carried out during the load.
        QSignalSpy opened(f.N7, &QAction::triggered);
        bool pressedAtOnce = false;
        QString caption, name, textBefore, textAfter;
        bool dropTaken = true;
        int openedDuring = -1;
        DuringLoad first(f, [&] {
            caption = f.CancelButton1->text();
            name = f.CancelButton1->accessibleName();
            textBefore = f.Editor()->toPlainText();
            QTest::keyClicks(f.Editor(), QStringLiteral("080"));
            QTest::keyClick(f.Editor(), Qt::Key_O, Qt::ControlModifier);
            dropTaken = DropFilesOn(f.Editor(), {numbers});
            textAfter = f.Editor()->toPlainText();
            openedDuring = opened.count();
            QTest::mouseClick(f.CancelButton1, Qt::LeftButton);
            pressedAtOnce = loaded.count() == 0;
        });
        f.show();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
        QVERIFY(first.ran && pressedAtOnce);
        QCOMPARE(caption, QStringLiteral("中止"));
        QCOMPARE(name, QStringLiteral("電話番号辞書の読み込みを中止"));
        QCOMPARE(textAfter, textBefore);
        QVERIFY(!dropTaken);
        QCOMPARE(openedDuring, 0);
        const auto took = std::chrono::steady_clock::now() - first.at;
        QVERIFY2(took < std::chrono::seconds(5), "the load went on after the click");
        QCOMPARE(opened.count(), 0);
        QVERIFY(f.LoadCancelled());
        QVERIFY(f.CancelButton1->isHidden());
        QVERIFY(f.ProgressBar1->isHidden());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(w->messages, QStringList());
        // The file named on the command line is opened against the data set read before the stop.
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090-1204-5678\n"));
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京")});
        QCOMPARE(f.StatusBar1->currentMessage(), QStringLiteral("  ") + kCancelled);
        QVERIFY2(f.RichEdit1->toPlainText().contains(u'\n' + kCancelled + u'\n'), qPrintable(f.RichEdit1->toPlainText()));

        // A reload without the sound data set, stopped by Esc: the list is built against what is left
        // (nothing), none of the old results stays.
        QVERIFY(QFile::remove(sound));
        bool escaped = false;
        DuringLoad second(f, [&] {
            QTest::keyClick(f.Editor(), Qt::Key_Escape);
            escaped = true;
        });
        QMetaObject::invokeMethod(f.N3, &QAction::trigger, Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 20000);
        QVERIFY(escaped);
        QVERIFY(f.LoadCancelled());
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{QString()});
        // The word stands alone: the counts stay hidden behind it also once the status bar has laid
        // itself out after the load.
        QTest::qWait(200);
        QVERIFY(f.StatusPanel1->isHidden());
        QCOMPARE(f.StatusBar1->currentMessage(), QStringLiteral("  ") + kCancelled);

        // Closing the window during a load stops the load; the window stays open.
        bool closed = true;
        DuringLoad third(f, [&] { closed = f.close(); });
        QMetaObject::invokeMethod(f.N3, &QAction::trigger, Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 3, 20000);
        QVERIFY(third.ran && !closed && f.isVisible());
        QVERIFY(f.LoadCancelled());

        // Without the endless plug-in the reload reads normally again.
        QVERIFY(QFile::remove(trickle));
        QVERIFY(QFile::copy(QStringLiteral(ZARN_TEST_PLUGIN_DIR "/tel_090.so"), sound));
        QMetaObject::invokeMethod(f.N3, &QAction::trigger, Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 4, 20000);
        QVERIFY(!f.LoadCancelled());
        QCOMPARE(Column(*f.ResultModel(), 0), QStringList{QStringLiteral("ﾂｰｶｰｾﾙﾗｰ東京")});
        QCOMPARE(f.StatusBar1->currentMessage(), QStringLiteral("  電話番号辞書 1 個を読み込みました"));
        QVERIFY(!f.RichEdit1->toPlainText().contains(kCancelled));
        QCOMPARE(w->messages, QStringList());
#endif
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowCancel>};

#include "test_window_cancel.moc"
