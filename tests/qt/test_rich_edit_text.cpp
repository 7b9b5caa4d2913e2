// The input editor's text rules without a widget: where the cursor stops (clusters, code points, words,
// lines), which characters end a line, and how long a text the store takes. Each table row is a text with
// '|' where the move starts and the position it must reach.
#include <QTest>

#include "gui_test_main.h"
#include "ZarnTextBoundaries.h"
#include "ZarnTextStore.h"

namespace at = zarn::boundaries;

namespace {

// The store holding marked without its '|', and the position of the '|'.
int Load(TZarnTextStore& store, QString marked)
{
    // The position is read before remove() changes marked in place. Each text needs a '|':
    // "ab|\ncd" gives 2 and stores "ab\ncd". Keep CR LF out of the part before the mark, because
    // the store turns it into one '\n' and the returned position would then be one too high.
    const int pos = static_cast<int>(marked.indexOf(u'|'));
    store.SetText(marked.remove(pos, 1));
    return pos;
}

// This text and the next are two UTF-16 units long, and the positions in the tables count such
// units. A move over either one changes the position by 2; the code-point move, which takes the
// accent alone, changes it by 1.
const QString kAccent = QStringLiteral("e\u0301");    // e and a combining acute accent: one cluster
const QString kSmile = QStringLiteral("\U0001F600");  // a surrogate pair

}  // namespace

// Qt Test finds the tests because they are private slots, and calls a function's _data partner
// first when there is one. QFETCH looks a column up by name, so its name and type must be the same
// in both functions.
class TestRichEditText : public QObject {
    Q_OBJECT

private slots:
    void moves_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<int>("expected");

        QTest::addRow("next cluster: a letter") << "NextGrapheme"
                                                << "|ab" << 1;
        QTest::addRow("next cluster: a letter and its mark") << "NextGrapheme"
                                                             << "|" + kAccent + "x" << 2;
        QTest::addRow("next cluster: a surrogate pair") << "NextGrapheme"
                                                        << "|" + kSmile + "x" << 2;
        // The break counts as one step like a letter: from 2, the end of "ab", to 3, the start of
        // "cd".
        QTest::addRow("next cluster: over the line break") << "NextGrapheme"
                                                           << "ab|\ncd" << 3;
        QTest::addRow("next cluster: at the end") << "NextGrapheme"
                                                  << "ab|" << 2;
        // U+2029 ends a paragraph in Unicode, but the store does not break lines there, so the
        // move passes it as one unit, from 1 to 2.
        QTest::addRow("next cluster: U+2029 is a character") << "NextGrapheme"
                                                             << "a|\u2029b" << 2;
        QTest::addRow("previous cluster: a letter and its mark") << "PreviousGrapheme" << kAccent + "|x" << 0;
        QTest::addRow("previous cluster: over the line break") << "PreviousGrapheme"
                                                               << "ab\n|cd" << 2;
        QTest::addRow("previous cluster: at the start") << "PreviousGrapheme"
                                                        << "|ab" << 0;
        // The same text as in the cluster row above, from the same position 2: the cluster move
        // goes back to 0, this one stops at 1, between the letter and its accent.
        QTest::addRow("previous code point: the mark alone") << "PreviousCodePoint" << kAccent + "|" << 1;
        QTest::addRow("previous code point: a surrogate pair") << "PreviousCodePoint" << kSmile + "|" << 0;
        // The low surrogate has no high half before it, so the step back is one unit, from 2 to 1.
        // Taking two units for any low surrogate would swallow the 'a' and give 0.
        QTest::addRow("previous code point: a lone low surrogate")
            << "PreviousCodePoint" << QStringLiteral("a") + QChar(0xDC00) + "|" << 1;
        QTest::addRow("next word: the next number") << "NextWordStart"
                                                    << "|090 1234 abc" << 4;
        QTest::addRow("next word: from inside a word") << "NextWordStart"
                                                       << "09|0 1234" << 4;
        // From 3 the move runs to the end of "cd" at 5 and stays before the break. Crossing the
        // break takes a further move, as the next row shows.
        QTest::addRow("next word: the line end stops it") << "NextWordStart"
                                                          << "ab |cd\nx" << 5;
        QTest::addRow("next word: over the line break") << "NextWordStart"
                                                        << "ab|\ncd" << 3;
        // The hyphen is no stop of its own: the move goes from 0 past "090-" to the 1 at 4, not to
        // 3.
        QTest::addRow("next word: over a hyphen") << "NextWordStart"
                                                  << "|090-1234" << 4;
        QTest::addRow("previous word: from the end") << "PreviousWordStart"
                                                     << "090 1234 abc|" << 9;
        QTest::addRow("previous word: from inside a word") << "PreviousWordStart"
                                                           << "090 12|34" << 4;
        QTest::addRow("previous word: over the line break") << "PreviousWordStart"
                                                            << "ab\n|cd" << 2;
        QTest::addRow("previous word: the line start stops it") << "PreviousWordStart"
                                                                << "ab\n  c|d" << 5;
        // There are just blanks between the position and the line start, so the move ends at 3,
        // the first unit of the line, and does not go over the break to 2.
        QTest::addRow("previous word: to the line start") << "PreviousWordStart"
                                                          << "ab\n  |cd" << 3;
    }

    void moves()
    {
        QFETCH(QString, move);
        QFETCH(QString, marked);
        QFETCH(int, expected);
        TZarnTextStore store;
        const int pos = Load(store, marked);
        // No row expects -1, so a row whose move is not in the chain below fails instead of
        // passing by chance.
        int reached = -1;
        if (move == QLatin1String("NextGrapheme")) {
            reached = at::NextGrapheme(store, pos);
        } else if (move == QLatin1String("PreviousGrapheme")) {
            reached = at::PreviousGrapheme(store, pos);
        } else if (move == QLatin1String("PreviousCodePoint")) {
            // This move takes the bare text, unlike the others, which take the store.
            reached = at::PreviousCodePoint(store.Text(), pos);
        } else if (move == QLatin1String("NextWordStart")) {
            reached = at::NextWordStart(store, pos);
        } else if (move == QLatin1String("PreviousWordStart")) {
            reached = at::PreviousWordStart(store, pos);
        }
        QCOMPARE(reached, expected);
    }

    void spans_data()
    {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<int>("wordFrom");
        QTest::addColumn<int>("wordTo");
        QTest::addColumn<int>("lineFrom");
        QTest::addColumn<int>("lineTo");

        // Spans are half-open, and the line's span takes in its break: the word "1234" is [4, 8),
        // the break stands at 8, so the line is [0, 9). The next row has no break, and its line
        // ends at 8 with the text.
        QTest::addRow("inside a word") << "090 12|34\nx" << 4 << 8 << 0 << 9;
        QTest::addRow("at a word's start") << "090 |1234" << 4 << 8 << 0 << 8;
        QTest::addRow("at the line end: the word before") << "ab\ncd|" << 3 << 5 << 3 << 5;
        // Position 3 is an empty line between two breaks. The word is the empty span [3, 3), while
        // the line still holds its own break and is [3, 4).
        QTest::addRow("an empty line") << "ab\n|\ncd" << 3 << 3 << 3 << 4;
        QTest::addRow("full-width digits are one word") << "|０９０ 1" << 0 << 3 << 0 << 5;
    }

    void spans()
    {
        QFETCH(QString, marked);
        QFETCH(int, wordFrom);
        QFETCH(int, wordTo);
        QFETCH(int, lineFrom);
        QFETCH(int, lineTo);
        TZarnTextStore store;
        const int pos = Load(store, marked);
        // The brackets around the span are needed: the preprocessor does not see braces as
        // grouping and would split the macro's arguments at the comma.
        QCOMPARE(at::WordAt(store, pos), (at::Span{wordFrom, wordTo}));
        QCOMPARE(at::LineWithBreak(store, pos), (at::Span{lineFrom, lineTo}));
    }

    void movesFarIntoAHugeLine()
    {
        // Clusters and words are looked for in a window around the position; deep in a long line, and with
        // a surrogate pair right at the window's edge, the moves land where they would in a short line.
        const QString head = QStringLiteral("x").repeated(100000);
        // Counted from pair, the two surrogate pairs stand at 0 and 2, a blank at 4, "090" at 5 to
        // 8, another blank at 8, and the second run of x begins at 9.
        TZarnTextStore store;
        store.SetText(head + kSmile + kSmile + QStringLiteral(" 090 ") + head);
        const int pair = static_cast<int>(head.size());
        QCOMPARE(at::NextGrapheme(store, pair), pair + 2);
        QCOMPARE(at::PreviousGrapheme(store, pair + 4), pair + 2);
        // The window would start at the second pair's low half: it starts at its high half instead.
        QCOMPARE(at::PreviousGrapheme(store, pair + 3 + at::kWindow), pair + 2 + at::kWindow);
        // The position lies in the second run of x, a single word with nothing after it, so the
        // move has to go on to the end of the text and not stop where a window ends.
        QCOMPARE(at::NextWordStart(store, pair + 3 + at::kWindow), store.Size());
        QCOMPARE(at::NextWordStart(store, pair + 4), pair + 5);
        QCOMPARE(at::PreviousWordStart(store, pair + 8), pair + 5);
        QCOMPARE(at::WordAt(store, pair + 6), (at::Span{pair + 5, pair + 8}));
    }

    void oneLineRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");

        QTest::addRow("LF") << "a\nb"
                            << "a\nb";
        QTest::addRow("CR LF") << "a\r\nb"
                               << "a\nb";
        QTest::addRow("a lone CR") << "a\rb"
                                   << "a\nb";
        // The first CR is followed by another CR and so is a break by itself; the second joins the
        // LF. That makes two breaks and three lines.
        QTest::addRow("CR CR LF: a line and a blank line") << "a\r\r\nb"
                                                           << "a\n\nb";
        // CR and LF join in that order alone. Here each is a break, which leaves a blank line
        // between a and b.
        QTest::addRow("LF CR: two breaks") << "a\n\rb"
                                           << "a\n\nb";
        QTest::addRow("U+2029 is a character") << "a\u2029b"
                                               << "a\u2029b";
        QTest::addRow("U+2028 is a character") << "a\u2028b"
                                               << "a\u2028b";
        QTest::addRow("NEL, VT and FF are characters") << "a\u0085b\vc\fd"
                                                       << "a\u0085b\vc\fd";
    }

    void oneLineRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        TZarnTextStore store;
        store.SetText(text);
        QCOMPARE(store.Text(), stored);
        // The count is one more than the number of breaks, so "a\n\nb" has three lines and a text
        // with U+2029 in it has one.
        QCOMPARE(store.LineCount(), static_cast<int>(stored.count(u'\n')) + 1);
    }

    void sizeLimit_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("removed");
        QTest::addColumn<qsizetype>("inserted");
        QTest::addColumn<bool>("fits");
        constexpr qsizetype kLimit = TZarnTextStore::kDefaultLimit;

        QTest::addRow("an empty text") << qsizetype(0) << qsizetype(0) << qsizetype(0) << true;
        QTest::addRow("up to the limit") << kLimit - 10 << qsizetype(0) << qsizetype(10) << true;
        QTest::addRow("one past the limit") << kLimit - 10 << qsizetype(0) << qsizetype(11) << false;
        QTest::addRow("a whole text at the limit") << qsizetype(5) << qsizetype(5) << kLimit << true;
        QTest::addRow("a whole text one past it") << qsizetype(5) << qsizetype(5) << kLimit + 1 << false;
        // In a signed 32-bit number 2^31 turns negative and would look small enough. The sizes are
        // qsizetype so that the check sees the real value.
        QTest::addRow("2^31 units, the size that gave wrong rows")
            << qsizetype(0) << qsizetype(0) << (qsizetype(1) << 31) << false;
        QTest::addRow("a replacement that makes room") << kLimit << qsizetype(100) << qsizetype(100) << true;
        // Cut to 32 bits, 2^62 would be 0 and seem to fit.
        QTest::addRow("an insertion far beyond every size") << kLimit << qsizetype(0) << (qsizetype(1) << 62) << false;
    }

    void sizeLimit()
    {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, removed);
        QFETCH(qsizetype, inserted);
        QFETCH(bool, fits);
        // Fits() works on the three sizes alone, so rows of gigabytes need no such text in memory.
        // A change fits when size - removed + inserted does not exceed the limit: 5 - 5 + kLimit
        // does, one more does not.
        QCOMPARE(TZarnTextStore::Fits(size, removed, inserted, TZarnTextStore::kDefaultLimit), fits);
    }

    void aTextPastTheLimitIsRefusedWhole()
    {
        TZarnTextStore store;
        // "090\n1234" is exactly 8 units, so the text stored next fills the limit and one more
        // unit is too many.
        store.SetLimit(8);
        store.SetText(QStringLiteral("090\n1234"));
        // Replacing, inserting or setting a text one unit too long changes nothing; the message names the
        // limit and the command-line tool.
        const auto refusal = [](auto change) {
            // A change that goes through returns an empty message, which fails the check for " 8 "
            // below. An exception of another type is not caught here and fails the test.
            try {
                change();
            } catch (const ETextTooLong& e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        };
        // All three changes run while the list is built, before the first check. Each would give 9
        // units: 8 - 0 + 1, 8 - 8 + 9, and 9 for the whole text.
        for (const QString& message : {refusal([&] { store.Replace(3, 0, QStringView(u"x")); }),
                                       refusal([&] { store.Replace(0, 8, QStringLiteral("012345678")); }),
                                       refusal([&] { store.SetText(QStringLiteral("012345678")); })}) {
            QVERIFY2(message.contains(QLatin1String(" 8 ")) && message.contains(QLatin1String("zarn_tel_cli")),
                     qPrintable(message));
            QCOMPARE(store.Text(), QStringLiteral("090\n1234"));
            QCOMPARE(store.LineCount(), 2);
        }
        // CR LF counts as the one '\n' it becomes.
        store.SetText(QStringLiteral("0901\r\n234"));
        // The text has 9 units as given and 4 + 1 + 3 = 8 once CR LF is one '\n', so it must be
        // measured after the breaks are converted.
        QCOMPARE(store.Size(), 8);
        // A full store still takes a change that does not make it longer: 8 - 1 + 1 = 8.
        store.Replace(0, 1, QStringView(u"x"));
        QCOMPARE(store.Text(), QStringLiteral("x901\n234"));
    }
};

// The include below brings in the code that moc generates for the class; a Q_OBJECT class defined
// in a .cpp file needs it there.
const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestRichEditText>, true};

#include "test_rich_edit_text.moc"
