#include <gtest/gtest.h>

#include <random>

#include "ZarnText.h"
#include "ZarnTextCodec.h"
#include "case_name.h"

namespace {

using zarn::DecodeCp932;
using zarn::EncodeCp932;

struct RoundTrip {
    const char* what;
    std::string utf8;
    std::string cp932;
};

// A failing case is shown by what it checks, not as raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.what;
}

class CodecRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodecRoundTrip, EncodesAndDecodesExactly)
{
    const auto& c = GetParam();
    const auto encoded = EncodeCp932(c.utf8);
    EXPECT_TRUE(encoded.lossless()) << c.what;
    EXPECT_EQ(encoded.bytes, c.cp932) << c.what;
    EXPECT_EQ(DecodeCp932(c.cp932), c.utf8) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodecRoundTrip,
    ::testing::Values(RoundTrip{"ASCII", "090-1234-5678", "090-1234-5678"},
                      RoundTrip{"half-width katakana carrier", "ﾄﾞｺﾓ", "\xc4\xde\xba\xd3"},
                      RoundTrip{"carrier with kanji", "ﾄﾞｺﾓ関西", "\xc4\xde\xba\xd3\x8a\xd6\x90\xbc"},
                      RoundTrip{"the longest shipped carrier", "東北ｲﾝﾃﾘｼﾞｪﾝﾄ通信(PHS)",
                                "\x93\x8c\x96\x6b\xb2\xdd\xc3\xd8\xbc\xde\xaa\xdd\xc4\x92\xca\x90\x4d(PHS)"},
                      RoundTrip{"full-width digits", "０９", "\x82\x4f\x82\x58"},
                      RoundTrip{"full-width letters of the PHS summary", "ＰＨＳ", "\x82\x6f\x82\x67\x82\x72"},
                      RoundTrip{"NEC special characters", "①㈱№", "\x87\x40\x87\x8a\x87\x82"},
                      RoundTrip{"IBM extension kanji", "髙", "\xfb\xfc"},
                      RoundTrip{"full-width hyphen-minus and wave dash as Windows maps them", "－～",
                                "\x81\x7c\x81\x60"},
                      RoundTrip{"backslash stays a backslash", "a\\b", "a\\b"},
                      RoundTrip{"line breaks", "a\r\nb\n", "a\r\nb\n"}, RoundTrip{"empty", "", ""}),
    NameFromWhat());

TEST(Codec, MinusSignEncodesAsTheFullWidthHyphen)
{
    // U+2212 is what other Shift-JIS tables produce for 0x81 0x7C; Windows encodes it there too.
    EXPECT_EQ(EncodeCp932("\xe2\x88\x92").bytes, "\x81\x7c");
}

TEST(Codec, InvalidBytesBecomeReplacementCharactersAndTheRestSurvives)
{
    struct Case {
        std::string cp932;
        std::string utf8;
    };
    const Case cases[] = {
        {"\xff"
         "090",
         "\xef\xbf\xbd"
         "090"},
        {"abc\x82", "abc\xef\xbf\xbd"},                  // a lead byte cut off at the end
        {"\x82\nnext line", "\xef\xbf\xbd\nnext line"},  // the line break is never swallowed
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\x85\x40"
         "1",
         "\xef\xbf\xbd@1"},  // an unassigned double-byte code
        // Single bytes Windows' code-page API reads as U+0080 and private-use characters: none here either.
        {"\x80"
         "0\xa0"
         "1\xfd\xfe",
         "\xef\xbf\xbd"
         "0\xef\xbf\xbd"
         "1\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeCp932(c.cp932), c.utf8) << ::testing::PrintToString(c.cp932);
    }
}

TEST(Codec, UnmappableCharactersAreReportedNotDropped)
{
    const auto encoded = EncodeCp932("090\xf0\x9f\x93\x9e"
                                     "1\xe2\x82\xac");  // 090📞1€
    EXPECT_FALSE(encoded.lossless());
    EXPECT_EQ(encoded.bytes, "090?1?");
    EXPECT_EQ(encoded.unmappable, (std::vector<char32_t>{U'\U0001F4DE', U'\u20AC'}));

    // The characters that Windows' code-page API alone writes as the single bytes 0x80, 0xA0, 0xFD.
    const auto standIns = EncodeCp932("\xc2\x80\xef\xa3\xb0\xef\xa3\xb1");
    EXPECT_EQ(standIns.bytes, "???");

    const auto invalid = EncodeCp932("a\xc3(");  // not UTF-8
    EXPECT_EQ(invalid.bytes, "a?(");
    EXPECT_EQ(invalid.unmappable, (std::vector<char32_t>{U'\uFFFD'}));
}

// UTF-16 without a byte-order mark is told by its zero bytes; text that has a NUL here and there, or
// only non-Latin UTF-16 with no zero byte, is not taken for it.
TEST(Codec, UnmarkedUtf16IsToldByItsZeroBytes)
{
    using namespace std::string_literals;
    using zarn::TextMark;
    const struct {
        const char* what;
        std::string bytes;
        TextMark mark;
        std::string utf8;  // DecodeUnknownText's result
    } cases[] = {
        {"a list in UTF-16LE", "0\0009\0000\0\r\0\n\0\x10\xff"s, TextMark::Utf16LE, "090\r\n０"},
        {"a list in UTF-16BE", "\0000\0009\0000\0\n"s, TextMark::Utf16BE, "090\n"},
        {"one digit in UTF-16LE", "0\0"s, TextMark::Utf16LE, "0"},
        {"a NUL in a UTF-8 line", "090-1234\0-5678\n"s, TextMark::None, "090-1234\0-5678\n"s},
        {"odd length", "0\0009\0\n"s, TextMark::None, "0\0009\0\n"s},
        {"UTF-16LE without a zero byte (only kana)", "\x42\x30\x44\x30"s, TextMark::None, "B0D0"},
        {"only NUL bytes", std::string(8, '\0'), TextMark::None, std::string(8, '\0')},
        {"empty", "", TextMark::None, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zarn::FindUnmarkedUtf16(c.bytes), c.mark) << c.what;
        EXPECT_EQ(zarn::DecodeUnknownText(c.bytes), c.utf8) << c.what;
    }

    // A file longer than the start that decides, with a stray byte at its end, is UTF-16 all the same (as
    // the command-line tool reads it): its lines, and the stray byte as one replacement character.
    std::string list;
    std::string lines;
    while (list.size() < zarn::kUnmarkedUtf16Sample + 2) {
        list += "0\0009\0000\0-\0001\0\n\0"s;
        lines += "090-1\n";
    }
    list += 'x';
    EXPECT_EQ(zarn::DecodeUnknownText(list), lines + "\xEF\xBF\xBD");
}

TEST(Codec, LongTextConvertsInOnePiece)
{
    std::string utf8;
    std::string cp932;
    for (int i = 0; i < 20000; ++i) {
        utf8 += "０９０－ﾄﾞｺﾓ\n";
        cp932 += "\x82\x4f\x82\x58\x82\x4f\x81\x7c\xc4\xde\xba\xd3\n";
    }
    EXPECT_EQ(EncodeCp932(utf8).bytes, cp932);
    EXPECT_EQ(DecodeCp932(cp932), utf8);
}

TEST(Codec, UnknownTextIsUtf8WhenValidOtherwiseCodePage932)
{
    EXPECT_EQ(zarn::DecodeUnknownText("\xef\xbb\xbf"
                                      "090\xef\xbc\x90"),
              "090\xef\xbc\x90");
    EXPECT_EQ(zarn::DecodeUnknownText("090\xef\xbc\x90"), "090\xef\xbc\x90");
    EXPECT_EQ(zarn::DecodeUnknownText("\xc4\xde\xba\xd3"), "ﾄﾞｺﾓ");
    EXPECT_EQ(zarn::DecodeUnknownText(""), "");
    EXPECT_TRUE(zarn::IsValidUtf8("plain"));
    EXPECT_FALSE(zarn::IsValidUtf8("\xed\xa0\x80"));  // an encoded surrogate
    EXPECT_FALSE(zarn::IsValidUtf8("\xc0\xaf"));      // an overlong form
}

// The valid start of random text made of the pieces UTF-8 validation must tell apart (ASCII, the three-byte
// characters of Japanese text, the E0 and ED leads with their limits, two- and four-byte characters,
// stray continuation bytes, characters cut short), at every offset and length, against one NextUtf8 step
// after another.
TEST(Codec, ValidUtf8RunAgreesWithCharacterSteps)
{
    const std::string pieces[] = {"0",
                                  "9",
                                  "\n",
                                  "abc",
                                  "\xef\xbc\x90",
                                  "\xe3\x81\x82",
                                  "\xef\xbf\xbd",
                                  "\xe0\xa0\x80",
                                  "\xe0\x9f\xbf",
                                  "\xed\x9f\xbf",
                                  "\xed\xa0\x80",
                                  "\xc2\xa9",
                                  "\xc0\xaf",
                                  "\xf0\x9f\x98\x80",
                                  "\x80",
                                  "\xbf",
                                  "\xef\xbc",
                                  "\xef",
                                  "\xff"};
    std::mt19937 rng(5);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Mostly valid; anything; or like a list: ASCII and three-byte characters for stretches of 64
        // bytes and more, with something else now and then.
        const int kind = round % 3;
        const std::size_t length = 80 + rng() % 240;
        while (text.size() < length) {
            const std::size_t piece = kind == 0 && rng() % 8 != 0   ? rng() % 12
                                      : kind == 2 && rng() % 40 != 0 ? rng() % 6
                                                                     : rng() % std::size(pieces);
            text += pieces[piece];
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t from = rng() % 8;
        const std::size_t n = rng() % (text.size() - from + 1);
        std::size_t expected = 0;
        for (;;) {
            std::size_t length = 0;
            char32_t cp = 0;
            if (expected >= n ||
                zarn::NextUtf8(bytes + from + expected, n - expected, length, cp) != zarn::Utf8Step::Char) {
                break;
            }
            expected += length;
        }
        ASSERT_EQ(zarn::ValidUtf8Run(bytes + from, n), std::min(expected, n))
            << ::testing::PrintToString(text.substr(from, n));
    }
}

TEST(Codec, UnknownTextHonoursItsByteOrderMark)
{
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"a UTF-8 mark before Shift-JIS is still Shift-JIS", "\xef\xbb\xbf\xc4\xde\xba\xd3\r\n\x82\x4f", "ﾄﾞｺﾓ\r\n０"},
        {"UTF-16LE",
         "\xff\xfe"
         "0\0009\0\r\0\n\0\x10\xff"s,
         "09\r\n０"},
        {"UTF-16BE",
         "\xfe\xff"
         "\0000\0009\0\r\0\n\xff\x10"s,
         "09\r\n０"},
        {"UTF-16 outside the BMP", "\xff\xfe\x3d\xd8\x00\xde"s, "\xF0\x9F\x98\x80"},
        {"unpaired surrogates and half a unit",
         "\xff\xfe\x3d\xd8"
         "a\0\x00\xdc"
         "b"s,
         "\xEF\xBF\xBD"
         "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"only the mark", "\xfe\xff", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zarn::DecodeUnknownText(c.bytes), c.utf8) << c.what;
    }

    // Piece by piece, a pair cut anywhere comes out whole.
    const std::string text = "\x3d\xd8\x00\xde"
                             "a\0"s;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        std::string out;
        const std::size_t used = zarn::AppendUtf16AsUtf8(text.substr(0, cut), false, false, out);
        zarn::AppendUtf16AsUtf8(text.substr(used), false, true, out);
        EXPECT_EQ(out, "\xF0\x9F\x98\x80"
                       "a")
            << "cut at " << cut;
    }
}

}  // namespace
