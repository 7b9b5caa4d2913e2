// The tool's own converters and fast paths against the core: the same random lines, UTF-8 and code page
// 932, valid and damaged, in every pair of encodings, with either line end, from files and pipes, with a
// small buffer and the real one, must give the same bytes as the core's codec and resolution give line
// by line.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli_model.h"

namespace {

using namespace zarn::cli;

// Pieces a line is made of. The damaged ones are bytes that are no character of their encoding.
const std::vector<std::string> kUtf8Pieces = {
    "0",
    "1",
    "5",
    "9",
    "0901",
    "0705",
    "0801234",
    "-",
    " ",
    "\t",
    "abc",
    "\xEF\xBC\x90",
    "\xEF\xBC\x99",  // ０ ９
    "\xEF\xBC\x8F",
    "\xEF\xBC\x9A",  // ／ ： on either side of the full-width digits
    "\xE3\x82\xA2",
    "\xEF\xBD\xB1",  // ア ｱ
    "\xE2\x88\x92",
    "\xEF\xBD\x9E",  // − ～
    "\xEF\xBC\x8D",  // －, which code page 932 writes as it writes −
    "\xE2\x91\xA0",
    "\xE7\xBA\x8A",  // ① and 纊 (NEC and IBM extensions)
    "\xC3\xA9",
    "\xF0\x9F\x98\x80",  // é 😀: no code page 932 form
};
const std::vector<std::string> kUtf8Damage = {"\xFF",     "\x80",         "\xE3\x81",
                                              "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
const std::vector<std::string> kCp932Pieces = {
    "0",        "1",        "5",  "9",   "0901",     "0705",     "0801234",
    "-",        " ",        "\t", "abc", "\x82\x4F", "\x82\x58",  // ０ ９
    "\x81\x5E", "\x82\x60",                                       // ／ Ａ: beside them in the code
    "\x83\x41", "\xB1",                                           // ア ｱ
    "\x81\x7C", "\x81\x60",                                       // － ～
    "\x87\x40", "\xFA\x40",                                       // ① and an IBM extension
};
const std::vector<std::string> kCp932Damage = {"\x80",     "\xA0",     "\xFD",     "\x82",
                                               "\x82\x20", "\x82\x7F", "\x85\x40", "\xEF\x40"};
const std::vector<std::string> kLineEnds = {"\n", "\r\n", "\r"};

std::string RandomText(std::mt19937& random, const std::vector<std::string>& pieces,
                       const std::vector<std::string>* damage)
{
    std::string text;
    const int lines = 400;
    for (int i = 0; i < lines; ++i) {
        // Mostly short lines; now and then one longer than the small buffer.
        const std::size_t count = random() % 23 == 0 ? 40 + random() % 60 : random() % 8;
        for (std::size_t j = 0; j < count; ++j) {
            if (damage != nullptr && random() % 9 == 0) {
                text += (*damage)[random() % damage->size()];
            } else {
                text += pieces[random() % pieces.size()];
            }
        }
        if (i + 1 < lines || random() % 2 == 0)
            text += kLineEnds[random() % kLineEnds.size()];
    }
    return text;
}

TEST(CliAgainstCore, SameBytesForTheSameRandomLines)
{
    TZarnTreeArrayString dict;
    model::FillDictionary(dict);
    std::mt19937 random(20261215);

    const struct {
        const char* what;
        Encoding named;
        const std::vector<std::string>& pieces;
        const std::vector<std::string>* damage;
    } texts[] = {
        {"UTF-8", Encoding::Utf8, kUtf8Pieces, nullptr},
        {"damaged UTF-8", Encoding::Utf8, kUtf8Pieces, &kUtf8Damage},
        {"code page 932", Encoding::Cp932, kCp932Pieces, nullptr},
        {"damaged code page 932", Encoding::Cp932, kCp932Pieces, &kCp932Damage},
    };
    // Files also in blocks on two threads: blocks that hold many lines, and blocks smaller than the
    // longer lines (which the line loop then takes over, with the rest of the file).
    const LineProcessor::Blocks oneThread{};
    const LineProcessor::Blocks manyLines{2, 4096, 0};
    const LineProcessor::Blocks tinyBlocks{2, 97, 0};
    const struct {
        std::size_t buffer;
        bool pipe;
        const LineProcessor::Blocks& blocks;
        const char* what;
    } readers[] = {
        {LineProcessor::kMinBufferSize, false, oneThread, ""},
        {LineProcessor::kDefaultBufferSize, false, oneThread, ""},
        {LineProcessor::kDefaultBufferSize, true, oneThread, ""},
        {LineProcessor::kDefaultBufferSize, false, manyLines, ", blocks of 4096 bytes"},
        {LineProcessor::kDefaultBufferSize, false, tinyBlocks, ", blocks of 97 bytes"},
        {LineProcessor::kMinBufferSize, false, manyLines, ", blocks as large as the buffer"},
    };
    for (const auto& t : texts) {
        // Two inputs per run: what one leaves behind must not reach the next.
        const std::vector<std::string> inputs = {RandomText(random, t.pieces, t.damage),
                                                 RandomText(random, t.pieces, t.damage)};
        for (const Encoding input : {t.named, Encoding::Auto}) {
            for (const Encoding output : {Encoding::Utf8, Encoding::Cp932}) {
                for (const bool crlf : {false, true}) {
                    const model::Settings settings{input, output, crlf};
                    const model::Outcome expected = model::Expect(dict, inputs, settings);
                    for (const auto& r : readers) {
                        const model::Outcome got = model::Run(dict, inputs, settings, r.buffer, r.pipe, r.blocks);
                        const std::string what =
                            std::string(t.what) + (input == Encoding::Auto ? ", auto" : ", named") +
                            (output == Encoding::Utf8 ? " to UTF-8" : " to cp932") + (crlf ? ", CR LF" : "") +
                            (r.pipe ? ", pipe" : ", file") + ", buffer " + std::to_string(r.buffer) + r.what;
                        ASSERT_EQ(got.rowCount, expected.rowCount) << what;
                        ASSERT_EQ(got.errors, expected.errors) << what;
                        EXPECT_EQ(got.replaced, expected.replaced) << what;
                        EXPECT_EQ(got.firstReplacedLine, expected.firstReplacedLine) << what;
                        if (got.rows != expected.rows) {
                            std::size_t at = 0;
                            while (at < got.rows.size() && at < expected.rows.size() &&
                                   got.rows[at] == expected.rows[at])
                                ++at;
                            const std::size_t from = at > 40 ? at - 40 : 0;
                            ADD_FAILURE() << what << ": first difference at byte " << at
                                          << "\n  tool: " << ::testing::PrintToString(got.rows.substr(from, 80))
                                          << "\n  core: " << ::testing::PrintToString(expected.rows.substr(from, 80));
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
