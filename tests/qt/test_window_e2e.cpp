// The whole program from end to end: the real window started as the program starts it, over a copy of
// the built plug-in folder, loading after its first show; then input, results, the information page,
// and a reload after a plug-in is added to the folder. Runs on the offscreen platform, and under Xvfb
// on the real X11 platform.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "ZarnCommandLine.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

namespace {

const QString kBuiltPlugins = QString::fromUtf8(ZARN_TEST_PLUGIN_DIR);

bool CopyPlugin(const QString& name, const QDir& to)
{
    return QFile::copy(kBuiltPlugins + u'/' + name, to.filePath(name));
}

// Writes down the status panel's text each time it is painted while a load runs.
class StatusRecorder : public QObject {
public:
    explicit StatusRecorder(QLabel* label) : FLabel(label) { label->installEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !FLabel->text().isEmpty() &&
            (painted.isEmpty() || painted.last() != FLabel->text())) {
            painted << FLabel->text();
        }
        return false;
    }

private:
    QLabel* FLabel;
};

}  // namespace

class TestWindowEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void loadsResolvesAndReloads()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir dll(root.path());
        QVERIFY(dll.mkdir(QStringLiteral("dll")) && dll.cd(QStringLiteral("dll")));
        QVERIFY(CopyPlugin(QStringLiteral("tel_090.so"), dll));
        QVERIFY(CopyPlugin(QStringLiteral("tel_phs.so"), dll));

        auto w = MakeWindow(dll.path().toStdString());
        TForm1& f = *w->form;
        StatusRecorder status(f.StatusPanel1);
        QSignalSpy loaded(&f, &TForm1::DictionariesLoaded);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(loaded.count() == 1 || loaded.wait(5000));

        // The status panel showed each plug-in while it loaded; then the counts of the (still empty) list.
        QVERIFY2(status.painted.contains(QStringLiteral("  tel_090.so (携帯電話の電話番号(090)) を読み込み中...")),
                 qPrintable(status.painted.join(u'|')));
        QCOMPARE(f.StatusPanel1->text(), QStringLiteral("  全 0 行: 特定 0 / 特定できません 0 / 結果なし 0"));
        QVERIFY(f.ProgressBar1->isHidden());
        QVERIFY(QApplication::overrideCursor() == nullptr);

        QStringList lines = f.RichEdit1->toPlainText().split(u'\n');
        QCOMPARE(lines.mid(0, 2), (QStringList{QStringLiteral("[アプリケーション情報]"),
                                               QStringLiteral("ZarnNorvane Version " ZARN_TEST_VERSION)}));
        QCOMPARE(lines.value(5), QStringLiteral("[検索データ情報]"));
        // four lines and two on the origin of the rows per plug-in, then five on the one data set
        QCOMPARE(lines.size(), 6 + 2 * 6 + 5);
        QCOMPARE(lines.value(20), QStringLiteral("  ● 2005年 (PHS・090) [dll] (使用中)"));
        QCOMPARE(lines.value(6), dll.filePath(QStringLiteral("tel_090.so")));
        QCOMPARE(lines.value(7), QStringLiteral("  携帯電話の電話番号(090)"));
        QCOMPARE(lines.value(8), QStringLiteral("  2005/09/03"));
        QVERIFY(lines.value(9).startsWith(QStringLiteral("  http")));
        QVERIFY(lines.value(10).startsWith(QStringLiteral("  公開資料による: 事業者グループ")));
        QVERIFY(lines.value(11).startsWith(QStringLiteral("  推定: ")));
        QCOMPARE(lines.value(12), dll.filePath(QStringLiteral("tel_phs.so")));
        QCOMPARE(f.RichEdit1->textCursor().position(), 0);

        // Input, typed as a user would: the list follows each change.
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        f.Editor()->setFocus();
        f.Editor()->selectAll();
        QTest::keyClicks(f.Editor(), QStringLiteral("090-1204-5678"));
        QTest::keyClick(f.Editor(), Qt::Key_Return);
        QTest::keyClicks(f.Editor(), QStringLiteral("080-6950-7890"));
        QTest::keyClick(f.Editor(), Qt::Key_Return);
        QTest::keyClicks(f.Editor(), QStringLiteral("070-5113-4567"));
        const TResultModel& model = *f.ResultModel();
        QCOMPARE(Column(model, 1), (QStringList{"090-1204-5678", "080-6950-7890", "070-5113-4567"}));
        QCOMPARE(Column(model, 0), (QStringList{"ﾂｰｶｰｾﾙﾗｰ東京", "", "ﾄﾞｺﾓ北海道(PHS)"}));
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);

        // A plug-in added to the folder shows after "電話番号辞書を再読込", and the input resolves again.
        QVERIFY(CopyPlugin(QStringLiteral("tel_080.so"), dll));
        f.PageControl1->setCurrentWidget(f.TabSheet2);
        f.N3->trigger();
        lines = f.RichEdit1->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 6 + 3 * 6 + 5);
        QCOMPARE(lines.value(6), dll.filePath(QStringLiteral("tel_080.so")));
        QCOMPARE(lines.value(7), QStringLiteral("  携帯電話の電話番号(080)"));
        QCOMPARE(Column(model, 0), (QStringList{"ﾂｰｶｰｾﾙﾗｰ東京", "KDDI", "ﾄﾞｺﾓ北海道(PHS)"}));
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);

        // Reloading again gives the same page.
        const QString page = f.RichEdit1->toPlainText();
        f.N3Click();
        QCOMPARE(f.RichEdit1->toPlainText(), page);
        QVERIFY(w->messages.isEmpty());
    }

    void emptyFolderIsSaidOnTheInformationPage()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("dll"));  // no such folder
        auto w = MakeWindow(folder.toStdString());
        w->form->LoadDictionaries();
        const QStringList lines = w->form->RichEdit1->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 7 + 4);  // and the one data set, with no date
        QCOMPARE(lines[5], QStringLiteral("[検索データ情報]"));
        QCOMPARE(lines[6], QStringLiteral("電話番号辞書がありません (no dictionary plug-in): ") + folder);
        QCOMPARE(lines[9], QStringLiteral("  ● dll [dll] (使用中)"));
        w->form->Editor()->setPlainText(QStringLiteral("090-1204-5678"));
        QCOMPARE(Column(*w->form->ResultModel(), 0), QStringList{QString()});
    }

    // `zarn_tel numbers.txt`: the file is opened once the dictionaries are there, so its rows resolve.
    void fileFromTheCommandLineOpensOnceLoaded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("numbers.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("090-1001-2345\r\n0901\r\n");
        file.close();

        const TWindowCommandLine line = ParseWindowCommandLine({path});
        QCOMPARE(line.action, TWindowCommandLine::TAction::Run);
        auto w = MakeWindow();
        OpenWhenLoaded(*w->form, line.file);
        QSignalSpy loaded(w->form.get(), &TForm1::DictionariesLoaded);
        w->form->show();
        QVERIFY(loaded.wait(5000));
        QCOMPARE(w->form->Editor()->toPlainText(), QStringLiteral("090-1001-2345\n0901\n"));
        QCOMPARE(Column(*w->form->ResultModel(), 0),
                 (QStringList{QStringLiteral("ﾄﾞｺﾓ四国"), QStringLiteral("特定できません")}));
        // A reload does not open the file again over what the user has typed since.
        w->form->Editor()->setPlainText(QStringLiteral("080"));
        w->form->N3Click();
        QCOMPARE(w->form->Editor()->toPlainText(), QStringLiteral("080"));
        QVERIFY(w->messages.isEmpty());
    }

    void commandLineIsReadOrRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        using A = TWindowCommandLine::TAction;
        QTest::addRow("nothing") << QStringList{} << int(A::Run) << QString();
        QTest::addRow("a file") << QStringList{"a.txt"} << int(A::Run) << QStringLiteral("a.txt");
        QTest::addRow("a file after --") << QStringList{"--", "-a.txt"} << int(A::Run) << QStringLiteral("-a.txt");
        QTest::addRow("standard input name") << QStringList{"-"} << int(A::Run) << QStringLiteral("-");
        QTest::addRow("unknown option") << QStringList{"--bogus"} << int(A::Error) << QString();
        QTest::addRow("two files") << QStringList{"a.txt", "b.txt"} << int(A::Error) << QString();
        QTest::addRow("a file after an option Qt does not know") << QStringList{"-x", "a.txt"} << int(A::Error)
                                                                 << QString();
    }

    void commandLineIsReadOrRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, file);
        const TWindowCommandLine line = ParseWindowCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        if (line.action == TWindowCommandLine::TAction::Error) {
            QVERIFY(!line.error.isEmpty());
        } else {
            QCOMPARE(line.file, file);
        }
    }

    // --help follows the user's language as the command-line tool's does.
    void usageInTheUsersLanguage()
    {
        const QByteArray saved = qgetenv("LC_ALL");
        qputenv("LC_ALL", "ja_JP.UTF-8");
        const char* japanese = WindowUsage();
        qputenv("LC_ALL", "C");
        const char* english = WindowUsage();
        if (saved.isNull()) {
            qunsetenv("LC_ALL");
        } else {
            qputenv("LC_ALL", saved);
        }
        QCOMPARE(japanese, kWindowUsageJapanese);
        QCOMPARE(english, kWindowUsage);
        QVERIFY(QString::fromUtf8(kWindowUsageJapanese).startsWith(QStringLiteral("使い方: zarn_tel ")));
    }

    void applicationSaysWhoItIs()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.zarnnorvane.ZarnTel"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(ZARN_TEST_VERSION));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("ZarnNorvane"));
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowEndToEnd>};

#include "test_window_e2e.moc"
