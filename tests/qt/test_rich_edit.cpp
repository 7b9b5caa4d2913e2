// The input editor on its own, on the offscreen platform: keys, mouse, drops, undo, input methods and
// the accessible text, each as the text, cursor and selection they leave behind; and the lines each
// change reports.
//
// States are written as text with '|' for the cursor and '^' for the anchor of a selection.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "RichEditDD.h"
#include "ZarnWindowTexts.h"
#include "gui_test_main.h"

#include <signal.h>

namespace {

// Both positions count UTF-16 units from the start of the text. Equal values mean that nothing is
// selected.
struct State {
    QString text;
    int cursor = 0;
    int anchor = 0;
};

// Turns marked text into a State. The text needs one '|', since without it the cursor becomes -1,
// and neither mark can be part of the text itself. For example "a^bc|d" has its marks at 1 and 4
// and gives the text "abcd" with anchor 1 and cursor 3.
State Parse(QString marked)
{
    const int anchorMark = static_cast<int>(marked.indexOf(u'^'));
    const int cursorMark = static_cast<int>(marked.indexOf(u'|'));
    State s;
    // A mark that stands earlier in the string shifts the later one by one, so the later position
    // is reduced by 1.
    s.cursor = cursorMark - (anchorMark >= 0 && anchorMark < cursorMark ? 1 : 0);
    s.anchor = anchorMark < 0 ? s.cursor : anchorMark - (cursorMark < anchorMark ? 1 : 0);
    s.text = marked.remove(u'^').remove(u'|');
    return s;
}

// The reverse of Parse: it writes the editor's text with the marks put back, so that a whole state
// is compared as one string.
QString Show(const TRichEditDD& e)
{
    QString out = e.toPlainText();
    const int cursor = e.cursorPosition();
    const int anchor = e.anchorPosition();
    if (anchor != cursor) {
        // The later mark goes in first, because inserting the earlier one would shift the later
        // position. With cursor 1 and anchor 3, "abcd" becomes "abc^d" and then "a|bc^d".
        out.insert(std::max(anchor, cursor), anchor > cursor ? u'^' : u'|');
        out.insert(std::min(anchor, cursor), anchor > cursor ? u'|' : u'^');
    } else {
        out.insert(cursor, u'|');
    }
    return out;
}

// Puts the editor into a marked state. The text is set first, since the positions refer to the new
// text. The anchor is passed before the cursor, which keeps the direction of the selection.
void Load(TRichEditDD& e, const QString& marked)
{
    const State s = Parse(marked);
    e.setPlainText(s.text);
    e.setSelection(s.anchor, s.cursor);
}

// Keys as a list: "t:text" types text, anything else is a key sequence such as "Ctrl+Shift+Left".
void Press(QWidget* w, const QStringList& keys)
{
    for (const QString& key : keys) {
        if (key.startsWith(QLatin1String("t:"))) {
            // As a keyboard delivers text: one key event per character, any character.
            for (const QChar c : key.mid(2)) {
                QKeyEvent press(QEvent::KeyPress, c.isLetterOrNumber() ? Qt::Key_A : Qt::Key_Space, Qt::NoModifier,
                                QString(c));
                QApplication::sendEvent(w, &press);
            }
            continue;
        }
        // Key names are those QKeySequence reads, such as "Del", "Ins" or "Return".
        const QKeySequence sequence = QKeySequence::fromString(key);
        QTest::keySequence(w, sequence);
    }
}

// A point just right of the boundary before the character at pos, in viewport coordinates.
QPoint PointAt(TRichEditDD& e, int pos)
{
    // cursorRect tells the place of the cursor only, so the cursor is moved to pos for a moment
    // and the old selection is then put back, anchor first. Mouse tests rely on this: a
    // Shift+click or a drag still finds the anchor it had before the point was computed.
    const int anchor = e.anchorPosition();
    const int cursor = e.cursorPosition();
    e.setSelection(pos, pos);
    const QRect at = e.cursorRect();
    e.setSelection(anchor, cursor);
    // One pixel to the right keeps the point on the near side of the character, so a click there
    // lands on pos. The vertical centre keeps it inside the line.
    return QPoint(at.x() + 1, at.center().y());
}

// Gives count numbered lines of 13 characters, break included: number 500000 is "090-00500000".
// The text ends with a break, so an editor that holds it has count + 1 lines, the last one empty.
QString Lines(int count)
{
    QString text;
    text.reserve(count * 14);
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("090-%1\n").arg(i, 8, 10, QLatin1Char('0'));
    }
    return text;
}

}  // namespace

// Each test function, and each row of a data-driven one, gets a new editor that is shown and
// focused. The tests send it events and then read back its text, cursor, selection or signals.
class TestRichEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<TRichEditDD> FEditor;

private slots:
    void init()
    {
        FEditor = std::make_unique<TRichEditDD>(nullptr);
        // A fixed size keeps the number of visible lines within the range that the page key test
        // accepts.
        FEditor->resize(300, 200);
        FEditor->show();
        // The window has to be on screen before it is activated and given the focus, since keys
        // and cursor geometry are tested on it.
        QVERIFY(QTest::qWaitForWindowExposed(FEditor.get()));
        FEditor->activateWindow();
        FEditor->setFocus();
    }

    // Dropping the editor also drops its undo history, its text limit and hooks such as OnRefused.
    // The clipboard belongs to the application and is not reset here, so tests that fill it with
    // large or odd text clear it themselves.
    void cleanup() { FEditor.reset(); }

    // Each row is a marked state, the keys pressed in it and the marked state they must leave.
    // keys() runs every row through Load, Press and Show.
    void keys_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("after");
        // Two UTF-16 units shown as one character, an e with a combining accent. The smile below
        // is a single code point stored as two units. The cursor must never stop between the two
        // units of either.
        const QString accent = QStringLiteral("e\u0301");
        const QString smile = QStringLiteral("\U0001F600");

        QTest::addRow("typing") << "|" << QStringList{"t:090-1234"} << "090-1234|";
        QTest::addRow("Return splits the line") << "ab|cd" << QStringList{"Return"} << "ab\n|cd";
        QTest::addRow("Enter splits the line") << "ab|cd" << QStringList{"Enter"} << "ab\n|cd";
        QTest::addRow("Backspace") << "ab|" << QStringList{"Backspace"} << "a|";
        QTest::addRow("Backspace joins lines") << "ab\n|cd" << QStringList{"Backspace"} << "ab|cd";
        QTest::addRow("Backspace at the start") << "|ab" << QStringList{"Backspace"} << "|ab";
        QTest::addRow("Delete") << "a|bc" << QStringList{"Del"} << "a|c";
        QTest::addRow("Delete joins lines") << "ab|\ncd" << QStringList{"Del"} << "ab|cd";
        QTest::addRow("Right over a cluster") << "|" + accent + "x" << QStringList{"Right"} << accent + "|x";
        QTest::addRow("Left over a cluster") << accent + "|x" << QStringList{"Left"} << "|" + accent + "x";
        QTest::addRow("Delete takes the cluster") << "|" + accent + "x" << QStringList{"Del"} << "|x";
        // Backspace removes the accent and keeps the letter, while Delete in the row above removes
        // both.
        QTest::addRow("Backspace takes the last mark") << accent + "|" << QStringList{"Backspace"} << "e|";
        QTest::addRow("Right over a surrogate pair") << "|" + smile + "x" << QStringList{"Right"} << smile + "|x";
        QTest::addRow("Backspace takes a surrogate pair") << smile + "|x" << QStringList{"Backspace"} << "|x";
        QTest::addRow("Right goes over the line break") << "ab|\ncd" << QStringList{"Right"} << "ab\n|cd";
        QTest::addRow("Left goes over the line break") << "ab\n|cd" << QStringList{"Left"} << "ab|\ncd";
        QTest::addRow("Ctrl+Right") << "|090 1234 abc" << QStringList{"Ctrl+Right"} << "090 |1234 abc";
        QTest::addRow("Ctrl+Right twice")
            << "|090 1234 abc" << QStringList{"Ctrl+Right", "Ctrl+Right"} << "090 1234 |abc";
        // A word move stops at the end of its line and does not run on into the next one.
        QTest::addRow("Ctrl+Right to the line end") << "ab |cd\nx" << QStringList{"Ctrl+Right"} << "ab cd|\nx";
        QTest::addRow("Ctrl+Left") << "090 1234 abc|" << QStringList{"Ctrl+Left"} << "090 1234 |abc";
        QTest::addRow("Ctrl+Left from inside a word") << "090 12|34" << QStringList{"Ctrl+Left"} << "090 |1234";
        // From the start of a line the move goes just over the break, not on to the word before
        // it.
        QTest::addRow("Ctrl+Left to the line above") << "ab\n|cd" << QStringList{"Ctrl+Left"} << "ab|\ncd";
        QTest::addRow("Home") << "ab\ncd|e" << QStringList{"Home"} << "ab\n|cde";
        QTest::addRow("End") << "a|b\ncde" << QStringList{"End"} << "ab|\ncde";
        QTest::addRow("Ctrl+Home") << "ab\ncd|e" << QStringList{"Ctrl+Home"} << "|ab\ncde";
        QTest::addRow("Ctrl+End") << "a|b\ncde" << QStringList{"Ctrl+End"} << "ab\ncde|";
        QTest::addRow("Down keeps the column") << "ab|cd\nabcd" << QStringList{"Down"} << "abcd\nab|cd";
        QTest::addRow("Up keeps the column") << "abcd\nab|cd" << QStringList{"Up"} << "ab|cd\nabcd";
        // The column wanted is remembered across the short line: column 3, then 1 because "a" has
        // no more, then 3 again.
        QTest::addRow("Down over a short line") << "abc|d\na\nabcd" << QStringList{"Down", "Down"} << "abcd\na\nabc|d";
        // With no line above, Up goes to the start of the text, and Down in the next row goes to
        // its end.
        QTest::addRow("Up on the first line") << "ab|c" << QStringList{"Up"} << "|abc";
        QTest::addRow("Down on the last line") << "a|bc" << QStringList{"Down"} << "abc|";
        QTest::addRow("Shift+Right") << "|abc" << QStringList{"Shift+Right", "Shift+Right"} << "^ab|c";
        // The marks show the direction: the anchor stays at 3 while the cursor moves left to 2.
        QTest::addRow("Shift+Left") << "abc|" << QStringList{"Shift+Left"} << "ab|c^";
        QTest::addRow("Shift+End") << "a|bc\nd" << QStringList{"Shift+End"} << "a^bc|\nd";
        QTest::addRow("Shift+Home") << "ab|c" << QStringList{"Shift+Home"} << "|ab^c";
        QTest::addRow("Shift+Down") << "a|b\ncd" << QStringList{"Shift+Down"} << "a^b\nc|d";
        QTest::addRow("Ctrl+Shift+Right") << "|090 1234" << QStringList{"Ctrl+Shift+Right"} << "^090 |1234";
        QTest::addRow("Ctrl+Shift+End") << "a|b\ncd" << QStringList{"Ctrl+Shift+End"} << "a^b\ncd|";
        QTest::addRow("Ctrl+Shift+Home") << "ab\nc|d" << QStringList{"Ctrl+Shift+Home"} << "|ab\nc^d";
        QTest::addRow("Ctrl+A") << "a|b\ncd" << QStringList{"Ctrl+A"} << "^ab\ncd|";
        QTest::addRow("typing replaces the selection") << "^ab|c" << QStringList{"t:x"} << "x|c";
        QTest::addRow("Return replaces the selection") << "a^b|c" << QStringList{"Return"} << "a\n|c";
        QTest::addRow("Backspace removes the selection") << "a^bc|d" << QStringList{"Backspace"} << "a|d";
        QTest::addRow("Delete removes the selection") << "a|bc^d" << QStringList{"Del"} << "a|d";
        // With a selection the arrow takes no step of its own. The cursor goes from 3 to the
        // selection's start at 1, not to 2.
        QTest::addRow("Left lands on the selection's start") << "a^bc|d" << QStringList{"Left"} << "a|bcd";
        QTest::addRow("Right lands on the selection's end") << "a|bc^d" << QStringList{"Right"} << "abc|d";
        QTest::addRow("Ctrl+Backspace") << "090 1234|" << QStringList{"Ctrl+Backspace"} << "090 |";
        QTest::addRow("Ctrl+Delete") << "|090 1234" << QStringList{"Ctrl+Del"} << "|1234";
        QTest::addRow("Tab types a tab character") << "a|" << QStringList{"Tab"} << "a\t|";
        // Ins must be without effect, so the x is inserted before the b and does not replace it.
        QTest::addRow("Insert does not turn on overwrite") << "a|bc" << QStringList{"Ins", "t:x"} << "ax|bc";
        QTest::addRow("full-width text") << "|" << QStringList{"t:０９０"} << "０９０|";
        QTest::addRow("cut and paste") << "^ab|c" << QStringList{"Ctrl+X", "End", "Ctrl+V"} << "cab|";
        QTest::addRow("copy and paste") << "^ab|c" << QStringList{"Ctrl+C", "End", "Ctrl+V"} << "abcab|";
        // Typing is split into undo steps at the word: "090 " with its space is one step and
        // "1234" the next. One undo therefore leaves "090 ", and the two undos of the next row
        // leave nothing.
        QTest::addRow("undo a typed word") << "|" << QStringList{"t:090 1234", "Ctrl+Z"} << "090 |";
        QTest::addRow("undo two words") << "|" << QStringList{"t:090 1234", "Ctrl+Z", "Ctrl+Z"} << "|";
        QTest::addRow("redo") << "|" << QStringList{"t:090 1234", "Ctrl+Z", "Ctrl+Shift+Z"} << "090 1234|";
        QTest::addRow("Return ends a word") << "|" << QStringList{"t:090", "Return", "t:080", "Ctrl+Z"} << "090\n|";
        // Without the move, both runs of typing could be undone together. Here undo takes back the
        // 8 alone and the cursor returns to where it was typed.
        QTest::addRow("a move ends a word") << "|" << QStringList{"t:090", "Left", "t:8", "Ctrl+Z"} << "09|0";
        QTest::addRow("backspaces undo as one")
            << "0901|" << QStringList{"Backspace", "Backspace", "Ctrl+Z"} << "0901|";
        // Undo restores the selection that the typing replaced, with its direction, as well as the
        // text.
        QTest::addRow("undo brings the selection back") << "^ab|c" << QStringList{"t:x", "Ctrl+Z"} << "^ab|c";
        // Typing y gives "xy" and the paste makes it "xyxy". One undo takes back the whole paste
        // and leaves the typed y, which belongs to an earlier step.
        QTest::addRow("paste is one step")
            << "x|" << QStringList{"t:y", "Ctrl+A", "Ctrl+C", "End", "Ctrl+V", "Ctrl+Z"} << "xy|";
    }

    void keys()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, keys);
        QFETCH(QString, after);
        // The Up and Down rows count in characters, so they need a fixed-width font, in which a
        // given column lies at the same x in every line.
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(12);
        FEditor->setFont(font);
        Load(*FEditor, before);
        Press(FEditor.get(), keys);
        QCOMPARE(Show(*FEditor), after);
    }

    void tabLeavesTheEditor()
    {
        QWidget window;
        // The window is the parent of both editors and deletes them when it goes out of scope.
        auto* editor = new TRichEditDD(&window);
        auto* other = new TRichEditDD(&window);
        other->move(0, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // A widget has the focus only while its window is active, so without this wait the check
        // below could fail for no fault of the Tab key.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // By default Tab types a tab character, as a row of keys_data shows. With this setting it
        // moves the focus to the next widget.
        editor->setTabChangesFocus(true);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Tab);
        QVERIFY(other->hasFocus());
        // The Tab that moved the focus must not have been typed as well.
        QCOMPARE(editor->toPlainText(), QString());
    }

    void pageKeysMoveByTheVisibleLines()
    {
        // 200 lines are more than two pages, so neither PageDown below reaches the end of the
        // text.
        Load(*FEditor, "|" + Lines(200));
        QTest::keyClick(FEditor.get(), Qt::Key_PageDown);
        const int line = FEditor->Store().LineOf(FEditor->cursorPosition());
        // The exact page depends on the font, so a range is enough: more than a few single steps,
        // less than a jump to the end.
        QVERIFY2(line > 3 && line < 30, qPrintable(QString::number(line)));
        QVERIFY(FEditor->viewport()->rect().contains(FEditor->cursorRect()));
        QTest::keyClick(FEditor.get(), Qt::Key_PageDown, Qt::ShiftModifier);
        // The column stays 0, so the first PageDown left the cursor at the start of this line.
        // Shift keeps the anchor there while the cursor goes on.
        QCOMPARE(FEditor->anchorPosition(), FEditor->Store().LineStart(line));
        QTest::keyClick(FEditor.get(), Qt::Key_PageUp);
        QTest::keyClick(FEditor.get(), Qt::Key_PageUp);
        // Two pages up undo two pages down, and the cursor is back at the very start.
        QCOMPARE(FEditor->cursorPosition(), 0);
    }

    // Each row is one edit and the report it must give. Lines added minus lines removed is the
    // change in the line count: Return gives {1, 1, 2}, one line more, and joining two lines gives
    // {1, 2, 1}, one line fewer.
    void linesChangedNamesTheTouchedLines_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("change");  // first line, lines removed, lines added

        QTest::addRow("a character") << "a\nb|\nc" << QStringList{"t:x"} << QList<int>{1, 1, 1};
        QTest::addRow("a line break") << "a\nb|\nc" << QStringList{"Return"} << QList<int>{1, 1, 2};
        QTest::addRow("joining lines") << "a\nb\n|c" << QStringList{"Backspace"} << QList<int>{1, 2, 1};
        QTest::addRow("a selection over lines") << "a\n^b\nc|\nd" << QStringList{"t:x"} << QList<int>{1, 2, 1};
        QTest::addRow("select all and type") << "^a\nb\nc|" << QStringList{"t:x"} << QList<int>{0, 3, 1};
    }

    void linesChangedNamesTheTouchedLines()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, change);
        // The text is loaded before the spies exist, so the change made by loading is not counted.
        Load(*FEditor, before);
        QSignalSpy lines(FEditor.get(), &TRichEditDD::linesChanged);
        QSignalSpy text(FEditor.get(), &TRichEditDD::textChanged);
        Press(FEditor.get(), keys);
        // One edit gives one signal of each kind, even when it replaces a selection over several
        // lines.
        QCOMPARE(lines.count(), 1);
        QCOMPARE(text.count(), 1);
        QCOMPARE((QList<int>{lines[0][0].toInt(), lines[0][1].toInt(), lines[0][2].toInt()}), change);
    }

    void lineBreaksFollowTheOneLineRule()
    {
        // CR LF, LF and a lone CR each end a line; U+2029 (paragraph separator) and U+2028 end none.
        FEditor->setPlainText(QStringLiteral("a\r\nb\rc\u2029d\u2028e\n"));
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("a\nb\nc\u2029d\u2028e\n"));
        // Three breaks are left after the conversion, so there are four lines. The third holds
        // both separators and the fourth is empty.
        QCOMPARE(FEditor->blockCount(), 4);
        // The editor changes its own copy only, never the text it was given, nor the clipboard's.
        const QString given = QStringLiteral("e\r\nf");
        // The cursor is still at the start after setPlainText, so the text goes in front of the a.
        FEditor->insertPlainText(given);
        QCOMPARE(given, QStringLiteral("e\r\nf"));
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("e\nfa\nb\nc\u2029d\u2028e\n"));

        // A paste over the whole text, which the store takes over as it comes; undo brings the old back.
        QGuiApplication::clipboard()->setText(QStringLiteral("g\r\nh\ri\u2029j"));
        FEditor->selectAll();
        FEditor->paste();
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("g\nh\ni\u2029j"));
        QCOMPARE(FEditor->blockCount(), 3);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("g\r\nh\ri\u2029j"));
        QGuiApplication::clipboard()->clear();
        FEditor->undo();
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("e\nfa\nb\nc\u2029d\u2028e\n"));
        // The clipboard is empty by now, so redo has to take the pasted text from the editor's own
        // history.
        FEditor->redo();
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("g\nh\ni\u2029j"));
    }

    void separatorsAreDrawnInTheirLine()
    {
        // A pasted list whose numbers were joined by U+2029 or U+2028 is one line on the screen too: what
        // follows a separator is laid out after it, and a click there puts the cursor there.
        const QString line = QStringLiteral("090-1234-5678\u20290801234567\u2028070-1234-5678");
        QGuiApplication::clipboard()->setText(line);
        Load(*FEditor, "|");
        QTest::keyClick(FEditor.get(), Qt::Key_V, Qt::ControlModifier);
        QGuiApplication::clipboard()->clear();
        QCOMPARE(FEditor->blockCount(), 1);
        QCOMPARE(FEditor->toPlainText(), line);
        int x = -1;
        // The positions just before and after each separator, then the end of the line. The first
        // number fills 0 to 12, U+2029 is at 13, the second number starts at 14, U+2028 is at 24
        // and the third starts at 25. If a separator began a new row on screen, x would fall back
        // to the left.
        for (const int pos : {13, 14, 24, 25, static_cast<int>(line.size())}) {
            const QPoint at = PointAt(*FEditor, pos);
            QVERIFY2(at.x() > x,
                     qPrintable(QStringLiteral("position %1 at x %2, after %3").arg(pos).arg(at.x()).arg(x)));
            x = at.x();
        }
        // Position 30 is five characters into the third number, behind both separators, so the
        // click has to be measured across them.
        QTest::mouseClick(FEditor->viewport(), Qt::LeftButton, {}, PointAt(*FEditor, 30));
        QCOMPARE(FEditor->cursorPosition(), 30);
        FEditor->repaint();
    }

    void aTextPastTheLimitIsRefused()
    {
        // The limit lowered to 12 characters stands for the two thousand million of a real editor.
        FEditor->setTextLimit(12);
        // Eight characters are loaded, which leaves room for four.
        Load(*FEditor, "090-1234|");
        QStringList refusals;
        // The hook refers to a local list, so it must not be called after this function ends.
        // cleanup() then destroys the editor together with the hook.
        FEditor->OnRefused = [&refusals](const QString& message) { refusals.append(message); };
        QSignalSpy lines(FEditor.get(), &TRichEditDD::linesChanged);

        // What the window calls throws; the text stays as it was.
        QVERIFY_THROWS_EXCEPTION(ETextTooLong, FEditor->setPlainText(QStringLiteral("0901234567890")));
        // 8 + 5 is 13, one more than the limit.
        QVERIFY_THROWS_EXCEPTION(ETextTooLong, FEditor->insertPlainText(QStringLiteral("56789")));
        // Four characters alone would fit, but an append also puts a line break before them, which
        // makes 13.
        QVERIFY_THROWS_EXCEPTION(ETextTooLong, FEditor->appendPlainText(QStringLiteral("5678")));
        QCOMPARE(Show(*FEditor), QStringLiteral("090-1234|"));
        // A refused call from the program throws and does not also go through the message hook.
        QVERIFY(refusals.isEmpty());

        // What the user puts in is refused with the message; typing up to the limit is taken.
        QGuiApplication::clipboard()->setText(QStringLiteral("56789"));
        QTest::keyClick(FEditor.get(), Qt::Key_V, Qt::ControlModifier);
        QGuiApplication::clipboard()->clear();
        QCOMPARE(refusals.size(), 1);
        // The message has to name the limit and the command-line program that the user can turn
        // to.
        QVERIFY2(refusals[0].contains(QLatin1String(" 12 ")) && refusals[0].contains(QLatin1String("zarn_tel_cli")),
                 qPrintable(refusals[0]));
        // The first four characters fill the text to exactly 12 and are taken. The 9 is then
        // refused, which is the second message.
        Press(FEditor.get(), {"t:5678", "t:9"});
        QCOMPARE(Show(*FEditor), QStringLiteral("090-12345678|"));
        QCOMPARE(refusals.size(), 2);
        QMimeData data;
        data.setText(QStringLiteral("x"));
        const QPoint at = PointAt(*FEditor, 1);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FEditor->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FEditor->viewport(), &drop);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("電話"));
        QApplication::sendEvent(FEditor.get(), &commit);
        // The drop and the input method's commit add one message each. The drag entering the
        // editor adds none.
        QCOMPARE(refusals.size(), 4);
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("090-12345678"));
        // A change that makes room is taken.
        Press(FEditor.get(), {"Backspace", "Backspace", "Return", "t:9"});
        // Two deletes leave 10 characters, and the break and the 9 fill the text to 12 again.
        QCOMPARE(Show(*FEditor), QStringLiteral("090-123456\n9|"));
        QCOMPARE(refusals.size(), 4);
        // Only the changes taken were reported: four typed characters, two deletes, a line break and a digit.
        QCOMPARE(lines.count(), 8);
    }

    // A clipboard whose text cannot be had (its owner does not answer) is told, and the text and its
    // selection stay as they were; a clipboard with nothing on it pastes nothing, silently.
    void anUnreadableClipboardIsTold()
    {
        // The whole text is selected, so a paste that went through, even an empty one, would be
        // seen to replace it.
        Load(*FEditor, "^090-1234|");
        QStringList refusals;
        FEditor->OnRefused = [&refusals](const QString& message) { refusals.append(message); };
        // ReadClipboard is the editor's way to the clipboard and is replaced here. The result
        // holds no text and the mark of a failed read, while the default-made result further down
        // holds no text and no failure.
        FEditor->ReadClipboard = [](QClipboard::Mode) { return TClipboardRead{std::nullopt, true}; };
        QTest::keyClick(FEditor.get(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(FEditor.get(), Qt::Key_Insert, Qt::ShiftModifier);
        FEditor->paste();
        // The two key sequences and the direct call each tell the user once, with the same
        // message.
        QCOMPARE(refusals, QStringList(3, QString::fromUtf8(zarn::window_texts::kClipboardUnreadable)));
        QCOMPARE(Show(*FEditor), QStringLiteral("^090-1234|"));

        FEditor->ReadClipboard = [](QClipboard::Mode) { return TClipboardRead{}; };
        FEditor->paste();
        QCOMPARE(refusals.size(), 3);
        QCOMPARE(Show(*FEditor), QStringLiteral("^090-1234|"));
    }

    // The same with a real X11 clipboard whose owner has stopped (xclip, halted): the paste ends after
    // Qt's bounded wait and says so. Only on X11.
    void aStalledClipboardOwnerIsTold()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server (the X11 run)");
        }
        QProcess owner;
        // With -quiet xclip stays in the foreground, so the process started here is the one that
        // owns the clipboard and can be halted by its id.
        owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-i")});
        if (!owner.waitForStarted(5000)) {
            QSKIP("xclip is not installed");
        }
        owner.write("090-1234-5678\n");
        // xclip reads its input to the end before it offers the text, so the channel has to be
        // closed.
        owner.closeWriteChannel();
        // A change of clipboard owner arrives through the event loop, so the check is repeated
        // while events are handled.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("090-1234-5678\n"));
        ::kill(static_cast<pid_t>(owner.processId()), SIGSTOP);
        // A new owner's data is read afresh, not from what Qt kept of the last read.
        QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));
        ::kill(static_cast<pid_t>(owner.processId()), SIGCONT);
        QProcess stalled;
        stalled.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                QStringLiteral("clipboard"), QStringLiteral("-i")});
        QVERIFY(stalled.waitForStarted(5000));
        stalled.write("090-9999-0000\n");
        stalled.closeWriteChannel();
        // Waits until the second xclip has taken the clipboard over. Ownership is asked for and
        // not the text, because reading the text now would fetch it before the owner is halted.
        QTRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        ::kill(static_cast<pid_t>(stalled.processId()), SIGSTOP);

        Load(*FEditor, "^090-1234|");
        QStringList refusals;
        FEditor->OnRefused = [&refusals](const QString& message) { refusals.append(message); };
        QElapsedTimer took;
        took.start();
        QTest::keyClick(FEditor.get(), Qt::Key_V, Qt::ControlModifier);
        // The time is logged and not checked, since the length of the wait is Qt's own.
        qInfo("the paste from a stalled owner gave up after %lld ms", static_cast<long long>(took.elapsed()));
        ::kill(static_cast<pid_t>(stalled.processId()), SIGCONT);
        // Both helpers are ended before the checks, because a failing QCOMPARE leaves the function
        // at once.
        stalled.kill();
        stalled.waitForFinished(5000);
        owner.kill();
        owner.waitForFinished(5000);
        QCOMPARE(refusals, QStringList{QString::fromUtf8(zarn::window_texts::kClipboardUnreadable)});
        QCOMPARE(Show(*FEditor), QStringLiteral("^090-1234|"));
    }

    void badTextIsKept()
    {
        // NUL bytes and a lone surrogate are text like any other; moves and deletes stay inside it.
        const QString bad = QStringLiteral("a") + QChar(0) + QChar(0xD800) + QStringLiteral("b");
        FEditor->setPlainText(bad);
        QCOMPARE(FEditor->toPlainText(), bad);
        // Six moves over four characters: the last two must stay at the end.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(FEditor.get(), Qt::Key_Right);
        }
        QCOMPARE(FEditor->cursorPosition(), bad.size());
        QTest::keyClick(FEditor.get(), Qt::Key_Backspace);
        QTest::keyClick(FEditor.get(), Qt::Key_Backspace);
        // The first Backspace takes the b and the second the lone surrogate by itself. The a and
        // the NUL stay.
        QCOMPARE(FEditor->toPlainText(), bad.left(2));
        FEditor->repaint();
    }

    void aHugeLineStaysUsable()
    {
        // A line far longer than what is shaped: painting, moving to its end, typing and a click work.
        const QString line = QStringLiteral("0123456789").repeated(300000);
        // One line of three million characters.
        FEditor->setPlainText(line);
        FEditor->repaint();
        QTest::keyClick(FEditor.get(), Qt::Key_End);
        QCOMPARE(FEditor->cursorPosition(), line.size());
        QTest::keyClick(FEditor.get(), Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClicks(FEditor.get(), QStringLiteral("x"));
        // Where Ctrl+Left stops in a line of digits is not checked here, only that the typed x
        // adds one character to the length.
        QCOMPARE(FEditor->toPlainText().size(), line.size() + 1);
        FEditor->repaint();
        QTest::mouseClick(FEditor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // The exact position depends on the font, so a bound is enough: near the left edge the
        // cursor must land in the first 20000 of about three million characters.
        QVERIFY(FEditor->cursorPosition() <= 20000);
    }

    void mouseSelects()
    {
        Load(*FEditor, "|090 1234\nabc def");
        QWidget* vp = FEditor->viewport();
        // A click puts the cursor; Shift+click extends; a drag selects.
        QTest::mouseClick(vp, Qt::LeftButton, {}, PointAt(*FEditor, 5));
        QCOMPARE(Show(*FEditor), QStringLiteral("090 1|234\nabc def"));
        // The first line takes 9 positions with its break, so 11 lies after "ab" in the second
        // line. The anchor stays at 5, where the click before put it.
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, PointAt(*FEditor, 11));
        QCOMPARE(Show(*FEditor), QStringLiteral("090 1^234\nab|c def"));
        // The press sets the anchor, the move extends the selection and the release ends the drag.
        // The release is given the same point as the move, so it changes nothing more.
        QTest::mousePress(vp, Qt::LeftButton, {}, PointAt(*FEditor, 0));
        QTest::mouseMove(vp, PointAt(*FEditor, 2));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, PointAt(*FEditor, 2));
        QCOMPARE(Show(*FEditor), QStringLiteral("^09|0 1234\nabc def"));

        // A double click selects the word, a third click the line with its break.
        QTest::mouseClick(vp, Qt::LeftButton, {}, PointAt(*FEditor, 15));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, PointAt(*FEditor, 15));
        QCOMPARE(FEditor->selectedText(), QStringLiteral("def"));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, PointAt(*FEditor, 1));
        QCOMPARE(FEditor->selectedText(), QStringLiteral("090"));
        // This single click counts as the third because it follows the double click at the same
        // place. The selected line includes its break.
        QTest::mouseClick(vp, Qt::LeftButton, {}, PointAt(*FEditor, 1));
        QCOMPARE(FEditor->selectedText(), QStringLiteral("090 1234\n"));
    }

    void middleClickPastesTheSelection()
    {
        // Only some platforms, X11 among them, have a second clipboard that holds the current
        // selection.
        if (!QGuiApplication::clipboard()->supportsSelection()) {
            QSKIP("the platform has no selection clipboard (the X11 run has)");
        }
        Load(*FEditor, "|090 abc");
        QWidget* vp = FEditor->viewport();
        // Selecting with the mouse offers the selection; a middle click puts it where it is clicked.
        QTest::mousePress(vp, Qt::LeftButton, {}, PointAt(*FEditor, 0));
        QTest::mouseMove(vp, PointAt(*FEditor, 3));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, PointAt(*FEditor, 3));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("090"));
        // The cursor goes to the end and nothing stays selected. The middle click must therefore
        // paste at the clicked point and not at the cursor, and the text offered before has to be
        // still available.
        FEditor->moveCursor(QTextCursor::End);
        QTest::mouseClick(vp, Qt::MiddleButton, {}, PointAt(*FEditor, 4));
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("090 090abc"));
    }

    void dropOfTextInsertsIt()
    {
        Load(*FEditor, "|abc");
        QMimeData data;
        // The CR LF is there on purpose: dropped text follows the same line break rule as pasted
        // text, so the result has a single "\n".
        data.setText(QStringLiteral("X\r\nY"));
        const QPoint at = PointAt(*FEditor, 1);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FEditor->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FEditor->viewport(), &drop);
        // The dropped text is left selected, with the anchor at the drop point 1 and the cursor
        // behind the Y at 4.
        QCOMPARE(Show(*FEditor), QStringLiteral("a^X\nY|bc"));
        // Files are not text for the editor: they go to OnDrop only.
        QStringList dropped;
        FEditor->OnDrop = [&dropped](const QStringList& files) { dropped = files; };
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
        QDragEnterEvent fileEnter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FEditor->viewport(), &fileEnter);
        QVERIFY(fileEnter.isAccepted());
        QDropEvent fileDrop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FEditor->viewport(), &fileDrop);
        QCOMPARE(dropped, QStringList{QStringLiteral("/tmp/a.txt")});
        // The file drop has left the text as the text drop before it made it.
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("aX\nYbc"));
    }

    void inputMethodComposesAndCommits()
    {
        Load(*FEditor, "090\n|");
        // The cursor before the composition starts, against which the later rectangles are
        // compared.
        const QRect before = FEditor->inputMethodQuery(Qt::ImCursorRectangle).toRect();

        // Pre-edit "でんわ": underlined, its last two characters the highlighted clause, cursor at its end.
        QTextCharFormat underline;
        underline.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        QTextCharFormat clause;
        clause.setBackground(Qt::darkBlue);
        clause.setForeground(Qt::white);
        // Each entry gives a start and a length inside the composed text: 0 and 1 for the first
        // character, 1 and 2 for the clause. For the cursor the start is its position, and a
        // length other than 0 makes it visible.
        QList<QInputMethodEvent::Attribute> attributes{
            {QInputMethodEvent::TextFormat, 0, 1, underline},
            {QInputMethodEvent::TextFormat, 1, 2, clause},
            {QInputMethodEvent::Cursor, 3, 1, QVariant()},
        };
        QInputMethodEvent compose(QStringLiteral("でんわ"), attributes);
        QApplication::sendEvent(FEditor.get(), &compose);
        // The composition is drawn but is not part of the text until it is committed.
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("090\n"));
        QCOMPARE(FEditor->preeditText(), QStringLiteral("でんわ"));
        const QRect composing = FEditor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Three full-width characters are wider than 20 pixels at usual font sizes, so the cursor
        // must have moved past them and not stayed at the text position.
        QVERIFY2(composing.x() > before.x() + 20,
                 qPrintable(QStringLiteral("%1 %2").arg(composing.x()).arg(before.x())));
        QCOMPARE(composing.y(), before.y());
        QVERIFY(FEditor->inputMethodQuery(Qt::ImEnabled).toBool());
        // The surrounding text is the cursor's line without the composition. The cursor is on the
        // empty last line, so it is empty and the position in it is 0.
        QCOMPARE(FEditor->inputMethodQuery(Qt::ImSurroundingText).toString(), QString());
        QCOMPARE(FEditor->inputMethodQuery(Qt::ImCursorPosition).toInt(), 0);
        FEditor->repaint();

        // The cursor moved inside the composition.
        attributes.last() = {QInputMethodEvent::Cursor, 1, 1, QVariant()};
        QInputMethodEvent inside(QStringLiteral("でんわ"), attributes);
        QApplication::sendEvent(FEditor.get(), &inside);
        const QRect within = FEditor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // With the cursor after the first of three characters, its rectangle lies strictly between
        // the start and the end of the composition.
        QVERIFY(within.x() > before.x() && within.x() < composing.x());

        // Commit "電話".
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("電話"));
        QApplication::sendEvent(FEditor.get(), &commit);
        QCOMPARE(Show(*FEditor), QStringLiteral("090\n電話|"));
        QCOMPARE(FEditor->preeditText(), QString());
        QCOMPARE(FEditor->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("電話"));
        // The position counts from the start of the line: 2 here, while in the whole text the
        // cursor is at 6.
        QCOMPARE(FEditor->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
        QCOMPARE(FEditor->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 2);

        // A composition over a selection replaces it; a commit with a replacement range edits before the cursor.
        FEditor->setSelection(4, 6);
        QInputMethodEvent over(QStringLiteral("ばんごう"), {});
        QApplication::sendEvent(FEditor.get(), &over);
        // The selected 電話 is removed as soon as the composition starts, before anything is
        // committed.
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("090\n"));
        QInputMethodEvent replace;
        // The range is relative to the cursor. From position 2 it starts at 0 and covers 2
        // characters, so the whole "ab" is replaced.
        replace.setCommitString(QStringLiteral("番号"), -2, 2);
        FEditor->setPlainText(QStringLiteral("ab"));
        FEditor->moveCursor(QTextCursor::End);
        QApplication::sendEvent(FEditor.get(), &replace);
        QCOMPARE(Show(*FEditor), QStringLiteral("番号|"));
        // One undo takes back both the removal of "ab" and the insertion of the new text.
        FEditor->undo();
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("ab"));
    }

    void accessibleTextReadsAndWrites()
    {
        Load(*FEditor, "090\n08|0");
        // Qt's accessibility cache owns the interface, so it is not deleted here.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(FEditor.get());
        QVERIFY(a != nullptr);
        QCOMPARE(a->role(), QAccessible::EditableText);
        QVERIFY(a->state().editable && a->state().multiLine);
        QAccessibleTextInterface* text = a->textInterface();
        QVERIFY(text != nullptr);
        // The line break counts as a character: 3 + 1 + 3.
        QCOMPARE(text->characterCount(), 7);
        QCOMPARE(text->text(0, 3), QStringLiteral("090"));
        QCOMPARE(text->cursorPosition(), 6);
        int start = -1;
        int end = -1;
        // Offset 5 lies in the second line, and the line comes back without a break.
        QCOMPARE(text->textAtOffset(5, QAccessible::LineBoundary, &start, &end), QStringLiteral("080"));
        // The first argument is the number of the selection, then come its start and an end that
        // is not included: 1 to 3 of "090" is "90".
        text->setSelection(0, 1, 3);
        QCOMPARE(FEditor->selectedText(), QStringLiteral("90"));
        text->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 3);
        const QRect r = text->characterRect(4);
        // The middle of a character's rectangle must lead back to the same character, here the
        // first one of the second line.
        QCOMPARE(text->offsetAtPoint(r.center()), 4);
        QAccessibleEditableTextInterface* edit = a->editableTextInterface();
        QVERIFY(edit != nullptr);
        // Each edit uses the offsets the one before it left. The text becomes "x090\n080", then
        // "x070\n080" as 1 to 4 is replaced, and deleting 4 to 5 removes the break.
        edit->insertText(0, QStringLiteral("x"));
        edit->replaceText(1, 4, QStringLiteral("070"));
        edit->deleteText(4, 5);
        QCOMPARE(FEditor->toPlainText(), QStringLiteral("x070080"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("x070080"));
    }

    void millionLinePasteEditAndUndo()
    {
        const QString text = Lines(1000000);
        QGuiApplication::clipboard()->setText(text);
        Load(*FEditor, "|");
        QTest::keyClick(FEditor.get(), Qt::Key_V, Qt::ControlModifier);
        // One line more than the million, because the text ends with a break.
        QCOMPARE(FEditor->blockCount(), 1000001);
        QCOMPARE(FEditor->toPlainText().size(), text.size());
        QGuiApplication::clipboard()->clear();

        // An edit in the middle: the line moves nothing but itself.
        const int middle = FEditor->Store().LineStart(500000);
        FEditor->setSelection(middle, middle);
        QSignalSpy lines(FEditor.get(), &TRichEditDD::linesChanged);
        QTest::keyClicks(FEditor.get(), QStringLiteral("x"));
        QTest::keyClick(FEditor.get(), Qt::Key_Return);
        // One report for the x and one for the Return, however long the text is.
        QCOMPARE(lines.count(), 2);
        QCOMPARE(lines[1][0].toInt(), 500000);
        // The break after the x moves the old line down by one and leaves the x alone in its
        // place.
        QCOMPARE(FEditor->Store().Line(500001).toString(), QStringLiteral("090-00500000"));
        QCOMPARE(FEditor->Store().Line(500000).toString(), QStringLiteral("x"));
        // The view must have followed the cursor from the end of the text, where the paste left
        // it, to the middle.
        QVERIFY(FEditor->viewport()->rect().contains(FEditor->cursorRect()));

        // The typed word with its line break is one step, the paste another.
        FEditor->undo();
        QCOMPARE(FEditor->Store().Line(500000).toString(), QStringLiteral("090-00500000"));
        QVERIFY(FEditor->toPlainText() == text);
        FEditor->undo();
        QCOMPARE(FEditor->toPlainText(), QString());
        // Two undos have emptied the history, so loading the empty text at the start was no step
        // of its own.
        QVERIFY(!FEditor->isUndoAvailable());
        // Brings back the first step alone, the paste, and not the x typed after it.
        FEditor->redo();
        QVERIFY(FEditor->toPlainText() == text);
    }
};

const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestRichEdit>, true};

#include "test_rich_edit.moc"
