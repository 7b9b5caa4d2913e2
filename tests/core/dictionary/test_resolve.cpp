#include <gtest/gtest.h>

#include <random>

#include "ZarnResolve.h"
#include "ZarnTextCodec.h"
#include "case_name.h"

namespace {

using zarn::kUnidentified;
using zarn::ResolveCarrier;
using zarn::ToCp932;

const std::string kDocomo = ToCp932("ﾄﾞｺﾓ");

// The search exactly as the dictionary's contract describes it, one GetState from the root per prefix.
// The fast resolution must agree with it for every line.
std::string ReferenceResolve(const TZarnTreeArrayString& dict, std::string_view line)
{
    const std::string k = zarn::NormaliseNumber(line);
    if (k.empty()) {
        return "";
    }
    switch (dict.GetState(k)) {
        case ksValue: return std::string(dict.GetString(k));
        case ksPrefix: return std::string(kUnidentified);
        case ksAbsent: break;
    }
    for (std::size_t len = k.size() - 1; len >= 1; --len) {
        const std::string p = k.substr(0, len);
        const TKeyState s = dict.GetState(p);
        if (s == ksValue) {
            return std::string(dict.GetString(p));
        }
        if (s == ksPrefix) {
            return "";
        }
    }
    return "";
}

struct ResolveCase {
    const char* what;
    std::string line;  // code page 932 bytes
    std::string expected;
};

// A failing case is shown by what it checks, not as raw bytes.
void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << c.what;
}

class ResolveWithOneKey : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveWithOneKey, GivesTheExpectedResult)
{
    TZarnTreeArrayString dict;
    dict.AddString("090123", kDocomo);
    const auto& c = GetParam();
    EXPECT_EQ(ResolveCarrier(dict, c.line), c.expected) << c.what;
    EXPECT_EQ(ReferenceResolve(dict, c.line), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ResolveWithOneKey,
    ::testing::Values(
        ResolveCase{"hyphens removed, then shortened", "090-1234-5678", kDocomo},
        ResolveCase{"spaces inside and around, 15 bytes", " 090 1234 5678 ", kDocomo},
        ResolveCase{"eleven full-width digits: the cut keeps seven and a lead byte", ToCp932("０９０１２３４５６７８"),
                    kDocomo},
        ResolveCase{"exact match", "090123", kDocomo},
        ResolveCase{"only the beginning of a key", "09012", std::string(kUnidentified)},
        ResolveCase{"a single leading digit", "0", std::string(kUnidentified)},
        ResolveCase{"search meets an inner node and stops", "0312345678", ""},
        ResolveCase{"no key starts with it", "1", ""}, ResolveCase{"empty line", "", ""},
        ResolveCase{"spaces only", "     ", ""}, ResolveCase{"tabs and control bytes only", "\t\r\x01\x1f", ""},
        ResolveCase{"letters", "abc", ""},
        ResolveCase{"nine leading spaces leave 090123 after the cut", "         09012345678", kDocomo},
        ResolveCase{"ten leading spaces leave only 09012", "          09012345678", std::string(kUnidentified)},
        ResolveCase{"a note in full-width brackets after the number", ToCp932("09012345678（自宅）"), kDocomo},
        ResolveCase{"full-width hyphens after the first three digits", ToCp932("090－1234－5678"), ""},
        ResolveCase{"a leading parenthesis", "(090)1234-5678", ""},
        ResolveCase{"a full-width space inside", ToCp932("090　12345678"), ""},
        ResolveCase{"a tab inside the number", "090\t12345678", ""},
        ResolveCase{"NUL bytes",
                    std::string("090\0"
                                "123",
                                7),
                    ""},
        ResolveCase{"a lone lead byte", "\x82", ""},
        ResolveCase{"trailing spaces and a line feed", "090123\n  ", kDocomo}),
    NameFromWhat());

TEST(Resolve, ShorteningStopsAtTheFirstInnerNodeWithKeysOfDifferentLengths)
{
    TZarnTreeArrayString dict;
    dict.AddString("0901", "A");
    dict.AddString("090123", "B");
    EXPECT_EQ(ResolveCarrier(dict, "0901999"), "A");
    EXPECT_EQ(ResolveCarrier(dict, "0901299"), "");
    EXPECT_EQ(ResolveCarrier(dict, "09012"), kUnidentified);
    EXPECT_EQ(ResolveCarrier(dict, "0901"), "A");
}

TEST(Resolve, FullWidthDigitsAreOnlyReplacedOnCharacterBoundaries)
{
    TZarnTreeArrayString dict;
    dict.AddString("0901", "digits");
    // 0x81 0x82 is one character ("≠"), so its trail byte 0x82 and the 0x4F behind it are not "０".
    const std::string shifted = "\x81\x82\x4f";
    EXPECT_EQ(zarn::NormaliseNumber(shifted), shifted);
    EXPECT_EQ(zarn::NormaliseNumber("\x82\x4f\x82\x58"), "09");
    EXPECT_EQ(zarn::NormaliseNumber(ToCp932("０９０１")), "0901");
    EXPECT_EQ(ResolveCarrier(dict, ToCp932("０９０１")), "digits");
}

// Damaged Shift-JIS: a lead byte that no trail byte follows is no character, and removing a separator
// behind it never makes one of it and the byte after the separator. The key is then the one the text the
// bytes decode to (each stray byte a replacement character) gives, so a window that shows the decoded
// text and the command-line tool that reads the bytes agree on every line.
TEST(Resolve, AStrayLeadByteNeverJoinsTheByteBehindASeparator)
{
    EXPECT_EQ(zarn::NormaliseNumber("\x82-O90-1234-5678"), "\x82O9012345678");
    EXPECT_EQ(zarn::NormaliseNumber("\x82 \x4f"), "\x82\x4f");
    TZarnTreeArrayString dict;
    dict.AddString("0901", "A");
    dict.AddString("090", "B");
    EXPECT_EQ(ResolveCarrier(dict, "\x82-O90-1234-5678"), "");
    EXPECT_EQ(ResolveCarrier(dict, "090\x82-O1"), "B");

    std::mt19937 rng(2027);
    const std::string alphabet[] = {"0",    "9",    "1",        "-",        " ",    "\x82",
                                    "\x4f", "\x58", "\x82\x4f", "\x81\x7c", "\xff", "\t"};
    for (int n = 0; n < 20'000; ++n) {
        std::string line;
        for (int j = static_cast<int>(rng() % 16); j > 0; --j) {
            line += alphabet[rng() % std::size(alphabet)];
        }
        const std::string decoded = zarn::EncodeCp932(zarn::DecodeCp932(line)).bytes;
        ASSERT_EQ(ResolveCarrier(dict, line), ResolveCarrier(dict, decoded))
            << "line bytes: " << ::testing::PrintToString(line);
    }
}

TEST(Resolve, NormalisationCutsTrimsAndStrips)
{
    EXPECT_EQ(zarn::NormaliseNumber(" \t090-1234-5678\r"), "09012345678");
    EXPECT_EQ(zarn::NormaliseNumber("1234567890123456789"), "123456789012345");
    EXPECT_EQ(zarn::NormaliseNumber("- - -"), "");
    // Trimming happens before the hyphens go: a hyphen shields the spaces behind it from the trim,
    // and those spaces are then removed as spaces.
    EXPECT_EQ(zarn::NormaliseNumber("- \t"), "");
    EXPECT_EQ(zarn::NormaliseNumber("-\t-"), "\t");
}

TEST(Resolve, AHugeLineCostsOnlyItsFirstFifteenBytes)
{
    TZarnTreeArrayString dict;
    dict.AddString("090123", kDocomo);
    std::string line = "09012345678";
    line.append(10'000'000, 'x');
    EXPECT_EQ(ResolveCarrier(dict, line), kDocomo);
}

TEST(Resolve, AgreesWithTheStepByStepSearchOnRandomLines)
{
    TZarnTreeArrayString dict;
    std::mt19937 rng(20051);
    const char* prefixes[] = {"070", "080", "090", "0", "09", "1"};
    for (int i = 0; i < 400; ++i) {
        std::string key = prefixes[rng() % 6];
        const int extra = static_cast<int>(rng() % 5);
        for (int j = 0; j < extra; ++j) {
            key.push_back(static_cast<char>('0' + rng() % 10));
        }
        dict.AddString(key, "c" + std::to_string(i));
    }
    // Lines from a small alphabet so they hit the tree often: digits, separators, full-width digits,
    // lead bytes, controls.
    const std::string alphabet[] = {"0",        "7",    "8",        "9",  "1",
                                    "2",        "-",    " ",        "\t", "\x82\x4f",
                                    "\x82\x58", "\x82", "\x81\x7c", "a",  std::string(1, '\0'),
                                    "\xff"};
    for (int n = 0; n < 50'000; ++n) {
        std::string line;
        const int parts = static_cast<int>(rng() % 20);
        for (int j = 0; j < parts; ++j) {
            line += alphabet[rng() % std::size(alphabet)];
        }
        ASSERT_EQ(std::string(ResolveCarrier(dict, line)), ReferenceResolve(dict, line))
            << "line bytes: " << ::testing::PrintToString(line);
    }
}

}  // namespace
