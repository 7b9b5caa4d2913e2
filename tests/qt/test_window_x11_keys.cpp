// The first move of a new user, with real key events on a real X server (run under xvfb-run, keys
// sent through the XTEST extension by xdotool): the program starts, and Ctrl+V, pressed without
// clicking anywhere, pastes into the editor in place of the placeholder, so the rows are exactly the
// pasted ones. Then the Menu key and Shift+F10 open the editor's popup menu.
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <optional>

#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

#ifdef ZARN_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#ifdef ZARN_HAVE_XCB
// The position a window asks the window manager for (WM_NORMAL_HINTS with USPosition or PPosition set),
// or nullopt when it leaves the place to the manager.
std::optional<QPoint> PositionHint(WId window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    constexpr xcb_atom_t kWmNormalHints = 40;
    constexpr xcb_atom_t kWmSizeHints = 41;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window), kWmNormalHints, kWmSizeHints, 0, 18),
        nullptr);
    std::optional<QPoint> hint;
    if (reply != nullptr && xcb_get_property_value_length(reply) >= 12) {
        const auto* fields = static_cast<const std::int32_t*>(xcb_get_property_value(reply));
        constexpr std::int32_t kUsPosition = 1;
        constexpr std::int32_t kPPosition = 4;
        if ((fields[0] & (kUsPosition | kPPosition)) != 0) {
            hint = QPoint(fields[1], fields[2]);
        }
    }
    std::free(reply);
    return hint;
}
#endif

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

    // A pointer near the screen's top-left corner puts the window in the corner: the window says so to
    // the window manager, which otherwise places it where it likes (the move to where the window already
    // is, the corner, used to send nothing).
    void nearTheCornerTheWindowAsksForTheCorner_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addRow("(3,3)") << QPoint(3, 3);
        QTest::addRow("(10,10)") << QPoint(10, 10);
        QTest::addRow("(20,5)") << QPoint(20, 5);
        QTest::addRow("(300,200)") << QPoint(300, 200);
    }
    void nearTheCornerTheWindowAsksForTheCorner()
    {
#ifdef ZARN_HAVE_XCB
        QFETCH(QPoint, pointer);
        QCursor::setPos(pointer);
        auto w = MakeWindow();
        TForm1& f = *w->form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect available = f.screen()->availableGeometry();
        const QPoint expected = InitialWindowPos(pointer, f.frameGeometry().size(), available);
        QCOMPARE(PositionHint(f.winId()), std::optional<QPoint>(expected));
        QCOMPARE(f.frameGeometry().topLeft(), expected);
#else
        QSKIP("built without xcb");
#endif
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowX11Keys>};

#include "test_window_x11_keys.moc"
