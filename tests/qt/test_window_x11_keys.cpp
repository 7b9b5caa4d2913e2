// The first move of a new user, with real key events on a real X server (run under xvfb-run, keys
// sent through the XTEST extension by xdotool): the program starts, and Ctrl+V, pressed without
// clicking anywhere, pastes into the editor in place of the placeholder, so the rows are exactly the
// pasted ones. Then the Menu key and Shift+F10 open the editor's popup menu.
#include <QClipboard>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

bool PressKeys(const QString& keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

}  // namespace

class TestWindowX11Keys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server (run under xvfb-run)");
        }
        if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) != 0) {
            QSKIP("xdotool is not installed");
        }
    }

    void ctrlVWithoutAClickReplacesThePlaceholder()
    {
        // The window opens under the mouse pointer, which then rests inside it.
        QCursor::setPos(300, 200);
        auto w = MakeWindow();
        TForm1& f = *w->form;
        QSignalSpy loaded(&f, &TForm1::DictionariesLoaded);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(loaded.count() == 1 || loaded.wait(5000));
        // Active at once, also on an X server with no window manager to activate it.
        QVERIFY(QTest::qWaitForWindowActive(&f));

        QGuiApplication::clipboard()->setText(QStringLiteral("090-1204-5678\n090-9990-7890\n"));
        QVERIFY(PressKeys(QStringLiteral("ctrl+v")));
        QTRY_COMPARE(Column(*f.ResultModel(), 1), (QStringList{"090-1204-5678", "090-9990-7890"}));
        QCOMPARE(Column(*f.ResultModel(), 0), (QStringList{"ﾂｰｶｰｾﾙﾗｰ東京", "ﾎﾞｰﾀﾞﾌｫﾝ"}));
        QCOMPARE(f.Editor()->toPlainText(), QStringLiteral("090-1204-5678\n090-9990-7890\n"));

        // The popup runs an event loop of its own: whatever opens is written down and closed.
        QStringList opened;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&opened] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened << popup->objectName();
                popup->close();
            }
        });
        watch.start(20);
        for (const QString& keys : {QStringLiteral("Menu"), QStringLiteral("shift+F10")}) {
            opened.clear();
            QVERIFY(PressKeys(keys));
            QTRY_COMPARE(opened, QStringList{QStringLiteral("PopupMenu2")});
            QTest::qWait(100);
            QCOMPARE(opened.size(), 1);  // once, not twice
        }
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowX11Keys>};

#include "test_window_x11_keys.moc"
