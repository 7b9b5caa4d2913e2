// The save of an opened or dropped spreadsheet file (Tools menu, V1): the file as it came with the
// results as a last column, the phone column found or asked, the column used said; over the real
// plug-ins on the offscreen platform.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "ZarnTextCodec.h"
#include "gui_test_main.h"
#include "gui_test_support.h"

class TestWindowSheet : public QObject {
    Q_OBJECT

private slots:
    void anOpenedSheetIsSavedBackWithItsResults()
    {
        QTemporaryDir dir;
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        QVERIFY(f.N2->actions().contains(f.V1));
        QVERIFY(!f.V1->isEnabled());  // nothing opened yet

        const QByteArray sheet = QByteArray::fromStdString(zarn::ToCp932(
            "ID,氏名,電話番号\r\n0000012345,\"山田, 太郎\",090-1001-2345\r\n0000012346,\"佐藤\r\n花子\",abc\r\n"));
        f.RichEditDD1Drop({WriteFile(dir, QStringLiteral("顧客.csv"), sheet)});
        QVERIFY(f.V1->isEnabled());

        const QString saved = dir.filePath(QStringLiteral("out.csv"));
        w->dialogAnswer = {saved};
        f.V1->trigger();
        QCOMPARE(w->dialogs.back(), QStringLiteral("SheetSaveDialog"));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray::fromStdString(zarn::ToCp932(
                                     "ID,氏名,電話番号,事業者\r\n0000012345,\"山田, 太郎\",090-1001-2345,ﾄﾞｺﾓ四国\r\n"
                                     "0000012346,\"佐藤\r\n花子\",abc,\r\n")));
        QCOMPARE(w->messages,
                 QStringList{QStringLiteral("「電話番号」(3 列目) を電話番号の列として、結果の列を加えました。")});

        // A list of lines is no spreadsheet: the command goes away with it.
        f.RichEditDD1Drop({WriteFile(dir, QStringLiteral("list.txt"), "09010012345\n")});
        QVERIFY(!f.V1->isEnabled());
    }

    void withoutAColumnOfNumbersTheWindowAsks()
    {
        QTemporaryDir dir;
        auto w = ActiveWindow();
        TForm1& f = *w->form;
        QStringList asked;
        f.AskPhoneColumn = [&](const QStringList& names) -> std::optional<std::size_t> {
            asked = names;
            return 1;
        };
        f.RichEditDD1Drop({WriteFile(dir, QStringLiteral("t.tsv"), "名前\t番号\nx\tabc\n")});
        const QString saved = dir.filePath(QStringLiteral("t2.tsv"));
        w->dialogAnswer = {saved};
        f.V1->trigger();
        QCOMPARE(asked, (QStringList{QStringLiteral("名前"), QStringLiteral("番号")}));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("名前\t番号\t事業者\nx\tabc\t\n"));

        // Cancelled: nothing is saved, no dialog runs.
        f.AskPhoneColumn = [](const QStringList&) { return std::optional<std::size_t>(); };
        const std::size_t dialogs = w->dialogs.size();
        f.V1->trigger();
        QCOMPARE(w->dialogs.size(), dialogs);
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindowSheet>};

#include "test_window_sheet.moc"
