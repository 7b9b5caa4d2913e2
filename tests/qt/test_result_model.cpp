/*
 * Checks the two-column model behind the result list: how rows are decoded for display, how
 * sorting moves them, and what Rows() hands back afterwards. Rows go in through SetRows, are
 * sorted through the same column and direction state the window uses, and are read back as display
 * text. A QAbstractItemModelTester watches the model in each test, so a wrong change signal fails
 * the run even when the texts are right. The last test compares the model with plain row sorting
 * as its reference.
 */
#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QTest>

#include "gui_test_main.h"
#include "ResultModel.h"

namespace {

// Result is in code page 932 and original in UTF-8. An empty original means that the line itself
// is what the list shows.
zarn::ResultRow Row(std::string result, std::string line, std::string original = {})
{
    return zarn::ResultRow{std::move(result), std::move(line), std::move(original)};
}

// Reads through index() and data(), as a view does, so the texts come decoded and in the order
// shown.
QStringList Column(const TResultModel& model, int column)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out << model.index(row, column).data().toString();
    }
    return out;
}

// The model sorted as the window sorts it: the state's column in that column's direction.
void Sort(TResultModel& model, const zarn::SortState& s)
{
    // The column is tested first because ascending must not be indexed with -1. Column -1 goes to
    // the model as it is, and the direction passed with it is Descending.
    model.sort(s.column, s.column >= 0 && s.ascending[s.column] != 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

}  // namespace

class TestResultModel : public QObject {
    Q_OBJECT

private slots:
    void showsTwoDecodedColumns()
    {
        TResultModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The third row was typed with an emoji: its line holds "090?", but the column must show
        // the original.
        model.SetRows({Row("\xC4\xDE\xBA\xD3", "090-1234-5678"), Row("", ""), Row("", "090?", "090\xF0\x9F\x98\x80")});

        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("結果"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("電話番号"));
        QCOMPARE(Column(model, 0), (QStringList{QStringLiteral("ﾄﾞｺﾓ"), QString(), QString()}));
        QCOMPARE(Column(model, 1),
                 (QStringList{QStringLiteral("090-1234-5678"), QString(), QStringLiteral("090\U0001F600")}));
        // The list is read-only twice over: no edit flag for views, and setData refuses a direct
        // call.
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x")));

        model.SetRows({});
        QCOMPARE(model.rowCount(), 0);
    }

    void sortsByTheWindowsStateAndKeepsTheSelectionOnItsRow()
    {
        TResultModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QItemSelectionModel selection(&model);
        model.SetRows({Row("b", "2"), Row("", "3"), Row("A", "1")});
        // Selects the row of "b", which starts at 0 and has to be followed through both sorts.
        selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        zarn::SortState s;
        // A fresh state leaves the rows in input order.
        Sort(model, s);
        QCOMPARE(Column(model, 1), (QStringList{"2", "3", "1"}));

        s.column = 0;
        s.ascending[0] = 1;
        Sort(model, s);
        QCOMPARE(Column(model, 0), (QStringList{"", "A", "b"}));
        // Ascending results are "", "A", "b", so the selected row has moved from 0 to 2.
        QCOMPARE(selection.currentIndex().row(), 2);
        QCOMPARE(selection.selectedRows(), (QModelIndexList{model.index(2, 0)}));

        // ascending[0] is still 1 but has no say now: each column has its own flag.
        s.column = 1;  // its flag is 0: descending
        Sort(model, s);
        QCOMPARE(Column(model, 1), (QStringList{"3", "2", "1"}));
        QCOMPARE(selection.currentIndex().data().toString(), QStringLiteral("b"));
        // Rows() must be in the shown order too, not in the order given to SetRows.
        QCOMPARE(model.Rows().front().line, "3");
    }

    // The model sorts a list of places and puts the rows in order only when Rows() is asked for; what
    // it shows and hands out must be what sorting the rows themselves, one sort after another, gives.
    void showsAndHandsOutWhatSortingTheRowsGives()
    {
        // Full of ties: the results pair up when case is ignored, and each line occurs twice.
        // Equal rows reveal whether the order left by earlier sorts is carried on.
        const std::vector<zarn::ResultRow> input = {Row("b", "2"), Row("", "3"),  Row("A", "1"),
                                                    Row("a", "3"), Row("B", "1"), Row("", "2")};
        // Rows() is asked for after the third and fifth sorts, so several sorts pile up before the
        // rows are really moved, and further sorts start from rows just put in order.
        const struct {
            int column;
            std::uint8_t ascending;
            bool askForRows;
        } sorts[] = {{0, 1, false}, {1, 0, false}, {0, 0, true}, {1, 1, false}, {0, 1, true}, {-1, 0, false}};

        TResultModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetRows(input);
        std::vector<zarn::ResultRow> expected = input;
        for (const auto& sort : sorts) {
            zarn::SortState s;
            s.column = sort.column;
            if (sort.column >= 0) {
                s.ascending[sort.column] = sort.ascending;
            }
            // expected is sorted on from its last state, not from input, just as the model is.
            zarn::SortRows(expected, s);
            Sort(model, s);
            QStringList shown;
            for (const zarn::ResultRow& row : expected) {
                shown << QString::fromStdString(row.result + "/" + row.line);
            }
            QStringList fromModel;
            for (int r = 0; r < model.rowCount(); ++r) {
                fromModel << model.index(r, 0).data().toString() + "/" + model.index(r, 1).data().toString();
            }
            QCOMPARE(fromModel, shown);
            if (sort.askForRows) {
                QStringList handedOut;
                for (const zarn::ResultRow& row : model.Rows()) {
                    handedOut << QString::fromStdString(row.result + "/" + row.line);
                }
                // The rows handed out must match the display, and fetching them must not disturb
                // the sorts that follow.
                QCOMPARE(handedOut, shown);
            }
        }
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestResultModel>, true};
#include "test_result_model.moc"
