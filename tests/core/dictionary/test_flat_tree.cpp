#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZarnFlatTree.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

namespace {

// The three shipped data tables, read the way the plug-in build reads them: key, carrier, evidence.
void FillShipped(TZarnTreeArrayString& dict)
{
    for (const char* name : {"phs.tsv", "mobile090.tsv", "mobile080.tsv"}) {
        std::ifstream in(std::string(ZARN_SHIPPED_DATA_DIR) + "/" + name);
        ASSERT_TRUE(in) << name;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || line[0] == '@') {
                continue;
            }
            std::istringstream fields(line);
            std::string key, carrier;
            std::getline(fields, key, '\t');
            std::getline(fields, carrier, '\t');
            dict.AddString(key, zarn::ToCp932(carrier));
        }
    }
}

// Keys of mixed lengths, a key that begins others, inner nodes without values, keys of bytes that are
// no digits (lead bytes, controls, NUL, '-' and ' ' which a key never holds after normalisation), a key
// longer than the part of a line that is looked at, and values that are empty or read like the fixed
// "unidentified" text.
void FillOdd(TZarnTreeArrayString& dict)
{
    dict.AddString("0901", "A");
    dict.AddString("090123", "B");
    dict.AddString("0", "zero");
    dict.Add("0801", nullptr);
    dict.Add("08012", nullptr);
    dict.AddString("080123", "");
    dict.AddString("070", std::string(zarn::kUnidentified));
    dict.AddString("\x82\x4f\x82", "lead");
    dict.AddString("\x82", "lone lead");
    dict.AddString("\x81\x7c"
                   "12",
                   "minus");
    dict.AddString("abc", "letters");
    dict.AddString(std::string("1\0"
                               "2",
                               3),
                   "nul");
    dict.AddString("1\t2", "tab");
    dict.AddString("1-2", "never reached");
    dict.AddString("12345678901234567", "too long");
    dict.AddString("123456789012345", "fifteen");
    dict.Add("1234567890123", nullptr);
    dict.AddString("\xff\xfe", "high");
    dict.Add("", std::make_unique<TZarnData>());  // a value that is no text, at the root
}

// Many random keys over a small alphabet, so that lines meet every kind of node.
void FillRandom(TZarnTreeArrayString& dict, unsigned seed)
{
    std::mt19937 rng(seed);
    const char alphabet[] = {'0', '1', '9', 'a', '\x82', '\x4f', '\x58', '\x81', '\t', '\0', '\xff', '-', ' '};
    const std::string texts[] = {"x", "y", "", std::string(zarn::kUnidentified), "long carrier text (z)"};
    for (int i = 0; i < 300; ++i) {
        std::string key;
        const int length = static_cast<int>(rng() % 19);
        for (int j = 0; j < length; ++j) {
            key.push_back(alphabet[rng() % sizeof alphabet]);
        }
        if (rng() % 6 == 0) {
            dict.Add(key, nullptr);
        } else {
            dict.AddString(key, texts[rng() % std::size(texts)] + std::to_string(rng() % 3));
        }
    }
}

// Keys of digits only, one to nine long, nested around the depths the six-digit table works at (a key
// ending three or six digits down, inner nodes without values at those depths, keys going on below six).
void FillDigits(TZarnTreeArrayString& dict, unsigned seed, int keys, int alphabet)
{
    std::mt19937 rng(seed);
    for (int i = 0; i < keys; ++i) {
        std::string key;
        const int length = 1 + static_cast<int>(rng() % 9);
        for (int j = 0; j < length; ++j) {
            key.push_back(static_cast<char>('0' + rng() % alphabet));
        }
        if (rng() % 5 == 0) {
            dict.Add(key, nullptr);
        } else {
            dict.AddString(key, "c" + std::to_string(rng() % 4));
        }
    }
}

// More distinct rows three digits down than the table takes: every line walks.
void FillManyPrefixes(TZarnTreeArrayString& dict)
{
    for (int prefix = 0; prefix < 1000; ++prefix) {
        const std::string high = std::to_string(1000 + prefix).substr(1);
        dict.AddString(high + high, "p" + std::to_string(prefix % 3));  // a different path below each
    }
}

// Random lines made of pieces that hit the tree often.
std::vector<std::string> RandomLines(unsigned seed, std::size_t count)
{
    std::mt19937 rng(seed);
    const std::string pieces[] = {
        "0",    "1",        "2",        "7",        "8",    "9",         "0",    "9", "-", " ", "\t",
        "\r",   "\x82\x4f", "\x82\x58", "\x82\x59", "\x82", "\x81\x7c",  "\x4f", "a", "b", "c", std::string(1, '\0'),
        "\xff", "\xfe",     "090",      "080",      "070",  "1234567890"};
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < count; ++n) {
        std::string line;
        const int parts = static_cast<int>(rng() % 14);
        for (int j = 0; j < parts; ++j) {
            line += pieces[rng() % std::size(pieces)];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

struct Dictionary {
    const char* name;
    std::function<void(TZarnTreeArrayString&)> fill;
};

void PrintTo(const Dictionary& dictionary, std::ostream* out)
{
    *out << dictionary.name;
}

// Lines that begin with digits the way numbers are written, with separators, full-width digits and
// other bytes mixed in, so that the six-digit table meets every way a line can leave it.
std::vector<std::string> DigitLines(unsigned seed, std::size_t count)
{
    std::mt19937 rng(seed);
    // Among them double-byte characters whose second byte is that of a full-width digit.
    const std::string pieces[] = {"0", "1",  "2",    "9",        "0",        "1",        "-",       " ",
                                  "x", "\t", "\x82", "\x82\x4f", "\x82\x50", "\x83\x4f", "\x81\x58"};
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < count; ++n) {
        std::string line;
        const int parts = static_cast<int>(rng() % 18);
        const bool wide = rng() % 3 == 0;  // its digits full-width (code page 932), as lists often have them
        for (int j = 0; j < parts; ++j) {
            const char digit = static_cast<char>('0' + rng() % 3);
            line += rng() % 4 == 0 ? pieces[rng() % std::size(pieces)]
                    : wide         ? std::string{'\x82', static_cast<char>(0x4f + (digit - '0'))}
                                   : std::string(1, digit);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

class FlatTreeAgrees : public ::testing::TestWithParam<Dictionary> {};

TEST_P(FlatTreeAgrees, WithTheTreeOnLinesOfDigits)
{
    TZarnTreeArrayString tree;
    GetParam().fill(tree);
    const zarn::TZarnFlatTree flat(tree);
    for (const std::string& line : DigitLines(78, 60'000)) {
        const std::string_view expected = zarn::ResolveCarrier(tree, line);
        ASSERT_EQ(zarn::ResolveCarrier(flat, line), expected)
            << GetParam().name << ", line bytes: " << ::testing::PrintToString(line);
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            ASSERT_EQ(flat.Answer(flat.ResolveAsciiIndex(line)), expected)
                << GetParam().name << ", ASCII line: " << ::testing::PrintToString(line);
        }
    }
}

TEST_P(FlatTreeAgrees, WithTheTreeOnRandomLines)
{
    TZarnTreeArrayString tree;
    GetParam().fill(tree);
    const zarn::TZarnFlatTree flat(tree);
    for (const std::string& line : RandomLines(77, 60'000)) {
        ASSERT_EQ(zarn::ResolveCarrier(flat, line), zarn::ResolveCarrier(tree, line))
            << GetParam().name << ", line bytes: " << ::testing::PrintToString(line);
    }
}

INSTANTIATE_TEST_SUITE_P(Dictionaries, FlatTreeAgrees,
                         ::testing::Values(Dictionary{"empty", [](TZarnTreeArrayString&) {}},
                                           Dictionary{"shipped", FillShipped}, Dictionary{"odd", FillOdd},
                                           Dictionary{"random1", [](TZarnTreeArrayString& d) { FillRandom(d, 1); }},
                                           Dictionary{"random2", [](TZarnTreeArrayString& d) { FillRandom(d, 2); }},
                                           Dictionary{"shipped and odd",
                                                      [](TZarnTreeArrayString& d) {
                                                          FillShipped(d);
                                                          FillOdd(d);
                                                      }},
                                           Dictionary{"digits",
                                                      [](TZarnTreeArrayString& d) { FillDigits(d, 3, 400, 3); }},
                                           Dictionary{"digits and odd",
                                                      [](TZarnTreeArrayString& d) {
                                                          FillDigits(d, 4, 250, 10);
                                                          FillOdd(d);
                                                      }},
                                           Dictionary{"many prefixes", FillManyPrefixes}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(FlatTree, AnswersAreTheFixedTextsThenEachCarrierOnce)
{
    TZarnTreeArrayString tree;
    FillShipped(tree);
    const zarn::TZarnFlatTree flat(tree);
    EXPECT_EQ(flat.Answer(zarn::TZarnFlatTree::kAnswerEmpty), "");
    EXPECT_EQ(flat.Answer(zarn::TZarnFlatTree::kAnswerUnidentified), zarn::kUnidentified);
    std::set<std::string_view> carriers;
    for (std::size_t i = 2; i < flat.AnswerCount(); ++i) {
        EXPECT_TRUE(carriers.insert(flat.Answer(static_cast<std::uint32_t>(i))).second) << i;
    }
    EXPECT_EQ(flat.Answer(flat.ResolveIndex("090-1234-5678")), tree.GetString("090123"));
    EXPECT_EQ(flat.ResolveIndex("0"), zarn::TZarnFlatTree::kAnswerUnidentified);
    EXPECT_EQ(flat.ResolveIndex("03-1234-5678"), zarn::TZarnFlatTree::kAnswerEmpty);
}

TEST(FlatTree, DigitTableOnlyWhereItFits)
{
    TZarnTreeArrayString shipped;
    FillShipped(shipped);
    EXPECT_GT(zarn::TZarnFlatTree(shipped).DigitBlockCount(), 0u);
    TZarnTreeArrayString many;
    FillManyPrefixes(many);
    EXPECT_EQ(zarn::TZarnFlatTree(many).DigitBlockCount(), 0u);
}

// A six-digit key with nothing below it answers from the digit table whatever follows it; one with keys
// below, or an inner node without a value, still walks on. Lines end right after the sixth digit or go on
// with digits, separators, padding, controls and double-byte characters.
TEST(FlatTree, SixDigitLeavesAnswerWhateverFollows)
{
    TZarnTreeArrayString tree;
    tree.AddString("090123", "leaf");
    tree.AddString("090124", "parent");
    tree.AddString("09012455", "child");
    tree.Add("090125", nullptr);
    tree.AddString("0901256", "below an empty node");
    tree.AddString("0801", "short");
    const zarn::TZarnFlatTree flat(tree);
    for (const char* start : {"090123", "090-123", " 090 123", "090124", "090-124", "090125", "080123"}) {
        for (const char* rest : {"", "5", "55", "-55", " 5 5 ", "\t", "x", "\x82\x54\x82\x54", "\x82", "678901234"}) {
            const std::string line = std::string(start) + rest;
            EXPECT_EQ(zarn::ResolveCarrier(flat, line), zarn::ResolveCarrier(tree, line))
                << ::testing::PrintToString(line);
            if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                EXPECT_EQ(flat.Answer(flat.ResolveAsciiIndex(line)), zarn::ResolveCarrier(tree, line))
                    << ::testing::PrintToString(line);
            }
        }
    }
}

TEST(FlatTree, RebuildReplacesWhatItHeld)
{
    TZarnTreeArrayString tree;
    tree.AddString("090123", "old");
    zarn::TZarnFlatTree flat(tree);
    EXPECT_EQ(zarn::ResolveCarrier(flat, "09012345678"), "old");
    tree.Clear();
    tree.AddString("0801", "new");
    flat.Rebuild(tree);
    EXPECT_EQ(zarn::ResolveCarrier(flat, "09012345678"), "");
    EXPECT_EQ(zarn::ResolveCarrier(flat, "08019999"), "new");
    EXPECT_EQ(zarn::ResolveCarrier(zarn::TZarnFlatTree(), "08019999"), "");
}

}  // namespace
