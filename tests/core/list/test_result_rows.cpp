/*
 * Follows a text from editor lines to rows, from rows to a sorted list and from there to
 * tab-separated output in code page 932 or UTF-8. BuildResultRows splits and converts the text and
 * asks a resolver for each line's result, SortRows orders the rows by a SortState, and the two
 * format functions write them in the order given. Code page 932 bytes stand here as hex escapes,
 * while typed text is UTF-8. Two tests use random input to hold a faster route against a plain
 * one: SortRows against std::stable_sort, and conversion through tables against the whole-line
 * codec.
 */
#include <gtest/gtest.h>

#include <random>

#include "ZarnCharTables.h"
#include "ZarnLines.h"
#include "ZarnResultRows.h"
#include "ZarnTextCodec.h"

namespace {

using zarn::ResultRow;
using zarn::SortState;

// One byte per character here, three in UTF-8. At namespace scope it outlives the string_views
// that a resolver returns into it.
const std::string kDocomo = "\xC4\xDE\xBA\xD3";  // "ﾄﾞｺﾓ"

// Leaves original empty, which marks a line that reads back as it was typed.
ResultRow Row(std::string result, std::string line)
{
    return ResultRow{std::move(result), std::move(line), {}};
}

// Uses the column numbers of SortState: 0 is the result, 1 the line.
std::vector<std::string> Column(const std::vector<ResultRow>& rows, int column)
{
    std::vector<std::string> out;
    for (const ResultRow& row : rows) {
        out.push_back(column == 0 ? row.result : row.line);
    }
    return out;
}

// Reduces a comparison to -1, 0 or 1, so the tests rely on its sign and not its size: -7 gives 0 -
// 1 = -1.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(CompareText, OrdersByFoldedBytesShorterPrefixFirst)
{
    struct Case {
        const char* what;
        std::string a, b;
        int expected;
    };
    // "[" is 0x5B and "a" folds to 0x41, so "[" comes later; folding to small letters would turn
    // that round. 0x81 has to beat "Z" (0x5A), which fails if bytes are compared as signed char.
    // Folding works on bytes, not characters, so the second byte 0x61 of ヂ becomes 0x41 and equals
    // that of ア.
    const Case cases[] = {
        {"letters fold to capitals", "b", "A", 1},
        {"a capital after the empty text", "A", "", 1},
        {"empty texts are equal", "", "", 0},
        {"case is ignored", "abc", "ABC", 0},
        {"folding goes to capitals, not small letters", "[", "a", 1},
        {"bytes are unsigned", "\x81", "z", 1},
        {"a prefix sorts first", "090", "0901", -1},
        {"ア and ヂ differ only in a folded second byte", "\x83\x41", "\x83\x61", 0},
        {"a NUL byte still counts as a longer text", std::string("A\0", 2), "a", 1},
        {"beyond eight bytes", "090-1234-5678", "090-1234-5679", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(zarn::CompareText(c.a, c.b)), c.expected) << c.what;
        // A sort needs a comparison that changes sign when its arguments are swapped.
        EXPECT_EQ(Sign(zarn::CompareText(c.b, c.a)), -c.expected) << c.what << " (swapped)";
    }
}

// The window's rule for a header click: that column becomes the sort column and its own flag flips.
void Click(SortState& s, int column)
{
    s.column = column;
    // The flag starts at 0, so the first click on a column sorts it ascending. The other column's
    // flag stays as it was.
    s.ascending[column] ^= 1;
}

TEST(SortRows, HeaderClickSequencesKeepOneDirectionPerColumn)
{
    const std::vector<ResultRow> input = {Row("b", "2"), Row("", "3"), Row("A", "1")};
    SortState s;
    std::vector<ResultRow> rows = input;
    zarn::SortRows(rows, s);
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"2", "3", "1"})) << "no sort column keeps input order";

    // The flags for columns 0 and 1 run (1,0), (0,0), (0,1), (0,0), (1,0) over the five clicks.
    const struct {
        int click;
        std::vector<std::string> lines;
    } steps[] = {
        {0, {"3", "1", "2"}},                        // results ascending: empty, A, b
        {0, {"2", "1", "3"}},                        // descending
        {1, {"1", "2", "3"}},                        // column 1's flag was still 0: ascending
        {1, {"3", "2", "1"}}, {0, {"3", "1", "2"}},  // column 0 was left descending: ascending again
    };
    for (const auto& step : steps) {
        Click(s, step.click);
        // Starting from the input each time makes the order depend on the SortState alone, not on
        // the sort before.
        rows = input;
        zarn::SortRows(rows, s);
        EXPECT_EQ(Column(rows, 1), step.lines) << "after a click on column " << step.click;
    }
}

TEST(SortRows, EqualRowsKeepInputOrderInBothDirections)
{
    const std::vector<ResultRow> input = {Row("X", "1"), Row("Y", "2"), Row("x", "3"), Row("X", "4")};
    for (const std::uint8_t ascending : {1, 0}) {
        SortState s;
        s.column = 0;
        s.ascending[0] = ascending;
        std::vector<ResultRow> rows = input;
        zarn::SortRows(rows, s);
        EXPECT_EQ(Column(rows, 1), ascending ? (std::vector<std::string>{"1", "3", "4", "2"})
                                             : (std::vector<std::string>{"2", "1", "3", "4"}));
    }
}

// Sorting goes through short keys; it must give exactly the order the row comparison defines.
TEST(SortRows, AgreesWithTheRowComparison)
{
    // The fixed seed gives the same rows on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Few distinct bytes make ties after folding common. The NUL catches a key that pads short
    // texts with zeros and then takes "a" and "a\0" for equal.
    const std::string alphabet = std::string("aA0-\x83\x61\x41 ", 8) + std::string(1, '\0');
    std::vector<ResultRow> input(3000);
    for (ResultRow& row : input) {
        // Both long starts are sixteen bytes and differ only in case, so they fold to the same
        // text and the bytes appended below decide the order.
        for (std::string* text : {&row.result, &row.line}) {
            // Half the texts share a long start, so the order past the first sixteen bytes is tested too.
            if (random() % 2 != 0) {
                *text = random() % 2 != 0 ? "090-1234-5678-Ab" : "090-1234-5678-aB";
            }
            // 0 to 12 more bytes, so empty texts occur too.
            const std::size_t length = random() % 13;
            for (std::size_t i = 0; i < length; ++i) {
                text->push_back(alphabet[random() % alphabet.size()]);
            }
        }
    }
    for (const int column : {0, 1}) {
        for (const std::uint8_t ascending : {0, 1}) {
            SortState s;
            s.column = column;
            s.ascending[column] = ascending;
            std::vector<ResultRow> expected = input;
            // The reference: CompareRows applies the column and direction in s and returns 0 for
            // ties, which stable_sort leaves in input order.
            std::stable_sort(expected.begin(), expected.end(),
                             [&s](const ResultRow& a, const ResultRow& b) { return zarn::CompareRows(a, b, s) < 0; });
            std::vector<ResultRow> rows = input;
            zarn::SortRows(rows, s);
            // Tied rows often differ in case or in the other column, so comparing the raw bytes of
            // both columns also shows ties out of order.
            EXPECT_EQ(Column(rows, 0), Column(expected, 0)) << "column " << column << " ascending " << int(ascending);
            EXPECT_EQ(Column(rows, 1), Column(expected, 1)) << "column " << column << " ascending " << int(ascending);
        }
    }
}

TEST(BuildResultRows, OneRowPerEditorLine)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // A line end closes a row, and text after the last line end makes one more row only if there
    // is some. "a\r\r\nb\n\r" gives a, then an empty row closed by CR LF, then b closed by LF,
    // then an empty row closed by the last CR.
    const Case cases[] = {
        {"a blank line inside is a row", "090-1234-5678\n\nabc", {"090-1234-5678", "", "abc"}},
        {"no row after a final line break", "090-1234-5678\nabc\n", {"090-1234-5678", "abc"}},
        {"the empty text", "", {}},
        {"a lone line break", "\n", {""}},
        {"two line breaks", "\n\n", {"", ""}},
        {"lines stay uncut and untrimmed", " 090 1234 5678 9999 \t", {" 090 1234 5678 9999 \t"}},
        {"CR LF, LF and a lone CR each end a line",
         "090-1234-5678\r0801234567\r\n07050012345\nabc\r",
         {"090-1234-5678", "0801234567", "07050012345", "abc"}},
        {"CR CR LF: a lone CR, then CR LF", "a\r\r\nb\n\r", {"a", "", "b", ""}},
        {"LF CR: two line ends", "a\n\rb", {"a", "", "b"}},
        {"Japanese text in code page 932", "ア１\nヂ", {"\x83\x41\x82\x50", "\x83\x61"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        // The resolver is handed the code page 932 bytes of a line, not the typed UTF-8, as the
        // Japanese case shows through asked.
        const auto rows = zarn::BuildResultRows(c.text, [&asked](std::string_view line) -> std::string_view {
            asked.emplace_back(line);
            return line.substr(0, 3) == "090" ? kDocomo : std::string_view();
        });
        EXPECT_EQ(Column(rows, 1), c.lines) << c.what;
        EXPECT_EQ(asked, c.lines) << c.what << ": resolve once per line, in order";
        for (const ResultRow& row : rows) {
            // A line that begins with a space gets no result, because nothing is trimmed before
            // the resolver is asked.
            EXPECT_EQ(row.result, row.line.substr(0, 3) == "090" ? kDocomo : "") << c.what;
            EXPECT_TRUE(row.original.empty()) << c.what;
        }
    }
}

TEST(BuildResultRows, LinesWithCharactersOutsideCodePage932KeepWhatWasTyped)
{
    const std::string text = "090\xF0\x9F\x98\x80\n?x\n\xE3\x82\xA2\n\xC3\xA9\xE3\x82\xA2?";  // 090😀, ?x, ア, éア?
    const auto rows = zarn::BuildResultRows(text, [](std::string_view) { return std::string_view("r"); });
    // Stops the test here if the count is wrong, since the rows are indexed below.
    ASSERT_EQ(rows.size(), 4u);
    // Each character without a code page 932 form becomes one "?", even the four-byte emoji. In
    // the last row the first "?" stands for é and the last one was typed.
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"090?", "?x", "\x83\x41", "?\x83\x41?"}));
    EXPECT_EQ(rows[0].original, "090\xF0\x9F\x98\x80");
    EXPECT_EQ(rows[1].original, "") << "a question mark that was typed loses nothing";
    EXPECT_EQ(rows[2].original, "");
    EXPECT_EQ(rows[3].original, "\xC3\xA9\xE3\x82\xA2?");
    EXPECT_TRUE(zarn::AnyUnmappable(rows));

    // Lines that end in a lone CR or CR LF pair up with what was typed just the same.
    const auto crRows = zarn::BuildResultRows("a\r\xF0\x9F\x98\x80\r\nb\xC3\xA9\rc",
                                              [](std::string_view) { return std::string_view(); });
    EXPECT_EQ(Column(crRows, 1), (std::vector<std::string>{"a", "?", "b?", "c"}));
    // The typed form holds neither the CR nor the LF that ended the line.
    EXPECT_EQ(crRows[1].original, "\xF0\x9F\x98\x80");
    EXPECT_EQ(crRows[2].original, "b\xC3\xA9");
}

// U+2212, U+301C, U+2016, U+00A5 and U+203E have code page 932 forms, but those read back as other
// characters (U+FF0D, U+FF5E, U+2225, '\\', '~'): the copy and the UTF-8 file give what was typed, the
// code page 932 file the Windows form, and no question about lost characters is asked.
TEST(BuildResultRows, LinesThatCodePage932GivesBackOtherwiseKeepWhatWasTyped)
{
    // The literal is cut in two because a hex escape takes in every hex digit after it, so 1234
    // would become part of \x92.
    const std::string minus = "03\xE2\x88\x92"
                              "1234";                                           // 03−1234
    const std::string others = "\xE3\x80\x9C\xE2\x80\x96\xC2\xA5\xE2\x80\xBE";  // 〜‖¥‾
    const std::string text = minus + "\n\xE3\x82\xA2\n" + others + "\n090\xF0\x9F\x98\x80";
    const auto rows = zarn::BuildResultRows(text, [](std::string_view) { return std::string_view(); });
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].line, "03\x81\x7C"
                            "1234");
    EXPECT_EQ(rows[0].original, minus);
    EXPECT_EQ(rows[1].original, "") << "a line that comes back as typed needs no copy";
    EXPECT_EQ(rows[2].original, others);
    // A row with a typed form is written from it, the others by decoding line. The results are
    // empty, so each row starts with its tab.
    EXPECT_EQ(zarn::FormatRowsTsvUtf8(rows),
              "\t" + minus + "\r\n\t\xE3\x82\xA2\r\n\t" + others + "\r\n\t090\xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(zarn::FormatRowsTsv({rows[0]}), "\t03\x81\x7C"
                                              "1234\r\n");
    // Rows 0 and 2 have a typed form and still do not count: a filled original alone does not mean
    // that a character was lost.
    EXPECT_FALSE(zarn::AnyUnmappable({rows[0], rows[1], rows[2]}));
    EXPECT_TRUE(zarn::AnyUnmappable(rows)) << "the emoji has no code page 932 form";

    // Alone, without other lines: the same.
    EXPECT_EQ(zarn::BuildResultRows(minus, [](std::string_view) { return std::string_view(); })[0].original, minus);
}

TEST(FormatRowsTsv, ResultTabLineCrLfPerRowInListOrder)
{
    const std::vector<ResultRow> rows = {Row(kDocomo, "090-1234-5678"), Row("", "abc")};
    EXPECT_EQ(zarn::FormatRowsTsv(rows), kDocomo + "\t090-1234-5678\r\n\tabc\r\n");
    EXPECT_EQ(zarn::FormatRowsTsv({}), "");
    // A tab inside the line passes through, so this row reads as three fields.
    EXPECT_EQ(zarn::FormatRowsTsv({Row("a", "b\tc")}), "a\tb\tc\r\n") << "nothing is quoted";

    SortState s;
    Click(s, 1);
    // The flag goes from 0 to 1 and back to 0. Descending puts "abc" first, since "A" (0x41) is
    // above "0" (0x30).
    Click(s, 1);  // column 1 descending
    std::vector<ResultRow> sorted = rows;
    zarn::SortRows(sorted, s);
    EXPECT_EQ(zarn::FormatRowsTsv(sorted), "\tabc\r\n" + kDocomo + "\t090-1234-5678\r\n");
}

TEST(FormatRowsTsv, Utf8FormUsesTheTypedLineWhereCodePage932LosesIt)
{
    const std::vector<ResultRow> rows = {Row(kDocomo, "090-1"), ResultRow{"x", "?", "\xF0\x9F\x98\x80"},
                                         Row("", "\x83\x41")};
    EXPECT_FALSE(zarn::AnyUnmappable({rows[0], rows[2]}));
    // The result column is decoded as well, and the output starts with no byte order mark.
    EXPECT_EQ(zarn::FormatRowsTsvUtf8(rows),
              "\xEF\xBE\x84\xEF\xBE\x9E\xEF\xBD\xBA\xEF\xBE\x93\t090-1\r\n"  // ﾄﾞｺﾓ
              "x\t\xF0\x9F\x98\x80\r\n"
              "\t\xE3\x82\xA2\r\n");
    EXPECT_EQ(zarn::FormatRowsTsvUtf8({}), "");
}

}  // namespace

// The rows' code page 932 lines come from the table codec a character at a time; they are the bytes the
// codec gives each line whole, and a line keeps its typed form exactly where those bytes do not read back
// as typed. Random lines of the characters that matter, with every line end.
TEST(BuildResultRows, LinesAreTheCodecsBytesAndKeepTheTypedFormWhereTheyDoNotReadBack)
{
    // Whole characters keep the text valid UTF-8. A "\r" piece followed by a "\n" piece joins into
    // one CR LF.
    const std::vector<std::string> pieces = {"0",
                                             "9",
                                             "-",
                                             " ",
                                             "０",
                                             "９",
                                             "−",
                                             "－",
                                             "ｰ",
                                             "ﾄﾞｺﾓ",
                                             "携帯",
                                             "㈱",
                                             "①",
                                             "髙",
                                             "\xF0\x9F\x93\xB1",
                                             "\xEF\xBF\xBD",
                                             "a",
                                             "\t",
                                             "\r\n",
                                             "\n",
                                             "\r"};
    std::uint32_t seed = 29;
    // Unsigned arithmetic wraps, and the fixed seed repeats the same texts. The low bits of such a
    // generator cycle quickly, so a piece is picked from the bits above the lowest eight.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // One object serves all 200 rounds, so anything it keeps from one text must not change the
    // next.
    zarn::Cp932CharTables tables;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        // 0 to 59 pieces, so the empty text can come up.
        for (int i = next() % 60; i > 0; --i)
            text += pieces[(next() >> 8) % pieces.size()];
        const std::vector<ResultRow> rows = zarn::BuildResultRows(
            text, [](std::string_view) { return std::string_view(); }, &tables);
        std::vector<std::string> typed;
        zarn::ForEachLine(text, [&typed](std::string_view line) { typed.emplace_back(line); });
        // Both sides must split the text alike, or typed[i] would belong to another row or lie
        // past the end.
        ASSERT_EQ(rows.size(), typed.size()) << text;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string bytes = zarn::EncodeCp932(typed[i]).bytes;
            EXPECT_EQ(rows[i].line, bytes) << typed[i];
            // "−" encodes to 81 7C, which reads back as "－", so the typed line is kept. A typed
            // "－" gives the same bytes and reads back unchanged, so original stays empty.
            EXPECT_EQ(rows[i].original, zarn::DecodeCp932(bytes) == typed[i] ? "" : typed[i]) << typed[i];
        }
    }
}
