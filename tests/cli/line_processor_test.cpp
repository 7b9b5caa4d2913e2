// zarn::cli::LineProcessor on its own: line ends at buffer edges, the line rule shared with the window,
// byte-order marks, and where progress may be shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Terminal.h"
#include "cli_model.h"

namespace {

using namespace zarn::cli;
using namespace std::string_literals;

// Google Test builds a new fixture for each test, so every test starts with its own dictionary,
// filled in SetUp before the test body runs.
class LineProcessorTest : public ::testing::Test {
protected:
    void SetUp() override { model::FillDictionary(dict); }

    // Runs the inputs from files and from pipes, with the given buffer, and checks both give rows.
    void ExpectRows(const std::vector<std::string>& inputs, const model::Settings& settings, std::size_t buffer,
                    const std::string& rows, const std::string& what)
    {
        for (const bool pipe : {false, true}) {
            const model::Outcome got = model::Run(dict, inputs, settings, buffer, pipe);
            EXPECT_EQ(got.rows, rows) << what << (pipe ? " (pipe)" : " (file)") << ", buffer " << buffer;
        }
    }

    TZarnTreeArrayString dict;
};

TEST_F(LineProcessorTest, ALastLineWithoutLineEndKeepsItsRowAtEveryBufferEdge)
{
    // The smallest buffer is used so that lines of moderate length already reach its edges.
    constexpr std::size_t kBuffer = LineProcessor::kMinBufferSize;
    // At kBuffer - 1 bytes followed by CR LF, the CR is the last byte of the first buffer's worth
    // and the LF the first of the next; at kBuffer the whole line end falls behind the edge. The
    // multiples repeat this for lines that span several buffers.
    for (const std::size_t length : {kBuffer - 1, kBuffer, kBuffer + 1, 2 * kBuffer, 2 * kBuffer + 1, 3 * kBuffer}) {
        for (const char* end : {"", "\r", "\n", "\r\n"}) {
            const std::string line(length, '5');
            // The second input shows that a line left open is closed at the end of its own input:
            // with no line end at all, "abc" must still start a row of its own instead of joining
            // the digits.
            ExpectRows({line + end, "abc\n"}, {}, kBuffer, "\t" + line + "\n\tabc\n",
                       std::to_string(length) + " bytes ending in '" + end + "'");
        }
    }
    // A last piece that ends inside a character: the character still comes out whole, then the row end.
    const std::string kana = "0000" + std::string(40, '0') + "\xE3\x81\x82"s;
    // The first kana starts at byte 44 + pad and the second at byte kBuffer + 91 + pad, so the
    // four pads try neighbouring offsets of a three-byte character against the buffer edges.
    for (std::size_t pad = 0; pad < 4; ++pad) {
        const std::string line = std::string(pad, '1') + kana + std::string(kBuffer, '2') + kana;
        ExpectRows({line, line}, {}, kBuffer, "\t" + line + "\n\t" + line + "\n", "kana at the edge");
    }
}

TEST_F(LineProcessorTest, CrLfLfAndALoneCrEachEndALine)
{
    const std::string docomo = "\xEF\xBE\x84\xEF\xBE\x9E\xEF\xBD\xBA\xEF\xBE\x93";  // ﾄﾞｺﾓ
    // A row is the carrier, a tab, then the line as it was typed, so a line without a carrier
    // starts with the tab. "a\r\r\nb" gives three rows: the first CR ends "a", the CR LF ends an
    // empty line, and "b" gets its row without any line end.
    const struct {
        const char* what;
        // Kept as separate inputs because a pending CR must not carry over: "a\r" then "\nb" gives
        // a blank row between them, while "a\r\nb" in a single input would not.
        std::vector<std::string> inputs;
        std::string rows;
    } cases[] = {
        {"a lone CR between numbers",
         {"0901-0234-5678\r0809999999\r07050012345\n"},
         docomo + "\t0901-0234-5678\n\t0809999999\n\xE3\x82\xA2 long carrier text of more than sixteen "
                  "bytes\t07050012345\n"},
        {"CR CR LF is a blank line", {"a\r\r\nb"}, "\ta\n\t\n\tb\n"},
        {"LF CR is a blank line", {"a\n\rb\r"}, "\ta\n\t\n\tb\n"},
        {"a CR ending one input does not take the LF starting the next", {"a\r", "\nb"}, "\ta\n\t\n\tb\n"},
        {"no row for the empty input nor after a final line end", {"", "\r\n", "x\r"}, "\t\n\tx\n"},
    };
    for (const auto& c : cases) {
        for (const std::size_t buffer : {LineProcessor::kMinBufferSize, LineProcessor::kDefaultBufferSize}) {
            ExpectRows(c.inputs, {}, buffer, c.rows, c.what);
        }
    }
    // A CR LF split by the buffer's edge is still one line end.
    const std::string line(LineProcessor::kMinBufferSize - 1, '7');
    // The first CR is byte kMinBufferSize - 1 and its LF is byte kMinBufferSize, so the pair
    // straddles the edge. The second CR is byte 2 * kMinBufferSize, so there the cut comes just
    // before the pair. A pair taken as two line ends would show as a blank row.
    ExpectRows({line + "\r\n" + line + "\r\nz"}, {}, LineProcessor::kMinBufferSize,
               "\t" + line + "\n\t" + line + "\n\tz\n", "CR LF across the edge");
}

TEST_F(LineProcessorTest, ByteOrderMarks)
{
    const std::string zero = "\xEF\xBC\x90";  // ０, which every key starts like
    const std::string unknown = zarn::DecodeCp932(zarn::kUnidentified);
    // The fields are input encoding, output encoding and CR LF row ends. Naming the input
    // encoding, instead of leaving the default {}, is what makes a UTF-16 mark an error in the
    // last two cases.
    const model::Settings utf8{Encoding::Utf8, Encoding::Utf8, false};
    const model::Settings cp932{Encoding::Cp932, Encoding::Utf8, false};
    // In the first case the bytes C4 DE after the mark cannot be UTF-8, since DE does not continue
    // a character led by C4. The text is therefore read as Shift-JIS despite its mark, and 82 4F
    // becomes the full-width zero.
    const struct {
        const char* what;
        // Inputs with zero bytes need the s suffix, or the string would stop at the first zero.
        // "\0000" is the octal escape \000 followed by the character 0, which makes the bytes 00
        // 30, a big-endian "0".
        std::string input;
        model::Settings settings;
        std::string rows;
        int error;
    } cases[] = {
        {"a UTF-8 mark before Shift-JIS: Shift-JIS",
         "\xEF\xBB\xBF\xC4\xDE\r\n\x82\x4F",
         {},
         "\t\xEF\xBE\x84\xEF\xBE\x9E\n" + unknown + "\t" + zero + "\n",
         0},
        {"a UTF-8 mark before UTF-8: UTF-8", "\xEF\xBB\xBF" + zero + "\n", {}, unknown + "\t" + zero + "\n", 0},
        {"UTF-16LE",
         "\xFF\xFE"
         "x\0"
         "9\0"
         "\r\0"
         "\n\0"
         "\x10\xFF"
         "\r\0"s,
         {},
         "\tx9\n" + unknown + "\t" + zero + "\n",
         0},
        {"UTF-16BE, a lone CR",
         "\xFE\xFF"
         "\0a"
         "\0\r"
         "\xD8\x3D\xDE\x00"s,
         {},
         "\ta\n\t\xF0\x9F\x98\x80\n",
         0},
        {"UTF-16 with a named encoding is refused",
         "\xFF\xFE"
         "0\0"s,
         utf8, "", kUtf16WithNamedEncoding},
        {"also as cp932",
         "\xFE\xFF"
         "\0000"s,
         cp932, "", kUtf16WithNamedEncoding},
    };
    for (const auto& c : cases) {
        for (const bool pipe : {false, true}) {
            const model::Outcome got = model::Run(dict, {c.input}, c.settings, LineProcessor::kMinBufferSize, pipe);
            EXPECT_EQ(got.rows, c.rows) << c.what;
            // The braces make a list with one element, the code itself, so a readable input is
            // expected to report 0 and not an empty list.
            EXPECT_EQ(got.errors, std::vector<int>{c.error}) << c.what;
        }
    }
    // A long UTF-16 text, its pairs cut at every buffer edge.
    std::string utf16 = "\xFF\xFE";
    std::string rows;
    // Each pass adds six bytes, a surrogate pair and an "a"; every seventh pass adds a two-byte
    // LF, which shifts the pattern so that later edges meet it at other places.
    for (int i = 0; i < 300; ++i) {
        // The literal is split before "a" because \xDEa would be read as one hexadecimal escape.
        // The bytes are D83D DE00 in little-endian order, the pair for the emoji expected below as
        // F0 9F 98 80.
        utf16 += "\x3D\xD8\x00\xDE"
                 "a\0"s +
                 (i % 7 == 0 ? "\n\0"s : ""s);
        // An LF closes one row and opens the next, whose carrier is empty, hence "\n\t". The first
        // tab and the last row end are added in the check after the loop.
        rows += "\xF0\x9F\x98\x80"
                "a"s +
                (i % 7 == 0 ? "\n\t" : "");
    }
    ExpectRows({utf16}, {}, LineProcessor::kMinBufferSize, "\t" + rows + "\n", "long UTF-16");
}

TEST_F(LineProcessorTest, BlocksOnSeveralThreadsGiveWhatOneThreadGives)
{
    std::string many;
    // A line ending in a lone CR is always followed by one starting with "(" or "a", so no CR here
    // pairs up with an LF by accident. The 300th line is "abc\n", so whatever a case appends
    // starts a new line.
    for (int i = 0; i < 300; ++i)
        many += i % 3 == 0 ? "0901-234\r\n" : i % 3 == 1 ? "09011\r" : i % 7 == 2 ? "(0901)234\n" : "abc\n";
    const std::string emoji = "\xF0\x9F\x98\x80";  // no code page 932 form: replaced, reported by line
    const struct {
        const char* what;
        std::string input;
    } cases[] = {
        {"CR LF, lone CR and LF at every block edge", many},
        {"a character replaced late in the file", many + emoji + "\n" + many + emoji},
        {"a line longer than a block in the middle", many + std::string(5000, '9') + "\r\n" + many},
        {"no line end at the end", many + "0801234"},
        {"a lone CR at the very end", many + "\r"},
    };
    for (const auto& c : cases) {
        // The fourth and fifth fields are count and offerLenient. Only the first setting writes
        // code page 932, so only there does the emoji have to be replaced; the last one counts
        // instead of writing rows.
        for (const model::Settings settings : {model::Settings{Encoding::Auto, Encoding::Cp932, true, false, true},
                                               model::Settings{Encoding::Utf8, Encoding::Utf8, false},
                                               model::Settings{Encoding::Auto, Encoding::Utf8, false, true, true}}) {
            // The run without blocks is the reference for all the others. Giving the input twice
            // also checks that totals and line numbers hold up when a second input follows.
            const model::Outcome one = model::Run(dict, {c.input, c.input}, settings, 4096, false);
            // At size 1 any byte can be a cut, including the one between CR and LF, while the line
            // of 5000 digits is longer than every size listed.
            for (const std::size_t block : {1, 2, 7, 9, 16, 64, 4096}) {
                const model::Outcome blocks =
                    model::Run(dict, {c.input, c.input}, settings, 4096, false, LineProcessor::Blocks{3, block, 0});
                const std::string what =
                    std::string(c.what) + ", blocks of " + std::to_string(block) + (settings.count ? ", counted" : "");
                EXPECT_EQ(blocks.rows, one.rows) << what;
                EXPECT_EQ(blocks.rowCount, one.rowCount) << what;
                EXPECT_EQ(blocks.replaced, one.replaced) << what;
                EXPECT_EQ(blocks.firstReplacedLine, one.firstReplacedLine) << what;
                EXPECT_EQ(blocks.summary, one.summary) << what;
                EXPECT_EQ(blocks.lenientWouldAdd, one.lenientWouldAdd) << what;
            }
        }
    }
}

// The offer of lenient reading counts the lines that get no result but a carrier read leniently, on
// every path a line takes: whole ASCII lines, lines of full-width digits, other lines, long lines in
// pieces, as rows or counted.
TEST_F(LineProcessorTest, LinesLenientReadingWouldAddAreCountedOnEveryPath)
{
    // The last line has 5013 bytes before its LF, so the larger buffer below can hold it whole,
    // and it must still add nothing there.
    const std::string input = "(0901)234\n"                                         // ASCII, fast path: +1
                              "0901-234\n"                                          // resolved exactly: 0
                              "abc\n"                                               // nothing either way: 0
                              "\xef\xbc\x90\xef\xbc\x99\xef\xbc\x90\xef\xbc\x91\n"  // ０９０１: resolved: 0
                              "\xef\xbc\x90\xef\xbc\x99\xe2\x88\x92\xef\xbc\x90\xef\xbc\x91\n"  // ０９−０１: +1
                              "001,\xe5\xb1\xb1\xe7\x94\xb0,0901-2345-6789\n"                   // an ID first: +1
                              "12" +
                              std::string(5000, ' ') + "x (0901)234\n";  // a long line read in pieces: 0
    for (const bool count : {false, true}) {
        for (const std::size_t buffer : {LineProcessor::kMinBufferSize, std::size_t{1} << 16}) {
            for (const bool pipe : {false, true}) {
                model::Settings settings{Encoding::Auto, Encoding::Utf8, false, count, true};
                const model::Outcome got = model::Run(dict, {input}, settings, buffer, pipe);
                EXPECT_EQ(got.lenientWouldAdd, 3u)
                    << "buffer " << buffer << (pipe ? " pipe" : " file") << (count ? ", counted" : "");
                // The tally must be a side result only: the same input with the offer switched off
                // has to give the very rows already in got.
                settings.offerLenient = false;
                EXPECT_EQ(model::Run(dict, {input}, settings, buffer, pipe).rows, got.rows) << "rows unchanged";
            }
        }
    }
}

#ifndef _WIN32
TEST(Progress, OnlyOnATerminalThatDoesNotAlsoShowTheRows)
{
    // A pseudo-terminal gives the test a real terminal device even where none is attached. grantpt
    // and unlockpt must come before its other end is opened, and O_NOCTTY keeps it from becoming
    // the controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    const int sameTerminal = open(ptsname(master), O_RDWR | O_NOCTTY);  // another descriptor, same device
    ASSERT_GE(terminal, 0);
    ASSERT_GE(sameTerminal, 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);

    // The first argument is where the rows go, the second where progress would be shown.
    EXPECT_TRUE(ProgressFitsOn(pipeEnds[1], terminal)) << "rows into a pipe, progress on the terminal";
    EXPECT_FALSE(ProgressFitsOn(terminal, terminal)) << "rows and progress on one terminal";
    // The two numbers differ although the device is the same, so comparing descriptor numbers
    // would not be enough.
    EXPECT_FALSE(ProgressFitsOn(sameTerminal, terminal)) << "the same terminal through two descriptors";
    EXPECT_FALSE(ProgressFitsOn(terminal, pipeEnds[1])) << "messages into a pipe";

    for (const int fd : {master, terminal, sameTerminal, pipeEnds[0], pipeEnds[1]})
        close(fd);
}
#else
TEST(Progress, NeverIntoAFileAPipeOrTheNulDevice)
{
    // The C runtime takes NUL for a terminal; no progress line belongs there.
    const int nul = _open("NUL", _O_WRONLY);
    ASSERT_GE(nul, 0);
    int pipeEnds[2];
    ASSERT_EQ(_pipe(pipeEnds, 4096, _O_BINARY), 0);
    // The rows go into a pipe here, which does not stand in the way of progress on a real
    // terminal, so the refusal has to come from NUL itself.
    EXPECT_FALSE(ProgressFitsOn(pipeEnds[1], nul)) << "messages into NUL";
    EXPECT_FALSE(ProgressFitsOn(nul, pipeEnds[1])) << "messages into a pipe";
    for (const int fd : {nul, pipeEnds[0], pipeEnds[1]})
        _close(fd);
}
#endif

}  // namespace
