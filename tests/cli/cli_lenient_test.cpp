// zarn_tel_cli --lenient and --summary, run as a script runs them, against the core's own lenient reading
// and summary over the same real plug-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ZarnLenient.h"
#include "ZarnLoader.h"
#include "ZarnResolve.h"
#include "ZarnSummary.h"
#include "ZarnTally.h"
#include "ZarnTextCodec.h"
#include "cli_run.h"

namespace {

using cli_run::kPluginDir;
using cli_run::Result;

class CliLenientTest : public cli_run::CliTest {
protected:
    // Runs the tool with the real plug-ins and the given arguments (a shell word list).
    Result RunTool(const std::vector<std::string>& arguments)
    {
        return Run(cli_run::Args({{"--dll-dir", kPluginDir}, arguments}));
    }

    // The dictionary the tool reads, for computing what it should print: this build's own plug-ins,
    // which hold the same tables when the tool under test is another build's (the Windows one).
    static const TZarnTreeArrayString& Dict()
    {
        static const auto dict = [] {
            auto d = std::make_unique<TZarnTreeArrayString>();
            zarn::LoaderHost host;
            zarn::LoadDictionaries(*d, host, "ZarnNorvane", ZARN_REAL_PLUGIN_DIR);
            return d;
        }();
        return *dict;
    }
};

// Lines as a list holds them (UTF-8): every separator and prefix of lenient reading, dashes with no
// code page 932 form, notes, junk, invalid bytes.
std::vector<std::string> MixedLines()
{
    const std::vector<std::string> pieces = {
        "0", "9", "8", "7",  "1",  "2",   "5",    "81",     "090",  "080",  "070", "1234", "-",       " ", ".",
        "/", "(", ")", "\t", "+",  "+81", "0081", "010-81", "０",   "９",   "１",  "＋",   "－",      "−", "ー",
        "ｰ", "‐", "―", "–",  "　", "．",  "（",   "）",     "携帯", "tel:", "abc", "\xff", "\xe3\x81"};
    std::mt19937 rng(81);
    std::vector<std::string> lines = {"090-1234-5678",
                                      "+81 (0)90-1234-5678",
                                      "０８０－１４０１－２３４５（携帯）",
                                      "tel:070.5001.2345",
                                      "",
                                      "+81",
                                      "+",
                                      "010-81-80-1401-2345"};
    for (int n = 0; n < 3000; ++n) {
        std::string line;
        const int parts = static_cast<int>(rng() % 14);
        for (int j = 0; j < parts; ++j) {
            line += pieces[rng() % pieces.size()];
        }
        lines.push_back(line);
    }
    return lines;
}

TEST_F(CliLenientTest, LenientRowsAgreeWithTheCoreInBothInputEncodings)
{
    const std::vector<std::string> lines = MixedLines();
    std::string utf8;
    std::string cp932;
    std::string expected;
    for (const std::string& line : lines) {
        const zarn::Cp932Encoding encoded = zarn::EncodeCp932(line);  // '?' where code page 932 has nothing
        utf8 += line + "\n";
        cp932 += encoded.bytes + "\r\n";
        expected += zarn::DecodeCp932(zarn::ResolveLine(Dict(), encoded.bytes, zarn::Reading::Lenient)) + "\n";
    }
    const auto results = [](const std::string& out) {
        std::string column;
        std::istringstream rows(out);
        for (std::string row; std::getline(rows, row);) {
            column += row.substr(0, row.find('\t')) + "\n";
        }
        return column;
    };
    const Result fromUtf8 = RunTool({"--lenient", "--input-encoding", "utf-8", Write("utf8.txt", utf8)});
    EXPECT_EQ(fromUtf8.status, 0) << fromUtf8.err;
    EXPECT_EQ(results(fromUtf8.out), expected);
    const Result fromCp932 = RunTool({"--lenient", "--input-encoding", "cp932", Write("cp932.txt", cp932)});
    EXPECT_EQ(fromCp932.status, 0) << fromCp932.err;
    EXPECT_EQ(results(fromCp932.out), expected);
}

// Runs the tool with standard error on a terminal of its own and standard output into outFile; what the
// terminal showed.
std::string RunWithErrorOnATerminal(const std::vector<std::string>& arguments, const std::string& outFile)
{
    // The English texts, whatever the language of the machine running the tests.
    std::vector<char*> env{const_cast<char*>("LC_ALL=C")};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string_view(*variable).rfind("LC_ALL=", 0) != 0)
            env.push_back(*variable);
    }
    env.push_back(nullptr);
    return cli_run::RunOnATerminal(cli_run::Args({{"--dll-dir", kPluginDir}, arguments}), 2, outFile, env.data())
        .value_or("(no terminal)");
}

// Read exactly for a person at a terminal, the tool ends by saying how many lines --lenient would give a
// carrier; the rows are the same bytes, and a script (standard error a pipe or a file) sees nothing new.
TEST_F(CliLenientTest, OffersLenientReadingOnATerminalOnly)
{
    std::string text;
    std::size_t wouldAdd = 0;
    for (const std::string& line : MixedLines()) {
        text += line + "\n";
        const std::string bytes = zarn::EncodeCp932(line).bytes;
        const std::string_view lenient = zarn::ResolveLine(Dict(), bytes, zarn::Reading::Lenient);
        if (zarn::ResolveLine(Dict(), bytes, zarn::Reading::Exact).empty() && !lenient.empty() &&
            lenient != zarn::kUnidentified) {
            ++wouldAdd;
        }
    }
    ASSERT_GT(wouldAdd, 0u);
    const std::string file = Write("mixed.txt", text);
    const Result piped = RunTool({"--input-encoding", "utf-8", file});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");

    const std::string shown = RunWithErrorOnATerminal({"--input-encoding", "utf-8", file}, (dir / "rows").string());
    // The count grouped by thousands, as the window's offer shows it.
    EXPECT_NE(shown.find("with --lenient, " + zarn::GroupedCount(wouldAdd) + " more line(s) would get a carrier"),
              std::string::npos)
        << shown;
    EXPECT_EQ(Read(dir / "rows"), piped.out);
    // Once, at the end: only a summary follows the rows, and the offer comes after it.
    const std::string summary =
        RunWithErrorOnATerminal({"--summary", "--input-encoding", "utf-8", file}, (dir / "summary").string());
    EXPECT_NE(summary.find(" " + std::to_string(wouldAdd) + " "), std::string::npos) << summary;
    // No offer of lenient reading when the lines are read leniently already.
    EXPECT_EQ(RunWithErrorOnATerminal({"--lenient", file}, (dir / "lenient").string()).find("--lenient"),
              std::string::npos);
}

// Lines the set in use leaves blank and the 2020 set knows are counted for a person at a terminal, in
// every path a line takes (ASCII, full-width digits, the general step), and never change a row.
TEST_F(CliLenientTest, OffersThe2020DataSetOnATerminalOnly)
{
    // 070-100, 080-995: designated after 2005; 090-100: in both; 0312345678: no mobile number.
    const std::string text = "070-1001-2345\n０８０９９５１２３４５\nTEL 080-995-1234\n0901001234\n0312345678\n";
    const std::string file = Write("new.txt", text);
    const Result piped = RunTool({file});
    EXPECT_EQ(piped.err, "");
    const std::string shown = RunWithErrorOnATerminal({file}, (dir / "rows").string());
    EXPECT_NE(shown.find("with --data-set 2020, 2 more line(s) would get a carrier"), std::string::npos) << shown;
    EXPECT_EQ(Read(dir / "rows"), piped.out);
    // Read leniently, the line with text in front counts too.
    const std::string lenient = RunWithErrorOnATerminal({"--lenient", file}, (dir / "lenient").string());
    EXPECT_NE(lenient.find(", 3 more line(s)"), std::string::npos) << lenient;
    // With the 2020 set in use, the 2005 set knows none of the blank lines.
    EXPECT_EQ(RunWithErrorOnATerminal({"--data-set", "2020", file}, (dir / "2020").string()).find("--data-set"),
              std::string::npos);
}

TEST_F(CliLenientTest, LenientRowsKeepTheLineAsGiven)
{
    const std::string docomoTokyo = "ﾂｰｶｰｾﾙﾗｰ東京";
    const Result r = RunTool({"--lenient", Write("in.txt", "090－1234－5678\n+81 90 1234 5678（携帯）\nabc\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, docomoTokyo + "\t090－1234－5678\n" + docomoTokyo + "\t+81 90 1234 5678（携帯）\n\tabc\n");
    // Without the option, the same file reads exactly, as it always did.
    EXPECT_EQ(RunTool({(dir / "in.txt").string()}).out, "\t090－1234－5678\n\t+81 90 1234 5678（携帯）\n\tabc\n");
}

TEST_F(CliLenientTest, SummaryBytes)
{
    const std::string a = Write("a.txt", "090-1234-5678\n090-1234-0000\n09012\nabc\n");
    const std::string b = Write("b.txt", "090－1234－5678\n+81 80-1401-2345\n");
    // Both files are counted together, after all input is read.
    const Result exact = RunTool({"--summary", a, b});
    EXPECT_EQ(exact.status, 0) << exact.err;
    EXPECT_EQ(exact.out, "結果なし\t3\t50.0%\nﾂｰｶｰｾﾙﾗｰ東京\t2\t33.3%\n特定できません\t1\t16.7%\n");
    const Result lenient = RunTool({"--lenient", "--summary", "--output-encoding", "cp932", "--crlf", a, b});
    EXPECT_EQ(lenient.status, 0) << lenient.err;
    EXPECT_EQ(lenient.out, zarn::ToCp932("ﾂｰｶｰｾﾙﾗｰ東京\t3\t50.0%\r\nﾄﾞｺﾓ関西\t1\t16.7%\r\n"
                                         "特定できません\t1\t16.7%\r\n結果なし\t1\t16.7%\r\n"));
}

TEST_F(CliLenientTest, SummaryOfNothingAndOfWhatCouldBeRead)
{
    const Result empty = RunTool({"--summary", Write("empty.txt", "")});
    EXPECT_EQ(empty.status, 0) << "\n" << empty.err;
    EXPECT_EQ(empty.out, "特定できません\t0\t0.0%\n結果なし\t0\t0.0%\n");
    // An input that cannot be read is reported; the summary of the others is still printed.
    const Result partly = RunTool({"--summary", (dir / "missing.txt").string(), Write("one.txt", "abc\n")});
    EXPECT_EQ(partly.status, 2) << "\n" << partly.err;
    EXPECT_NE(partly.err.find("missing.txt"), std::string::npos);
    EXPECT_EQ(partly.out, "結果なし\t1\t100.0%\n特定できません\t0\t0.0%\n");
}

TEST_F(CliLenientTest, HugeLinesAreReadLeniently)
{
    // A number after 100 kB of text; a 3 MB run of digits, longer than the tool's read buffer.
    const std::string line1 = std::string(100'000, 'x') + "090-1234-5678";
    const std::string line2(3'000'000, '9');
    const Result r = RunTool({"--lenient", "--summary", Write("huge.txt", line1 + "\n" + line2 + "\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ﾂｰｶｰｾﾙﾗｰ東京\t1\t50.0%\n結果なし\t1\t50.0%\n特定できません\t0\t0.0%\n");
}

}  // namespace
