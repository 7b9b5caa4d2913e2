// The character tables that streaming code converts with must give exactly the codec's bytes, for
// valid text and for every kind of damage.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ZarnCharTables.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"

namespace {

// Code page 932 bytes to UTF-8 a character at a time through the tables, all input at hand.
std::string DecodeThroughTables(zarn::Cp932CharTables& tables, const std::string& cp932)
{
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(cp932.data());
    for (std::size_t i = 0; i < cp932.size();) {
        char32_t cp = 0;
        // The true says no more bytes will come, so a lead byte at the end yields a replacement
        // character and length 1. With false it would yield 0, and this loop would stay on that
        // byte for good.
        const std::size_t length = tables.Decode(s + i, cp932.size() - i, true, cp);
        char bytes[4];
        out.append(bytes, zarn::PutUtf8(cp, bytes));
        i += length;
    }
    return out;
}

// UTF-8 to code page 932 a character at a time; '?' for what has no form there, as the codec writes it.
std::string EncodeThroughTables(zarn::Cp932CharTables& tables, const std::string& utf8)
{
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        char32_t cp = 0;
        unsigned char bytes[2];
        const bool valid = zarn::NextUtf8(s + i, utf8.size() - i, length, cp) == zarn::Utf8Step::Char;
        // Zero covers both failures, a byte that is not valid UTF-8 and a character without a form
        // in code page 932; either one writes a single '?'.
        const std::size_t n = valid ? tables.Encode(cp, bytes) : 0;
        if (n == 0) {
            out.push_back('?');
        } else {
            out.append(reinterpret_cast<const char*>(bytes), n);
        }
        // After an invalid step only one byte is passed over, whatever length was reported, so E3
        // 81 cut short gives two question marks, one a byte.
        i += valid ? length : 1;
    }
    return out;
}

// The two texts are not always each other's inverse: a damaged row decodes to U+FFFD, which
// encodes to '?'. The encode test therefore compares with the codec and leaves cp932 out.
struct Case {
    const char* what;
    std::string cp932;
    std::string utf8;
};

// Literals are split where a digit follows a hex escape, which would otherwise take the digit in.
// In 85 40 31 only the 85 is replaced; 40 stays as @ and 31 as 1.
const Case kCases[] = {
    {"ASCII", "090-1234-5678", "090-1234-5678"},
    {"half-width katakana", "\xc4\xde\xba\xd3", "ﾄﾞｺﾓ"},
    {"full-width digits", "\x82\x4f\x82\x58", "０９"},
    {"kanji", "\x8a\xd6\x90\xbc", "関西"},
    {"NEC and IBM extensions", "\x87\x40\xfb\xfc", "①髙"},
    {"full-width minus", "\x81\x7c", "－"},
    {"a pair that forms no character keeps the byte after it",
     "\x85\x40"
     "1",
     "\xEF\xBF\xBD@1"},
    {"a lead byte before a line break", "\x81\n", "\xEF\xBF\xBD\n"},
    {"a lead byte at the end", "12\x82", "12\xEF\xBF\xBD"},
    {"a byte that starts nothing",
     "\xa0"
     "1",
     "\xEF\xBF\xBD"
     "1"},
};

TEST(CharTables, DecodeAsTheCodecDoes)
{
    zarn::Cp932CharTables tables;
    for (const Case& c : kCases) {
        // Holds the codec to the written text first and the tables to the codec next, so a failure
        // tells which of the two moved.
        EXPECT_EQ(zarn::DecodeCp932(c.cp932), c.utf8) << c.what;
        EXPECT_EQ(DecodeThroughTables(tables, c.cp932), zarn::DecodeCp932(c.cp932)) << c.what;
    }
}

TEST(CharTables, EncodeAsTheCodecDoes)
{
    zarn::Cp932CharTables tables;
    for (const Case& c : kCases) {
        EXPECT_EQ(EncodeThroughTables(tables, c.utf8), zarn::EncodeCp932(c.utf8).bytes) << c.what;
    }
    // Input with no row above: 😀 is valid but has no form, one '?' for its four bytes, while the
    // overlong C0 80 and the surrogate are invalid UTF-8 and count by the byte.
    for (const std::string text : {"😀", "é", "\xC0\x80", "\xED\xA0\x80", "\xE3\x81",
                                   "a\xFF"
                                   "b"}) {
        EXPECT_EQ(EncodeThroughTables(tables, text), zarn::EncodeCp932(text).bytes) << text;
    }
}

TEST(CharTables, AgreeWithTheCodecOnRandomBytes)
{
    // One object serves all rounds and both directions, so an answer must not depend on what was
    // converted before it.
    zarn::Cp932CharTables tables;
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 rng(932);
    for (int n = 0; n < 3000; ++n) {
        std::string bytes;
        // From 0 to 11 bytes, so empty input and lead bytes at the very end both turn up.
        const int length = static_cast<int>(rng() % 12);
        for (int i = 0; i < length; ++i) {
            // Mostly the high half, where the two encodings differ.
            bytes.push_back(static_cast<char>(rng() % 4 == 0 ? 0x20 + rng() % 0x60 : 0x80 + rng() % 0x80));
        }
        ASSERT_EQ(DecodeThroughTables(tables, bytes), zarn::DecodeCp932(bytes)) << ::testing::PrintToString(bytes);
        // The same bytes are now read as UTF-8, which makes most of them damaged input for the
        // encoder.
        ASSERT_EQ(EncodeThroughTables(tables, bytes), zarn::EncodeCp932(bytes).bytes)
            << ::testing::PrintToString(bytes);
    }
}

TEST(CharTables, ALeadByteAtTheEndOfWhatIsAtHandWaitsForMore)
{
    zarn::Cp932CharTables tables;
    const unsigned char lead[] = {0x82};
    char32_t cp = 0;
    // Zero means nothing was consumed: the caller keeps the byte and asks again once more has
    // arrived. Told that the input has ended, the same call consumes it.
    EXPECT_EQ(tables.Decode(lead, 1, false, cp), 0u);
    EXPECT_EQ(tables.Decode(lead, 1, true, cp), 1u);
    EXPECT_EQ(cp, zarn::kReplacementChar);
}

}  // namespace
