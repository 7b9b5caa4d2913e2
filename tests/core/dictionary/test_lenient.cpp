/*
 * Checks the lenient reading of a line, which finds a phone number among separators, labels and
 * country codes, and how it relates to the exact reading. A table runs each written form through
 * the reduction to digits and then through the lookup in both modes, against a dictionary of one
 * key. The other tests compare results on random lines: lenient with exact where the two must
 * agree, and a line fed in two pieces with the same line read whole. Very long input comes last.
 * The random generators have fixed seeds, so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string_view>

#include "ZarnLenient.h"
#include "ZarnTextCodec.h"
#include "case_name.h"

namespace {

using zarn::kUnidentified;
using zarn::Reading;
using zarn::ReduceLenient;
using zarn::ResolveLine;
using zarn::ToCp932;

// The dictionary holds its carriers as code page 932 bytes and hands them back so, which is why
// the expected text is converted before it is compared.
const std::string kDocomo = ToCp932("ﾄﾞｺﾓ");
// Expected where the number ends on an inner node of the tree, as 090 and 09012 do above the key
// 090123.
const std::string kUnknown(kUnidentified);

// The description also becomes the test's name through CaseName, which drops punctuation, so two
// rows must still differ in letters and digits: "hyphens" gives Hyphens and "hyphens (U+2010)"
// gives HyphensUPlus2010.
struct FormCase {
    const char* what;
    std::string line;     // code page 932 bytes
    // Digits only, fifteen at most. A later run of digits replaces the first only if it can be a
    // Japanese number: "12;03-1234-5678" gives 0312345678, but "12 a 345678901234" stays at 12. It
    // is empty if nothing usable is found.
    std::string reduced;  // the number lenient reading finds
    // Blank for most unusual separators, because the exact reading keeps them: 090.1234.5678 is
    // shortened until it meets 090, an inner node, and the search then stops without a carrier.
    std::string exact;    // the result of the exact reading (the default, unchanged)
    // Where a stray character ends the number early, this is the unidentified text and not blank:
    // 090 is then the whole number looked up, and a whole number that is only the beginning of a
    // key counts as unidentified.
    std::string lenient;  // the result of the lenient reading
};

// A failing case is shown by what it checks, not as raw bytes.
void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.what;
}

class InputForms : public ::testing::TestWithParam<FormCase> {};

// One key, as in the exact reading's own cases: 090123 -> ﾄﾞｺﾓ, nothing else below 09012.
TEST_P(InputForms, ReduceAndResolveInBothModes)
{
    TZarnTreeArrayString dict;
    dict.AddString("090123", kDocomo);
    const FormCase& c = GetParam();
    // The reduction is checked apart from the lookup, so a failing row shows whether the digits or
    // the search went wrong. Several rows end in a blank result, which alone would not tell a
    // right number from a wrong one.
    EXPECT_EQ(ReduceLenient(c.line).view(), c.reduced) << c.what;
    EXPECT_EQ(ResolveLine(dict, c.line, Reading::Exact), c.exact) << c.what;
    EXPECT_EQ(ResolveLine(dict, c.line, Reading::Lenient), c.lenient) << c.what;
}

// Eleven digits, found under the key 090123 after the last five have been taken off one by one.
const std::string kNumber = "09012345678";

// Rows come in groups: separators, international prefixes, a lost leading 0, labels and notes,
// length limits, and several numbers in one line. Near misses stand beside the forms they
// resemble. Ten digits beginning 90 get their 0 back, so 9012345678 becomes 09012345678, while
// 901234567 with nine and 90123456789 with eleven stay as they are. The forty-digit row shows the
// cut: four zeros, ten digits and the first of the ones make fifteen.
INSTANTIATE_TEST_SUITE_P(
    Table, InputForms,
    ::testing::Values(
        FormCase{"plain digits", "09012345678", kNumber, kDocomo, kDocomo},
        FormCase{"hyphens", "090-1234-5678", kNumber, kDocomo, kDocomo},
        FormCase{"spaces inside and around", " 090 1234 5678 ", kNumber, kDocomo, kDocomo},
        FormCase{"full-width digits", ToCp932("０９０１２３４５６７８"), kNumber, kDocomo, kDocomo},
        FormCase{"full-width hyphens", ToCp932("090－1234－5678"), kNumber, "", kDocomo},
        FormCase{"minus signs (U+2212)", ToCp932("090−1234−5678"), kNumber, "", kDocomo},
        FormCase{"hyphens (U+2010)", ToCp932("090‐1234‐5678"), kNumber, "", kDocomo},
        FormCase{"horizontal bars (U+2015)", ToCp932("090―1234―5678"), kNumber, "", kDocomo},
        FormCase{"long vowel marks", ToCp932("090ー1234ー5678"), kNumber, "", kDocomo},
        FormCase{"half-width long vowel marks", ToCp932("090ｰ1234ｰ5678"), kNumber, "", kDocomo},
        FormCase{"en dashes have no code page 932 form: '?' stops", ToCp932("090–1234–5678"), "090", "", kUnknown},
        FormCase{"dots", "090.1234.5678", kNumber, "", kDocomo},
        FormCase{"full-width dots", ToCp932("090．1234．5678"), kNumber, "", kDocomo},
        FormCase{"slashes", ToCp932("090/1234／5678"), kNumber, "", kDocomo},
        FormCase{"full-width spaces", ToCp932("090　1234　5678"), kNumber, "", kDocomo},
        FormCase{"tabs inside", "090\t1234\t5678", kNumber, "", kDocomo},
        FormCase{"area code in parentheses", "(090)1234-5678", kNumber, "", kDocomo},
        FormCase{"full-width parentheses", ToCp932("（090）1234-5678"), kNumber, "", kDocomo},
        FormCase{"+81", "+81 90-1234-5678", kNumber, "", kDocomo},
        FormCase{"+81 with full-width digits", ToCp932("+８１ 90 1234 5678"), kNumber, "", kDocomo},
        FormCase{"full-width plus", ToCp932("＋81-90-1234-5678"), kNumber, "", kDocomo},
        FormCase{"+81 (0)", "+81 (0)90-1234-5678", kNumber, "", kDocomo},
        FormCase{"+81 and the national 0", "+81 090 1234 5678", kNumber, "", kDocomo},
        FormCase{"+81 run together", "+819012345678", kNumber, "", kDocomo},
        FormCase{"0081", "0081-90-1234-5678", kNumber, "", kDocomo},
        FormCase{"010-81", "010-81-90-1234-5678", kNumber, "", kDocomo},
        FormCase{"01081 run together", "0108190-1234-5678", kNumber, "", kDocomo},
        FormCase{"another country's code", "+1 212 555 0100", "", "", ""},
        FormCase{"a spreadsheet dropped the leading 0", "9012345678", kNumber, "", kDocomo},
        FormCase{"a spreadsheet dropped the 0 of an 080 and a 070 number", "8012345678,7012345678", "08012345678", "",
                 ""},
        FormCase{"a spreadsheet dropped the plus of +81", "819012345678", kNumber, "", kDocomo},
        FormCase{"the dropped 0 after an ID", ToCp932("0000012,山田,9012345678"), kNumber, "", kDocomo},
        FormCase{"nine or eleven digits beginning 90 stay as they are", "901234567", "901234567", "", ""},
        FormCase{"eleven digits beginning 90", "90123456789", "90123456789", "", ""},
        FormCase{"ten digits beginning 60 or 91 stay as they are", "6012345678", "6012345678", "", ""},
        FormCase{"ten digits beginning 91", "9112345678", "9112345678", "", ""},
        FormCase{"81 and ten digits beginning 03 stay as they are", "810312345678", "810312345678", "", ""},
        FormCase{"81 and eleven digits", "8109012345678", "8109012345678", "", ""},
        FormCase{"a dropped 0 with separators", "90-1234-5678", kNumber, "", kDocomo},
        FormCase{"tel: before the number", "tel:090-1234-5678", kNumber, "", kDocomo},
        FormCase{"a label before the number", ToCp932("携帯：090-1234-5678"), kNumber, "", kDocomo},
        FormCase{"a note after the number", ToCp932("090-1234-5678（携帯）"), kNumber, kDocomo, kDocomo},
        FormCase{"digits in a note after a space are read on", "090-1234-5678 (2)", kNumber + "2", kDocomo, kDocomo},
        FormCase{"ten leading spaces: the exact cut leaves 09012", "          09012345678", kNumber, kUnknown, kDocomo},
        FormCase{"forty digits are cut like a typed line", std::string(4, '0') + "9012345678" + std::string(26, '1'),
                 "000090123456781", "", ""},
        FormCase{"forty digits after a number's start", "090123" + std::string(34, '9'), "090123999999999", kDocomo,
                 kDocomo},
        FormCase{"only the beginning of a key", "090-12", "09012", kUnknown, kUnknown},
        FormCase{"+81 alone is the national 0", "+81", "0", "", kUnknown}, FormCase{"+ alone", "+", "", "", ""},
        FormCase{"a second plus ends a run: 81 and ten digits after it", "++81 90 1234 5678", kNumber, "", kDocomo},
        FormCase{"a second plus stops", "++81 3 1234 5678", "", "", ""},
        FormCase{"an ID before the number", ToCp932("001,山田太郎,090-1234-5678"), kNumber, "", kDocomo},
        FormCase{"+81 after an ID", "7,+81 90-1234-5678", kNumber, "", kDocomo},
        FormCase{"a bracket before 0 after a short run", "No:5, (090) 1234-5678", kNumber, "", kDocomo},
        FormCase{"a landline after an ID", "12;03-1234-5678", "0312345678", "", ""},
        FormCase{"a long first run not beginning with 0, then the number", std::string(23, '1') + ",090-1234-5678",
                 kNumber, "", kDocomo},
        FormCase{"a later run without a leading 0 does not win", "12 a 345678901234", "12", "", ""},
        FormCase{"a later run of nine digits does not win", "1234, 090-123-45", "1234", "", ""},
        FormCase{"a later run of another country does not win", "1234, +1 212 555 0100", "1234", "", ""},
        FormCase{"the first run that can be Japanese wins over a later one", "1;0312345678;09012345678", "0312345678",
                 "", ""},
        FormCase{"a landline", "03-1234-5678", "0312345678", "", ""}, FormCase{"empty line", "", "", "", ""},
        FormCase{"letters only", "abc", "", "", ""}, FormCase{"separators only", ToCp932("-－ ()"), "", "", ""},
        FormCase{"NUL stops the reading",
                 std::string("090\0"
                             "1234",
                             8),
                 "090", "", kUnknown},
        FormCase{"a lead byte before a digit stands alone",
                 "\x81"
                 "09012345678",
                 kNumber, "", kDocomo},
        FormCase{"a lone lead byte at the end", "090123\x82", "090123", kDocomo, kDocomo},
        FormCase{"a full-width digit, then ASCII digits",
                 "\x82\x4f"
                 "90123",
                 "090123", kDocomo, kDocomo},
        FormCase{"a double-byte character whose trail byte is 0x7C is no hyphen",
                 "090\x83\x7c"
                 "1234",
                 "090", "", kUnknown}),
    NameFromWhat());

TEST(Lenient, ReadingTheCanonicalFormAgreesWithTheExactReading)
{
    // For a number in its canonical form, "0" and digits, both readings agree, with keys of many
    // lengths so the shortening search is exercised. Only lines that begin with an international
    // prefix (0081, 01081) differ, by design: no national number begins so.
    std::mt19937 rng(2005);
    TZarnTreeArrayString dict;
    for (int i = 0; i < 300; ++i) {
        std::string key = "0";
        const int length = static_cast<int>(rng() % 7);
        // Keys are one to seven digits long, the 0 included.
        for (int j = 0; j < length; ++j) {
            key.push_back(static_cast<char>('0' + rng() % 10));
        }
        // Every value is different, so an answer taken from a key of the wrong length cannot look
        // right by chance.
        dict.AddString(key, "c" + std::to_string(i));
    }
    int compared = 0;
    for (int n = 0; n < 50'000; ++n) {
        std::string line = "0";
        // Lines are one to twenty digits long, so some go past the fifteen that are looked at and
        // both readings have to cut them alike.
        const int length = static_cast<int>(rng() % 20);
        for (int j = 0; j < length; ++j) {
            line.push_back(static_cast<char>('0' + rng() % (j < 4 ? 3 : 10)));  // often 0081 and 01081
        }
        if (line.starts_with("0081") || line.starts_with("01081")) {
            continue;
        }
        ++compared;
        ASSERT_EQ(ResolveLine(dict, line, Reading::Lenient), ResolveLine(dict, line, Reading::Exact)) << line;
    }
    // Guards against a test that passes because hardly any line was compared.
    EXPECT_GT(compared, 10'000);
}

// The short cut that skips the lenient reading of a line: it must never be taken where the readings
// differ. Both forms, the block one of the tool's read buffer and the one for any line, say the same.
TEST(Lenient, ReadsTheSameBothWaysOnlyWhereBothReadingsAgree)
{
    const struct {
        std::string_view line;
        // True is a promise that both readings agree; false only sends the line to the full
        // lenient reading. The full-width digit row is false although both readings handle such a
        // digit alike.
        bool same;
    } cases[] = {
        {"09012345678", true},
        {"090-1234-5678", true},
        {" 090 1234 5678", true},
        {"0", true},
        {"", true},
        {"-", true},
        {"00819012345678", false},   // "0081": an international prefix
        {"01081901234567", false},   // "010" "81"
        {"0-1081-9012-345", false},  // the same across separators
        {" 0 0 81 90 1234", false},
        {"0901234567890123", false},  // longer than the exact reading reads
        {"090.1234.5678", false},     // a separator the exact reading does not drop
        {"tel:0901234", false},
        {"\x82\x4f" "901234", false},  // a full-width digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zarn::ReadsTheSameBothWays(c.line), c.same) << c.line;
        // Made anew for each case, so no bytes of an earlier line remain behind this one. The copy
        // checks no bounds: a case longer than 32 bytes would need a larger block.
        unsigned char block[32] = {};
        std::copy(c.line.begin(), c.line.end(), block);
        EXPECT_EQ(zarn::ReadsTheSameBothWays(block, c.line.size()), c.same) << c.line;
    }
    // And on random lines of digits and separators against a dictionary with keys of every length.
    std::mt19937 rng(81);
    // These keys make a wrongly accepted prefix visible. For 00819012345678 the exact reading
    // shortens down to 0 and answers "zero", while the lenient one reads 09012345678 and answers
    // "mobile1".
    TZarnTreeArrayString dict;
    dict.AddString("0", "zero");
    dict.AddString("090", "mobile");
    dict.AddString("0901", "mobile1");
    dict.AddString("081", "eighty-one");
    const char alphabet[] = "0018-9 ";
    for (int n = 0; n < 20'000; ++n) {
        std::string line;
        // At most fifteen bytes, so length alone does not rule a line out.
        const int length = static_cast<int>(rng() % 16);
        for (int j = 0; j < length; ++j) {
            // The 0 stands twice in the alphabet to make prefixes such as 0081 more frequent; the
            // minus one leaves out the literal's closing NUL.
            line.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
        }
        if (zarn::ReadsTheSameBothWays(line)) {
            ASSERT_EQ(ResolveLine(dict, line, Reading::Lenient), ResolveLine(dict, line, Reading::Exact)) << line;
        }
    }
}

TEST(Lenient, ALineFedInPiecesReadsAsAWholeLine)
{
    std::mt19937 rng(932);
    // Lone lead bytes stand beside whole double-byte characters, so that joined pieces also pair
    // up in unplanned ways. The NUL needs the counted constructor, since a plain literal would
    // give an empty string.
    const std::string alphabet[] = {"0",
                                    "8",
                                    "1",
                                    "9",
                                    "+",
                                    "-",
                                    " ",
                                    "(",
                                    ")",
                                    "\x82\x4f",
                                    "\x82\x58",
                                    "\x81\x7c",
                                    "\x81\x7b",
                                    "\x81",
                                    "\x82",
                                    "a",
                                    std::string(1, '\0'),
                                    "\xb0"};
    for (int n = 0; n < 5'000; ++n) {
        std::string line;
        const int parts = static_cast<int>(rng() % 30);
        for (int j = 0; j < parts; ++j) {
            line += alphabet[rng() % std::size(alphabet)];
        }
        const zarn::ReducedNumber whole = ReduceLenient(line);
        // Every position is tried, both ends included, so one piece may be empty and a cut may
        // fall between a lead byte and its trail byte.
        for (std::size_t cut = 0; cut <= line.size(); ++cut) {
            // The reader carries its state from one piece to the next, so each cut needs a new
            // one.
            zarn::LenientReader reader;
            // Once Feed returns false the rest is not fed, and the number must already be final.
            // The comparison below would show a reader that stops too early.
            if (reader.Feed(std::string_view(line).substr(0, cut))) {
                reader.Feed(std::string_view(line).substr(cut));
            }
            // Nothing tells the reader that the line has ended, so the number must be right even
            // if the last byte was a lead byte still waiting for its partner.
            ASSERT_EQ(reader.Number().view(), whole.view()) << ::testing::PrintToString(line) << " cut " << cut;
        }
        for (const char c : whole.view()) {
            ASSERT_TRUE(c >= '0' && c <= '9') << ::testing::PrintToString(line);
        }
    }
}

TEST(Lenient, HugeLinesAreReadInOnePass)
{
    TZarnTreeArrayString dict;
    dict.AddString("090123", kDocomo);
    std::string junkFirst(10'000'000, 'x');
    junkFirst += "090-1234-5678";
    // The number stands behind ten million other bytes: the lenient limit counts digits found, not
    // bytes of the line, whereas the exact reading looks only at the first fifteen bytes.
    EXPECT_EQ(ResolveLine(dict, junkFirst, Reading::Lenient), kDocomo);
    const std::string digits(10'000'000, '9');
    EXPECT_EQ(ReduceLenient(digits).view(), std::string(15, '9'));
    std::string bytes(1'000'000, '\0');
    std::mt19937 rng(7);
    for (char& c : bytes) {
        c = static_cast<char>(rng());
    }
    // What random bytes reduce to cannot be foreseen, so only the upper limit on the size is
    // checked.
    EXPECT_LE(ReduceLenient(bytes).size, zarn::kLineCut);
}

}  // namespace
