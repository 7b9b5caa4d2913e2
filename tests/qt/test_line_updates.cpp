// The result list follows the editor line by line: after every edit of a random sequence (typing,
// line breaks, pastes over selections, deletions, undo and redo) its rows and their counts equal those
// a full rebuild of the same text gives, unsorted and sorted by either column in either direction.
#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTest>

#include "gui_test_main.h"
#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "gui_test_support.h"

class TestLineUpdates : public QObject {
    Q_OBJECT

private slots:
    void incrementalEqualsFullRebuild_data()
    {
        QTest::addColumn<QList<int>>("clicks");  // header clicks before the edits
        QTest::addRow("input order") << QList<int>{};
        QTest::addRow("carrier ascending") << QList<int>{0};
        QTest::addRow("carrier descending") << QList<int>{0, 0};
        QTest::addRow("number ascending") << QList<int>{1};
        QTest::addRow("number descending, after the carrier") << QList<int>{0, 1, 1};
    }

    void incrementalEqualsFullRebuild()
    {
        QFETCH(QList<int>, clicks);
        auto live = MakeWindow();
        auto reference = MakeWindow();
        live->form->LoadDictionaries();
        reference->form->LoadDictionaries();
        TRichEditDD& editor = *live->form->Editor();
        // Enough lines that a change of a few of them moves rows one by one instead of sorting all.
        editor.setPlainText(QStringLiteral("090-1204-5678\n\nabc\n080-6950-7890\n070-5113-4567\n").repeated(12));
        // Each window keeps its own sort state: the reference is sorted the same way.
        for (int column : clicks) {
            live->form->ListView1ColumnClick(column);
            reference->form->ListView1ColumnClick(column);
        }
        // Every removal, insertion and change the edits below signal keeps the model sound.
        QAbstractItemModelTester tester(live->form->ResultModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        static const QString pieces[] = {QStringLiteral("\n"),
                                         QStringLiteral("090-1204-5678"),
                                         QStringLiteral("080-6950-7890"),
                                         QStringLiteral("070-5113-4567"),
                                         QStringLiteral("a"),
                                         QStringLiteral("0"),
                                         QStringLiteral("\n\n"),
                                         QStringLiteral("03\n090-1\nx"),
                                         QString()};
        QRandomGenerator random(20261215);
        for (int step = 0; step < 300; ++step) {
            const int size = editor.Store().Size();
            const int a = static_cast<int>(random.bounded(size + 1));
            const int b = random.bounded(3) == 0 ? static_cast<int>(random.bounded(size + 1)) : a;
            switch (random.bounded(6)) {
                case 0: editor.undo(); break;
                case 1: editor.redo(); break;
                case 2:
                    editor.setSelection(a, a);
                    QTest::keyClick(&editor, random.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete);
                    break;
                default:
                    editor.setSelection(a, b);
                    editor.insertPlainText(pieces[random.bounded(static_cast<int>(std::size(pieces)))]);
                    break;
            }
            reference->form->Editor()->setPlainText(editor.toPlainText());
            const TResultModel& got = *live->form->ResultModel();
            const TResultModel& want = *reference->form->ResultModel();
            QCOMPARE(Column(got, 1), Column(want, 1));
            QCOMPARE(Column(got, 0), Column(want, 0));
            // The status bar's counts follow the same way.
            const zarn::ResultTally& liveTally = live->form->Tally();
            const zarn::ResultTally& wantTally = reference->form->Tally();
            QCOMPARE(liveTally.rows, wantTally.rows);
            QCOMPARE(liveTally.resolved, wantTally.resolved);
            QCOMPARE(liveTally.unidentified, wantTally.unidentified);
            QCOMPARE(liveTally.empty, wantTally.empty);
        }
        QVERIFY(live->form->ResultModel()->rowCount() > 0);
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestLineUpdates>};

#include "test_line_updates.moc"
