/*
 * Checks the two ways result rows leave the program, as clipboard text and as a saved TSV file,
 * along with the proposed file names and the Japanese messages that explain a failed save. The
 * fixture rows below feed both the clipboard and the save tests, so the same rows are compared
 * once as Unicode text and once as bytes. SaveResultsTsv may stop in a modal question, so a test
 * builds its QuestionAnswerer before the call, and the timer inside it presses a button while the
 * question is open. Tests that write to disk work in a QTemporaryDir of their own, which is
 * removed when the test ends.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <cerrno>

#include "ResultExport.h"
#include "ZarnResultRows.h"
#include "ZarnTextCodec.h"
#include "gui_test_main.h"
#include "ordinary_user.h"

namespace {

// One byte per half-width character, four in all. The rows carry code page 932 bytes, so expected
// file contents can be joined from them directly, while expected clipboard text has to be written
// out in Unicode.
const std::string kDocomo = "\xC4\xDE\xBA\xD3";  // "ﾄﾞｺﾓ"

// The second row has an empty first field, so its line must begin with the tab. The third field
// stays empty here, unlike in the emoji rows below.
const std::vector<zarn::ResultRow> kTwoRows = {{kDocomo, "090-1234-5678", {}}, {"", "abc", {}}};
// A tab between the fields and CR LF after every row, the last one included.
const QByteArray kTwoRowsCp932 = QByteArray::fromStdString(kDocomo + "\t090-1234-5678\r\n\tabc\r\n");

// The rows of a line typed with a character that code page 932 has no form for.
const std::vector<zarn::ResultRow> kEmojiRows = {{kDocomo, "090-1", {}}, {"", "090?", "090\xF0\x9F\x98\x80"}};

// The rows of a line typed with U+2212 MINUS SIGN, whose code page 932 form (0x817C) reads back as
// U+FF0D FULLWIDTH HYPHEN-MINUS.
const std::vector<zarn::ResultRow> kMinusRows =
    zarn::BuildResultRows("03\u2212"
                          "1234",
                          [](std::string_view) { return std::string_view(); });

// A file that cannot be opened gives a marker instead of empty bytes. Otherwise the case that
// expects an empty file would also pass when no file was written.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Answers the encoding question with button once it is shown; records that it was.
class QuestionAnswerer {
public:
    // The timer must already be running when the save is called, because the question then blocks
    // the caller. The connection captures this and ends with FTimer, so it cannot outlive the
    // object.
    explicit QuestionAnswerer(QMessageBox::StandardButton button)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The object name picks out the encoding question, so a different message box is left
            // unanswered and does not count as asked.
            if (box && box->objectName() == QLatin1String(kUtf8QuestionName)) {
                FAsked = true;
                FText = box->text();
                for (QAbstractButton* choice : box->buttons()) {
                    FChoices << choice->text();
                }
                // The click closes the box and lets the blocked save go on, so the text and the
                // button labels are copied before it.
                box->button(button)->click();
            }
        });
        FTimer.start(10);
    }
    bool Asked() const { return FAsked; }
    const QString& Text() const { return FText; }
    const QStringList& Choices() const { return FChoices; }

private:
    QTimer FTimer;
    // Stays false when no question came up, which is how a test proves that a save was silent.
    bool FAsked = false;
    QString FText;
    QStringList FChoices;
};

}  // namespace

class TestResultExport : public QObject {
    Q_OBJECT

private slots:
    void proposedFileName_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        // A one-digit month and day show the zero padding: 2005, 9, 3 becomes 20050903.
        QTest::addRow("3 September 2005") << QDate(2005, 9, 3) << QStringLiteral("20050903.tsv");
        QTest::addRow("last day of a year") << QDate(2026, 12, 31) << QStringLiteral("20261231.tsv");
    }
    void proposedFileName()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(ProposedTsvFileName(date), name);
        // The summary name shares the eight date digits: 20050903.tsv gives 20050903_集計.tsv.
        QCOMPARE(ProposedSummaryFileName(date), name.left(8) + QStringLiteral("_集計.tsv"));
    }

    void clipboardText()
    {
        QCOMPARE(ResultsClipboardText(kTwoRows), QStringLiteral("ﾄﾞｺﾓ\t090-1234-5678\r\n\tabc\r\n"));
        // No rows give an empty string, not a lone line break.
        QCOMPARE(ResultsClipboardText({}), QString());
        // The row's third field, the UTF-8 text as typed, is used in place of the second, so the
        // clipboard shows the emoji where the second field has a question mark.
        QCOMPARE(ResultsClipboardText(kEmojiRows), QStringLiteral("ﾄﾞｺﾓ\t090-1\r\n\t090\U0001F600\r\n"));
        QCOMPARE(ResultsClipboardText(kMinusRows), QStringLiteral("\t03\u2212"
                                                                  "1234\r\n"));
    }

    void savesCodePage932Bytes()
    {
        // In the minus case the byte literal is split after 7C, because a hex escape would
        // otherwise take in the digits 1234 that follow.
        const struct {
            const char* what;
            std::vector<zarn::ResultRow> rows;
            QByteArray bytes;
        } cases[] = {
            {"two rows", kTwoRows, kTwoRowsCp932},
            {"empty list, empty file", {}, {}},
            {"a minus sign in its Windows form, without a question", kMinusRows,
             QByteArray("\t03\x81\x7C"
                        "1234\r\n")},
        };
        for (const auto& c : cases) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("結果.tsv"));
            {
                QFile old(path);  // an existing, longer file is replaced whole
                QVERIFY(old.open(QIODevice::WriteOnly));
                old.write(QByteArray(100, 'x'));
            }
            // Should a question appear against expectation, Cancel answers it, so the case fails
            // instead of hanging.
            QuestionAnswerer answerer(QMessageBox::Cancel);
            QVERIFY2(SaveResultsTsv(path, c.rows, nullptr), c.what);
            QCOMPARE(ReadFile(path), c.bytes);
            QVERIFY2(!answerer.Asked(), c.what);
            // The listing must hold the target alone, so a temporary file left behind by the save
            // would show up here.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("結果.tsv")});
        }
    }

    void failureNamesTheFileAndKeepsNothingHalfWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("無い/20050903.tsv"));
        try {
            SaveResultsTsv(path, kTwoRows, nullptr);
            QFAIL("saving into a missing folder succeeded");
        } catch (const EResultSaveError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("「") + path + QStringLiteral("」")),
                     qPrintable(e.Message()));
            // The two brackets take 2 of the 20 characters, so at least 19 are left for the
            // reason.
            QVERIFY2(e.Message().size() > path.size() + 20, "the reason is missing");
            QCOMPARE(std::string(e.what()), e.Message().toStdString());
        }
        // The failed save must not have created the missing folder either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void failureCauseInJapanese_data()
    {
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QString>("cause");
        QTest::addRow("no such folder") << ENOENT << "保存先のフォルダがありません。";
        QTest::addRow("a file where a folder should be") << ENOTDIR << "保存先のフォルダがありません。";
        QTest::addRow("permission") << EACCES << "書き込む権限がありません。";
        QTest::addRow("disk full") << ENOSPC << "ディスクの空き容量が足りません。";
        QTest::addRow("quota") << EDQUOT << "ディスクの空き容量が足りません。";
        QTest::addRow("read-only file system") << EROFS << "読み取り専用のファイルシステムです。";
        // An error number without a Japanese text of its own falls back to the system's text in
        // parentheses.
        QTest::addRow("anything else: the system's text") << EIO << "(Input/output error)";
    }

    void failureCauseInJapanese()
    {
        QFETCH(int, errnum);
        QFETCH(QString, cause);
        // Every row passes the same system text, so the rows with a known cause also prove that it
        // is left out there.
        QCOMPARE(SaveFailureCause(errnum, QStringLiteral("Input/output error")), cause);
    }

    void targetProblemsAreKnownBeforeWriting()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plain.txt"));
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QCOMPARE(SaveTargetProblem(dir.filePath(QStringLiteral("out.tsv"))), QString());
        QCOMPARE(SaveTargetProblem(file), QString());  // an existing file is replaced
        QCOMPARE(SaveTargetProblem(dir.filePath(QStringLiteral("無い/out.tsv"))),
                 QStringLiteral("保存先のフォルダ「") + dir.filePath(QStringLiteral("無い")) +
                     QStringLiteral("」がありません。"));
        // Here the parent of the target is a plain file, which is reported in the same words as a
        // folder that does not exist.
        QCOMPARE(SaveTargetProblem(file + QStringLiteral("/out.tsv")),
                 QStringLiteral("保存先のフォルダ「") + file + QStringLiteral("」がありません。"));
        // A folder the user may not write to, as an ordinary user (as root, in a child that became one).
        const QString expected =
            QStringLiteral("保存先のフォルダ「") + dir.path() + QStringLiteral("」に書き込む権限がありません。");
        QVERIFY(zarn::test::RunAsOrdinaryUser({dir.path().toStdString()}, [&] {
            // Only the write bit is taken away. Root is not held back by permission bits, hence
            // the ordinary user.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            const QString problem = SaveTargetProblem(dir.filePath(QStringLiteral("out.tsv")));
            // Write permission returns before the lambda ends, so the temporary folder can be
            // emptied and removed.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            if (problem != expected)
                std::fprintf(stderr, "got: %s\n", problem.toUtf8().constData());
            return problem == expected;
        }));
    }

    void offersUtf8WhenCodePage932WouldLoseCharacters()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.tsv"));

        QuestionAnswerer cancel(QMessageBox::Cancel);
        // Cancelling is not an error: the save returns false and throws nothing.
        QVERIFY(!SaveResultsTsv(path, kEmojiRows, nullptr));
        QVERIFY(cancel.Asked());
        QVERIFY(!QFile::exists(path));
    }

    void savesUtf8WhenTheUserAccepts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.tsv"));
        QuestionAnswerer accept(QMessageBox::Yes);
        std::vector<zarn::ResultRow> rows = kEmojiRows;
        // The minus sign has a code page 932 form, so this third row must not raise the count in
        // the question, which stays at one line. In the UTF-8 file it keeps its own character
        // U+2212.
        rows.push_back(kMinusRows[0]);
        QVERIFY(SaveResultsTsv(path, rows, nullptr));
        QVERIFY(accept.Asked());
        // The question says which line and how many; the file starts with the byte-order mark a
        // spreadsheet needs to read it as UTF-8.
        QVERIFY2(accept.Text().startsWith(QStringLiteral("結果の 2 行目「090\U0001F600」に Shift-JIS で表せない文字が"
                                                         "含まれています (全部で 1 行)。\n")),
                 qPrintable(accept.Text()));
        QVERIFY(accept.Text().endsWith(QStringLiteral("UTF-8 で保存しますか?")));
        QCOMPARE(ReadFile(path),
                 QByteArray("\xEF\xBB\xBF") + QStringLiteral("ﾄﾞｺﾓ\t090-1\r\n\t090\U0001F600\r\n\t03\u2212"
                                                             "1234\r\n")
                                                  .toUtf8());
    }

    // The third answer: Shift-JIS all the same, '?' in place of each character it cannot hold, for a next
    // program that reads nothing else.
    void savesShiftJisWithQuestionMarksWhenChosen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.tsv"));
        QuestionAnswerer lossy(QMessageBox::No);
        QVERIFY(SaveResultsTsv(path, kEmojiRows, nullptr));
        QVERIFY(lossy.Asked());
        QStringList choices = lossy.Choices();
        // The order of the buttons in a message box depends on the platform, so the labels are
        // sorted before comparing.
        choices.sort();
        QCOMPARE(choices, (QStringList{QStringLiteral("Shift-JIS で保存 (表せない文字は ?)"),
                                       QStringLiteral("UTF-8 で保存"), QStringLiteral("ｷｬﾝｾﾙ")}));
        // The emoji takes two UTF-16 units but must leave one question mark, not two.
        QCOMPARE(ReadFile(path), QByteArray::fromStdString(kDocomo + "\t090-1\r\n\t090?\r\n"));
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestResultExport>, true};
#include "test_result_export.moc"
