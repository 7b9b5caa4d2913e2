// The byte-level text layer (ZarnText.h) where it is more than one step: validating UTF-8 handed over in
// stretches, cutting a text before a whole character, the full-width digits' bytes against the codec, and line
// ends made one LF for the editors (ZarnLines.h).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ZarnLines.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"

namespace {

using namespace std::string_literals;

const unsigned char* Bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Every text once whole, once cut at every place into two stretches, and once a byte at a time: the verdict
// is the one for the whole text, whatever the cut (a character may be split between stretches).
TEST(Utf8Validator, TheVerdictDoesNotDependOnWhereTheTextIsCut)
{
    const struct {
        const char* what;
        std::string text;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII and Japanese", "090-1234-5678（携帯）\n電話番号\n", true},
        {"four-byte characters", "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true},
        {"a character cut off at the end", "abc\xE3\x81", false},
        {"a stray continuation byte", "abc\x80xyz", false},
        {"an overlong form", "\xC0\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a lead byte before ASCII", "\xE3\x81" "a", false},
        {"code page 932", "\x82\x4f\x82\x50\r\n", false},
        {"long valid text then an invalid byte", std::string(300, 'a') + "あ" + std::string(100, 'b') + "\xFF", false},
    };
    for (const auto& c : cases) {
        const std::size_t n = c.text.size();
        zarn::Utf8Validator whole;
        EXPECT_EQ(whole.Feed(Bytes(c.text), n) && whole.Finish(), c.valid) << c.what;
        for (std::size_t cut = 0; cut <= n; ++cut) {
            zarn::Utf8Validator two;
            const bool valid = two.Feed(Bytes(c.text), cut) && two.Feed(Bytes(c.text) + cut, n - cut) && two.Finish();
            EXPECT_EQ(valid, c.valid) << c.what << ", cut at " << cut;
        }
        zarn::Utf8Validator bytewise;
        bool valid = true;
        for (std::size_t i = 0; i < n && valid; ++i)
            valid = bytewise.Feed(Bytes(c.text) + i, 1);
        EXPECT_EQ(valid && bytewise.Finish(), c.valid) << c.what << ", a byte at a time";
    }
}

TEST(WholeCharacters, CutsBeforeTheCharacterThatWouldCrossTheLimit)
{
    const struct {
        const char* what;
        std::string text;
        std::size_t limit;
        bool cp932;
        std::string expected;
    } cases[] = {
        {"shorter than the limit: all of it", "あい", 100, false, "あい"},
        {"UTF-8: a character across the limit is left out", "aあい", 5, false, "aあ"},
        {"UTF-8: a character ending at the limit is kept", "aあい", 7, false, "aあい"},
        {"UTF-8: an invalid byte counts as one", "\xFF\xFF" "あ", 3, false, "\xFF\xFF"},
        {"UTF-8: a character cut off by the end of the text", "ab\xE3\x81", 3, false, "ab"},
        {"cp932: a pair across the limit is left out", "a\x82\x4f\x82\x50", 4, true, "a\x82\x4f"},
        {"cp932: half-width kana are one byte", "\xB1\xB2\xB3", 2, true, "\xB1\xB2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::WholeCharacters(c.text, c.limit, c.cp932), c.expected) << c.what;
}

// What a console can be given of a piece of output now: all of it but a character whose rest is still to
// come; and the first characters of a line a question quotes.
TEST(WholeCharacters, AtTheEndOfAPieceAndByCount)
{
    const struct {
        std::string text;
        bool cp932;
        std::size_t whole;
    } pieces[] = {
        {"", false, 0},
        {"abc", false, 3},
        {"a\xE3\x81\x82", false, 4},
        {"a\xE3\x81", false, 1},  // the rest of あ comes with the next piece
        {"a\xF0\x9F\x98", false, 1},
        {"a\xE3\x41", false, 3},         // no character: nothing to wait for
        {"\x81\x81\x81\x81", false, 4},  // stray continuation bytes
        {"a\x82\x4f", true, 3},
        {"a\x82", true, 1},
        {"\xB1\x82", true, 1},
    };
    for (const auto& c : pieces)
        EXPECT_EQ(zarn::WholeCharactersEnd(c.text, c.text.size(), c.cp932), c.whole) << c.text;

    EXPECT_EQ(zarn::Utf8CharactersEnd("あいう", 2), 6u);
    EXPECT_EQ(zarn::Utf8CharactersEnd("あいう", 3), 9u);
    EXPECT_EQ(zarn::Utf8CharactersEnd("あいう", 9), 9u);
    EXPECT_EQ(zarn::Utf8CharactersEnd("a\xF0\x9F\x98\x80"s + "b", 2), 5u);
    EXPECT_EQ(zarn::Utf8CharactersEnd("ab", 0), 0u);
}

// The bytes the fast paths write and recognise for "０".."９" are the codec's own.
TEST(FullWidthDigits, AreTheCodecsBytesInBothEncodings)
{
    for (unsigned d = 0; d < 10; ++d) {
        const std::string utf8 = zarn::DecodeCp932(zarn::ToCp932(std::string(1, char('0' + d))));
        char cp932[2];
        zarn::PutCp932FullWidthDigit(d, cp932);
        char inUtf8[3];
        zarn::PutUtf8FullWidthDigit(d, inUtf8);
        const std::string expectedUtf8 = "\xEF\xBC"s + char(0x90 + d);  // U+FF10 + d
        EXPECT_EQ(std::string(inUtf8, 3), expectedUtf8) << d;
        EXPECT_EQ(zarn::DecodeCp932(std::string_view(cp932, 2)), expectedUtf8) << d;
        EXPECT_TRUE(zarn::IsUtf8FullWidthDigit(Bytes(expectedUtf8), 3)) << d;
        EXPECT_FALSE(zarn::IsUtf8FullWidthDigit(Bytes(expectedUtf8), 2)) << d;
        EXPECT_EQ(utf8, std::string(1, char('0' + d)));  // ASCII digits stay ASCII
    }
    EXPECT_FALSE(zarn::IsUtf8FullWidthDigit(Bytes("\xEF\xBC\x8F"), 3));  // "／", just before "０"
    EXPECT_FALSE(zarn::IsUtf8FullWidthDigit(Bytes("\xEF\xBC\x9A"), 3));  // "：", just after "９"
}

}  // namespace

// The editors keep lines apart by LF alone: every other line end becomes one LF, in place.
TEST(NormalizeLineEnds, EveryLineEndBecomesOneLf)
{
    const struct {
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {u"", u""},
        {u"090\n080", u"090\n080"},
        {u"090\r\n080\r\n", u"090\n080\n"},
        {u"090\r080\r", u"090\n080\n"},
        {u"\r\r\n\n\r", u"\n\n\n\n"},  // CR CR LF: a line end and a blank line
        {u"a\u2028b\u2029c", u"a\u2028b\u2029c"},
        {u"\r", u"\n"},
    };
    for (const auto& c : cases) {
        std::u16string text = c.text;
        text.resize(zarn::NormalizeLineEnds(text.data(), text.size()));
        EXPECT_EQ(text, c.expected);
        std::wstring wide(c.text.begin(), c.text.end());
        wide.resize(zarn::NormalizeLineEnds(wide.data(), wide.size()));
        EXPECT_EQ(wide, std::wstring(c.expected.begin(), c.expected.end()));
    }
}
