// zarn_tel_cli as a script would run it: files or pipes in, exact bytes out, exit status and messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZarnTextCodec.h"
#include "cli_run.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using cli_run::Args;
using cli_run::CliTest;
using cli_run::FromFile;
using cli_run::Input;
using cli_run::kCli;
using cli_run::kPluginDir;
using cli_run::kPluginDirShown;
using cli_run::kPluginSuffix;
using cli_run::Piped;
using cli_run::Result;
using cli_run::Words;

// One input line and the row it becomes, both as UTF-8 text (the table is turned into code page 932
// for the cp932 cases). The rows are written without their line break.
struct Row {
    const char* line;
    const char* row;
};
const std::vector<Row> kRows = {
    {"090-1001-2345", "ﾄﾞｺﾓ四国\t090-1001-2345"},
    {" 090 1101 2345 ", "KDDI\t 090 1101 2345 "},
    {"０８０１４０１２３４５", "ﾄﾞｺﾓ関西\t０８０１４０１２３４５"},
    {"07059912345（自宅）", "\t07059912345（自宅）"},  // the carrier is put in front from the data table
    {"0901", "特定できません\t0901"},
    {"07060012345", "\t07060012345"},
    {"090－1234－5678", "\t090－1234－5678"},
    {"", "\t"},
    {"abc", "\tabc"},
    {"07050012345", "鷹山(PHS)\t07050012345"},
};

// The rows for a file made of kRows, each line ending in newline, the last one without any.
std::string Lines(const std::string& newline, bool cp932)
{
    std::string text;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        text += cp932 ? zarn::ToCp932(kRows[i].line) : std::string(kRows[i].line);
        if (i + 1 < kRows.size())
            text += newline;
    }
    return text;
}
std::string Rows(const std::string& carrier070599, const std::string& newline, bool cp932)
{
    std::string text;
    for (const Row& row : kRows) {
        std::string utf8 = row.row;
        if (utf8.starts_with("\t07059912345"))
            utf8 = carrier070599 + utf8;
        text += (cp932 ? zarn::ToCp932(utf8) : utf8) + newline;
    }
    return text;
}

// A block's carrier as the shipped data table gives it (UTF-8), not as the tool under test says.
std::string CarrierInTable(const std::string& table, const std::string& block)
{
    std::ifstream in(table, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(block + "\t")) {
            const std::size_t from = block.size() + 1;
            return line.substr(from, line.find('\t', from) - from);
        }
    }
    return {};
}

TEST_F(CliTest, RowsAreExactInEveryEncodingAndLineEnding)
{
    // 070599's carrier is one of the inferred rows of the PHS table: taken from there, so that a tool
    // that resolved the block wrongly could not set its own expectation.
    const std::string carrier = CarrierInTable(ZARN_PHS_TABLE, "070599");
    ASSERT_FALSE(carrier.empty()) << "070599 is not in " << ZARN_PHS_TABLE;

    const std::string utf8Lf = Write("utf8-lf.txt", Lines("\n", false));
    const std::string utf8Crlf = Write("utf8-crlf.txt", "\xEF\xBB\xBF" + Lines("\r\n", false));
    const std::string cp932Crlf = Write("cp932-crlf.txt", Lines("\r\n", true));
    const std::string utf8Rows = Rows(carrier, "\n", false);
    const std::string exportRows = Rows(carrier, "\r\n", true);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        Input input;
        std::string expected;
    } cases[] = {
        {"UTF-8 file, default dll folder", {utf8Lf}, {}, utf8Rows},
        {"UTF-8 with BOM and CRLF", {"--dll-dir", kPluginDir, utf8Crlf}, {}, utf8Rows},
        {"cp932 file, told apart automatically", {cp932Crlf}, {}, utf8Rows},
        {"cp932 through a pipe", {}, Piped(Read(cp932Crlf)), utf8Rows},
        {"cp932 named", {"--input-encoding", "cp932", "-"}, FromFile(cp932Crlf), utf8Rows},
        {"the TSV export's bytes from cp932", {"--output-encoding", "cp932", "--crlf", cp932Crlf}, {}, exportRows},
        {"the TSV export's bytes from UTF-8", {"--output-encoding=cp932", "--crlf"}, Piped(Read(utf8Lf)), exportRows},
        {"two files in a row: the unfinished last line stays its own row",
         {utf8Lf, cp932Crlf},
         {},
         utf8Rows + utf8Rows},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments, c.input);
        EXPECT_EQ(result.status, 0) << c.what << "\n" << result.err;
        EXPECT_EQ(result.out, c.expected) << c.what;
        EXPECT_EQ(result.err, "") << c.what;
    }
}

TEST_F(CliTest, BytesWithoutACharacterAreMarkedNotDropped)
{
    const struct {
        const char* what;
        std::string input;
        std::string options;
        std::string expected;
        std::string warning;  // part of standard error, or "" for none
    } cases[] = {
        {"a cut cp932 lead byte becomes U+FFFD", "090\x82\n\x82\x4f\x82\x4f\x80x\n", "",
         "\t090\xEF\xBF\xBD\n\t\xEF\xBC\x90\xEF\xBC\x90\xEF\xBF\xBDx\n", ""},
        {"a stray lead byte before a hyphen stays apart from the byte behind it, as the window reads it",
         "\x82-O90-1234-5678\n", "--input-encoding cp932", "\t\xEF\xBF\xBD-O90-1234-5678\n", ""},
        {"invalid UTF-8 under --input-encoding utf-8 becomes U+FFFD", "0901\xff\n", "--input-encoding utf-8",
         "\t0901\xEF\xBF\xBD\n", ""},
        {"no cp932 form: '?' and a warning with the count and the first line",
         "090\n0901001\xF0\x9F\x98\x80\xE2\x82\xAC\n\xC3\xA9\n", "--output-encoding cp932",
         "\x93\xc1\x92\xe8\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\t090\n"
         "\xc4\xde\xba\xd3\x8e\x6c\x8d\x91\t0901001??\n\t?\n",
         "3 character(s) have no code page 932 form and were written as '?' (the first on line 2 of "},
    };
    for (const auto& c : cases) {
        const std::string file = Write("input.txt", c.input);
        const Result result = Run(Args({Words(c.options), {file}}));
        EXPECT_EQ(result.status, 0) << c.what << "\n" << result.err;
        EXPECT_EQ(result.out, c.expected) << c.what;
        if (c.warning.empty()) {
            EXPECT_EQ(result.err, "") << c.what;
        } else {
            EXPECT_NE(result.err.find(c.warning + file + ")"), std::string::npos) << c.what << "\n" << result.err;
        }
    }
}

TEST_F(CliTest, AutoDecidesOnTheWholeFileAndOnAWindowOfAPipe)
{
    // "é" in UTF-8 near the start, a code page 932 "０" (no UTF-8) two mebibytes later.
    std::string text = "\xC3\xA9\n";
    for (int i = 0; i < 200'000; ++i)
        text += "0901001234\n";
    text += "\x82\x4f\n";
    const std::string file = Write("mixed.txt", text);

    const Result whole = Run({file});  // a file is read to its end before deciding: code page 932
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out.substr(0, 8), "\t\xEF\xBE\x83\xEF\xBD\xA9\n");  // "ﾃｩ"
    EXPECT_TRUE(whole.out.ends_with("\t\xEF\xBC\x90\n"));               // "０"

    const Result piped = Run({}, Piped(Read(file)));  // a pipe decides on a window: UTF-8, later U+FFFD
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.substr(0, 4), "\t\xC3\xA9\n");
    EXPECT_TRUE(piped.out.ends_with("\t\xEF\xBF\xBD\x4f\n"));
}

// A file of 8 MiB or more has its encoding decided by several threads, one part each: every part counts.
// Here the start is ASCII, then comes code page 932 text that is valid UTF-8 as well ("ﾃｩ" is the bytes
// of "é"), and only the end holds bytes that UTF-8 cannot read ("０"): the file is code page 932.
TEST_F(CliTest, ALargeFileIsDecidedOnAllOfItsParts)
{
    std::string text;
    while (text.size() < 6 * 1024 * 1024)
        text += "0901001234\n";
    while (text.size() < 11 * 1024 * 1024)
        text += "\xC3\xA9\n";
    while (text.size() < 12 * 1024 * 1024)
        text += "\x82\x4f\n";
    const std::string file = Write("large-cp932.txt", text);
    const Result decided = Run({file});
    ASSERT_EQ(decided.status, 0) << decided.err;
    const Result cp932 = Run({"--input-encoding", "cp932", file});
    ASSERT_EQ(cp932.status, 0) << cp932.err;
    EXPECT_TRUE(decided.out.ends_with("\t\xEF\xBC\x90\n")) << "the last line is \"０\"";
    EXPECT_NE(decided.out.find("\t\xEF\xBE\x83\xEF\xBD\xA9\n"), std::string::npos) << "\"ﾃｩ\" read as code page 932";
    EXPECT_TRUE(decided.out == cp932.out) << "auto and cp932 differ";
}

// Files of 8 MiB or more are made into rows by several threads; non-ASCII text other than full-width digits
// gives every worker its own character tables. The Windows tool once faulted as its workers ended (rows
// of a crash report in the output, a missing summary): every run here must end as the first.
TEST_F(CliTest, LargeNonAsciiFilesEndCleanlyRunAfterRun)
{
    const std::string line = "090-1234-5678（携帯）";
    std::string text;
    for (int i = 0; i < 400'000; ++i)
        text += line + "\n";
    const std::string file = Write("jp.txt", text);
    const Result first = Run({file});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const std::string row = first.out.substr(0, first.out.find('\n') + 1);
    const std::string carrier = row.substr(0, row.find('\t'));
    EXPECT_FALSE(carrier.empty()) << row;
    EXPECT_EQ(row, carrier + "\t" + line + "\n");
    std::string rows;
    for (int i = 0; i < 400'000; ++i)
        rows += row;
    EXPECT_TRUE(first.out == rows) << first.out.size() << " bytes of rows, " << rows.size() << " expected";
    for (int run = 0; run < 3; ++run) {
        const Result summary = Run({"--summary", file});
        EXPECT_EQ(summary.status, 0) << "run " << run << "\n" << summary.err;
        EXPECT_EQ(summary.err, "") << "run " << run;
        EXPECT_EQ(summary.out, carrier + "\t400000\t100.0%\n特定できません\t0\t0.0%\n結果なし\t0\t0.0%\n")
            << "run " << run;
    }
}

// On a Windows console the rows are text whatever the output encoding (a Japanese console's code page 932
// would show UTF-8 bytes as mojibake); a terminal elsewhere, like a file or a pipe, gets the encoding's
// bytes. Wine makes a console of a terminal: the tool's standard output is one here, its rows read back.
TEST_F(CliTest, RowsOnATerminalAreTextOnAWindowsConsoleAndBytesElsewhere)
{
    const bool windows = std::getenv("ZARN_WINDOWS_CLI") != nullptr;
    const std::string file = Write("two.txt", "090-1001-2345\n０９０１００１２３４５\n");
    const std::optional<std::string> shown =
        cli_run::RunOnATerminal({"--output-encoding", "cp932", file}, 1, {}, environ);
    ASSERT_TRUE(shown.has_value()) << "no terminal, or the tool did not start";
    const std::string docomo = windows ? "ﾄﾞｺﾓ四国" : "\xc4\xde\xba\xd3\x8e\x6c\x8d\x91";
    const std::string digits = windows ? "０９０１００１２３４５" : zarn::ToCp932("０９０１００１２３４５");
    EXPECT_NE(shown->find(docomo), std::string::npos) << *shown;
    EXPECT_NE(shown->find(digits), std::string::npos) << *shown;
}

TEST_F(CliTest, OutputThatCannotBeWrittenFails)
{
    const Result result = Run({}, Piped("0901\n"), "/dev/full");
    EXPECT_EQ(result.status, 1) << "\n" << result.err;
    EXPECT_NE(result.err.find("cannot write the output: No space left on device"), std::string::npos) << result.err;
}

// With standard output closed (`>&-`) the first file opened would take its number: the tool says that the
// output is closed rather than that the file is its own output.
TEST_F(CliTest, ClosedStandardOutputIsNamed)
{
    const std::string file = Write("list.txt", "0901\n");
    zarn_test::ProgramRun run;
    run.argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >&-", kCli, file};
    const Result result = zarn_test::RunProgram(run);
    EXPECT_EQ(result.status, 1) << result.err;
    if (std::getenv("ZARN_WINDOWS_CLI") != nullptr) {
        // Wine hands the Windows tool a standard output handle all the same: the first write fails.
        EXPECT_EQ(result.err, "zarn_tel_cli: cannot write the output: Bad file descriptor\n");
    } else {
        EXPECT_EQ(result.err, "zarn_tel_cli: standard output is closed: nothing can be written\n");
    }
}

TEST_F(CliTest, LineLongerThanAnyBufferStaysOneRow)
{
    std::string longLine = "0901001";
    for (int i = 0; i < 1'500'000; ++i)
        longLine += "\xE3\x81\x82";  // "あ", split across every buffer edge
    const std::string file = Write("long.txt", longLine + "\r\n0901\n");
    const Result result = Run({"--output-encoding", "cp932", file});
    ASSERT_EQ(result.status, 0) << result.err;
    std::string expected = "\xc4\xde\xba\xd3\x8e\x6c\x8d\x91\t0901001";  // ﾄﾞｺﾓ四国
    for (int i = 0; i < 1'500'000; ++i)
        expected += "\x82\xa0";
    expected += "\n\x93\xc1\x92\xe8\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\t0901\n";
    EXPECT_TRUE(result.out == expected) << "output of " << result.out.size() << " bytes differs";

    // The same line in code page 932 (the split now falls between a lead and a trail byte), to UTF-8.
    std::string cp932Line = "0901001";
    for (int i = 0; i < 1'500'000; ++i)
        cp932Line += "\x82\xa0";
    const Result decoded = Run({"--input-encoding", "cp932", Write("long932.txt", cp932Line + "\n")});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_TRUE(decoded.out == "ﾄﾞｺﾓ四国\t" + longLine + "\n")
        << "output of " << decoded.out.size() << " bytes differs";
}

TEST_F(CliTest, ALastLineFillingTheReadBufferKeepsItsLineEnd)
{
    // A line without a line end that exactly fills the mebibyte read buffer, then another file.
    const std::string fives(std::size_t{1} << 20, '5');
    const std::string a = Write("a.txt", fives);
    const std::string b = Write("b.txt", "0901\n");
    const std::string next =
        "\xE7\x89\xB9\xE5\xAE\x9A\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\t0901\n";
    for (const bool piped : {false, true}) {
        const Result result = piped ? Run({"-", b}, Piped(fives)) : Run({a, b});
        const char* const how = piped ? "a through a pipe" : "a as a file";
        EXPECT_EQ(result.status, 0) << how << "\n" << result.err;
        EXPECT_TRUE(result.out == "\t" + fives + "\n" + next)
            << how << ": " << result.out.size() << " bytes, ending " << result.out.substr(result.out.size() - 40);
    }
}

TEST_F(CliTest, CrLfLfAndALoneCrEachEndALine)
{
    const Result result = Run({}, Piped("090-1001-2345\r0901\r\n07050012345\n\rabc\r"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "ﾄﾞｺﾓ四国\t090-1001-2345\n特定できません\t0901\n鷹山(PHS)\t07050012345\n\t\n\tabc\n");
}

TEST_F(CliTest, ByteOrderMarksDoNotOverruleTheText)
{
    const std::string docomo = "ﾄﾞｺﾓ四国\t";
    // "0901001" with a line end in UTF-16LE, and without one in UTF-16BE.
    const std::string utf16le = "0\0009\0000\0001\0000\0000\0001\0\r\0\n\0"s;
    const std::string utf16be = "\0000\0009\0000\0001\0000\0000\0001"s;
    const struct {
        const char* what;
        std::string input;
        std::string options;
        int status;
        std::string out;
        std::string message;
    } cases[] = {
        {"a UTF-8 mark before Shift-JIS", "\xEF\xBB\xBF\x82\x4F\x82\x58\x82\x4F\x82\x50\x82\x4F\x82\x4F\x82\x50\r\n",
         "", 0, docomo + "０９０１００１\n", ""},
        {"UTF-16LE with its mark", "\xFF\xFE"s + utf16le, "", 0, docomo + "0901001\n", ""},
        {"UTF-16BE with its mark", "\xFE\xFF"s + utf16be, "", 0, docomo + "0901001\n", ""},
        {"UTF-16LE without a mark, known by its zero bytes", utf16le, "", 0, docomo + "0901001\n", ""},
        {"UTF-16BE without a mark", utf16be, "", 0, docomo + "0901001\n", ""},
        {"UTF-16 with a named encoding",
         "\xFF\xFE"
         "0\0"s,
         "--input-encoding utf-8", 2, "", " starts with a UTF-16 byte-order mark: read it with --input-encoding auto"},
    };
    for (const auto& c : cases) {
        const std::string file = Write("marked.txt", c.input);
        const Result result = Run(Args({Words(c.options), {file}}));
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << c.what;
        EXPECT_EQ(result.err, c.message.empty() ? "" : "zarn_tel_cli: " + file + c.message + "\n") << c.what;
    }
}

TEST_F(CliTest, UnreadableInputIsNamedAndTheOthersAreStillDone)
{
    const std::string first = Write("first.txt", "0901\n");
    const std::string last = Write("last.txt", "abc");
    const std::string missing = (dir / "missing.txt").string();
    const Result result = Run({first, missing, dir.string(), last});
    EXPECT_EQ(result.status, 2) << "\n" << result.err;
    EXPECT_EQ(result.out, "特定できません\t0901\n\tabc\n");
    EXPECT_NE(result.err.find(missing + ": No such file or directory"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(dir.string() + ": Is a directory"), std::string::npos) << result.err;
}

// File and folder names in Japanese, as arguments (on Windows they arrive through the UTF-16 command line).
TEST_F(CliTest, JapaneseFileAndFolderNamesAreReadAndNamed)
{
    const std::string file = Write("番号リスト.txt", "0901\n");
    const Result read = Run({"--dll-dir", kPluginDir, file});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, "特定できません\t0901\n");

    const std::string missing = (dir / "無い.txt").string();
    const Result unreadable = Run({missing, file});
    EXPECT_EQ(unreadable.status, 2) << "\n" << unreadable.err;
    EXPECT_EQ(unreadable.out, "特定できません\t0901\n");
    EXPECT_EQ(unreadable.err, "zarn_tel_cli: cannot open " + missing + ": No such file or directory\n");

    fs::create_directory(dir / "辞書");
    const Result empty = Run({"--dll-dir", (dir / "辞書").string(), file});
    EXPECT_EQ(empty.status, 69) << "\n" << empty.err;
    EXPECT_EQ(empty.err,
              "zarn_tel_cli: 電話番号辞書がありません (no dictionary plug-in): " + (dir / "辞書").string() + "\n");
}

TEST_F(CliTest, WithoutPluginsTheToolNamesTheFolderAndReadsNothing)
{
    fs::create_directory(dir / "empty");
    fs::create_directory(dir / "foreign");
    Write("foreign/notlib" + kPluginSuffix, "not a library");
    for (const fs::path& folder : {dir / "empty", dir / "foreign", dir / "missing"}) {
        const std::string expected =
            "zarn_tel_cli: 電話番号辞書がありません (no dictionary plug-in): " + folder.string() + "\n";
        // The input would block if it were read: the tool must stop before it.
        const Result result = Run({"--dll-dir", folder.string(), "-"}, FromFile("/dev/zero"));
        EXPECT_EQ(result.status, 69) << folder << "\n" << result.err;
        EXPECT_EQ(result.out, "") << folder;
        EXPECT_EQ(result.err, expected) << folder;

        const Result info = Run({"--info", "--dll-dir", folder.string()});
        EXPECT_EQ(info.status, 69) << folder << "\n" << info.err;
        EXPECT_EQ(info.err, expected) << folder;
        EXPECT_NE(info.out.find("[検索データ情報]\n" + expected.substr(14)), std::string::npos) << info.out;
    }
}

// The loader's fixture plug-ins of the build under test (under Wine, the Windows build's).
fs::path FixtureDir()
{
    const char* dir = std::getenv("ZARN_TEST_FIXTURE_DIR");
    return dir != nullptr ? fs::path(dir) : fs::path(ZARN_FIXTURE_DIR);
}

// Plug-ins that would take the tool down if it loaded them itself (one reads through a null pointer, one
// writes 4 KiB past its buffer): the tool reads the sound one, names both, prints the page that lists
// them and ends with status 1.
TEST_F(CliTest, BrokenPluginsAreNamedAndTheToolEndsCleanly)
{
    const Result result = Run({"--info", "--dll-dir", (FixtureDir() / "broken" / "several").string()});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out.rfind("[アプリケーション情報]\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("[読み込めなかった電話番号辞書]\n"), std::string::npos) << result.out;
    for (const std::string& named :
         {"a_null" + kPluginSuffix + "」の読み込みに失敗しました: 読み込み中にプラグインが異常終了しました (",
          "b_overflow4k" + kPluginSuffix +
              "」の読み込みに失敗しました: プラグインが 256 バイトの文字列領域の外に書き込みました\n"}) {
        EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
    }
}

// A plug-in slow but steady (400 rows at 20 ms each, 8 s in all) is read; one that changes the current
// folder costs nothing when the plug-in folder was named relative to it; one that calls exit inside
// gettel is named as having ended the reader, not as broken output.
TEST_F(CliTest, SlowAndRoguePluginsCostOnlyThemselves)
{
    const Result slow = Run({"--info", "--dll-dir", (FixtureDir() / "slow400").string()});
    EXPECT_EQ(slow.status, 0) << slow.err;
    EXPECT_NE(slow.out.find("slow400" + kPluginSuffix + "\n  Slow\n"), std::string::npos) << slow.out;

    const fs::path before = fs::current_path();
    fs::current_path(FixtureDir() / "rogue");
    const Result wandering = Run({"--info", "--dll-dir", "chdir"});
    fs::current_path(before);
    EXPECT_EQ(wandering.status, 0) << wandering.err;
    for (const std::string& name : {"a_chdir", "b_next"})
        EXPECT_NE(wandering.out.find(name + kPluginSuffix + "\n  "), std::string::npos) << wandering.out;

    const Result exiting = Run({"--info", "--dll-dir", (FixtureDir() / "rogue" / "exit").string()});
    EXPECT_EQ(exiting.status, 1) << exiting.err;
    EXPECT_NE(exiting.err.find("a_exit" + kPluginSuffix +
                               "」の読み込みに失敗しました: プラグインが読み込み用プログラムを終了させました ("),
              std::string::npos)
        << exiting.err;
}

// One plug-in that fails costs the tool that plug-in alone, as one unreadable file costs cp that file:
// it is named on standard error, every number is resolved with the plug-ins that loaded, and the tool
// ends with status 1; --info prints its page with the failed plug-ins at the end. A truncated copy is
// one of them.
TEST_F(CliTest, APluginThatFailsCostsItselfAlone)
{
    const fs::path plugins = dir / "plugins";
    fs::create_directory(plugins);
    for (const char* name : {"tel_080", "tel_090", "tel_phs"})
        fs::copy_file(fs::path(kPluginDir) / (name + kPluginSuffix), plugins / (name + kPluginSuffix));
    fs::copy_file(FixtureDir() / "broken" / "midway" / ("a_midway" + kPluginSuffix),
                  plugins / ("a_midway" + kPluginSuffix));
    fs::copy_file(FixtureDir() / "refused" / ("b_nan" + kPluginSuffix), plugins / ("tel_081" + kPluginSuffix));
    std::string whole = Read(plugins / ("tel_phs" + kPluginSuffix));
    whole.resize(whole.size() / 2);
    Write("plugins/tel_zcut" + kPluginSuffix, whole);
    const std::string numbers = Write("numbers.txt", "090-1234-5678\n080-1234-5678\n070-5123-4567\n0709-00000\n");

    const Result expected = Run({numbers});
    ASSERT_EQ(expected.status, 0) << expected.err;
    const Result result = Run({"--dll-dir", plugins.string(), numbers});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, expected.out) << "the plug-ins that loaded answer as they do alone";
    const std::string failures[] = {
        "a_midway" + kPluginSuffix + "」の読み込みに失敗しました: 読み込み中にプラグインが異常終了しました (",
        "tel_081" + kPluginSuffix + "」の読み込みに失敗しました: 日付が正しくありません: ",
    };
    for (const std::string& named : failures)
        EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("tel_zcut" + kPluginSuffix + "」の読み込みに失敗しました: ファイルが途中で切れています"),
              std::string::npos)
        << result.err;

    const Result info = Run({"--info", "--dll-dir", plugins.string()});
    EXPECT_EQ(info.status, 1) << info.err;
    // The tool's own lines; a sanitizer build's reader adds its report of the crash in front, with
    // addresses that differ from run to run.
    const auto toolLines = [](const std::string& err) {
        std::string lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("zarn_tel_cli: ", 0) == 0)
                lines += line + '\n';
        }
        return lines;
    };
    EXPECT_EQ(toolLines(info.err), toolLines(result.err));
    const std::size_t heading = info.out.find("\n\n[読み込めなかった電話番号辞書]\n");
    ASSERT_NE(heading, std::string::npos) << info.out;
    const std::string page = info.out.substr(heading);
    EXPECT_NE(page.find("a_midway" + kPluginSuffix + "\n  読み込み中にプラグインが異常終了しました ("),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("tel_081" + kPluginSuffix + "\n  日付が正しくありません: "), std::string::npos) << page;
    // The data sets that loaded are on the page above, and the caution follows them.
    EXPECT_NE(info.out.find("tel_090" + kPluginSuffix + "\n  携帯電話の電話番号(090)\n"), std::string::npos)
        << info.out;
    EXPECT_EQ(info.out.find("Midway"), std::string::npos) << info.out;
}

TEST_F(CliTest, InfoPrintsThePageLines)
{
    const Result result = Run({"--info"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> lines;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 33u) << result.out;
    EXPECT_EQ(lines[0], "[アプリケーション情報]");
    EXPECT_EQ(lines[1], "ZarnNorvane Version " ZARN_TEST_VERSION);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "[検索データ情報]");
    EXPECT_EQ(lines[6], kPluginDirShown + "tel_080" + kPluginSuffix);
    EXPECT_EQ(lines[7], "  携帯電話の電話番号(080)");
    EXPECT_EQ(lines[8], "  2005/08/24");
    EXPECT_EQ(lines[12], kPluginDirShown + "tel_090" + kPluginSuffix);
    EXPECT_EQ(lines[14], "  2005/09/03");
    EXPECT_EQ(lines[19], "  ＰＨＳ電話番号");
    // Each shipped data set says which of its parts rest on public sources and which are inferred.
    for (const std::size_t at : {10u, 16u}) {
        EXPECT_EQ(lines[at].rfind("  公開資料による: 事業者グループ", 0), 0u) << lines[at];
        EXPECT_EQ(lines[at + 1].rfind("  推定: ﾄﾞｺﾓの地域会社", 0), 0u) << lines[at + 1];
    }
    EXPECT_EQ(lines[22].rfind("  公開資料による: ｳｨﾙｺﾑ", 0), 0u) << lines[22];
    EXPECT_EQ(lines[23].rfind("  推定: ﾄﾞｺﾓ(PHS)", 0), 0u) << lines[23];
    // The data sets to choose from, the one in use marked, and what each cannot know.
    EXPECT_EQ(lines[24], "");
    EXPECT_EQ(lines[25], "電話番号辞書 (データセット):");
    EXPECT_EQ(lines[26], "  ● 2005年 (PHS・090・080) [dll] (使用中)");
    EXPECT_EQ(lines[27], "      2005年9月3日より後に指定された番号帯は分かりません (070 の携帯電話番号、080 の大半、"
                         "楽天モバイルの番号)。");
    EXPECT_EQ(lines[28], "  ○ 2020年5月28日 (070・080・090) [dll/2020]");
    EXPECT_EQ(lines[29],
              "      2020年5月28日より後に指定された番号帯は分かりません (楽天モバイルの 070-9 や 060 の番号など)。");
    EXPECT_NE(lines[30].find("番号ポータビリティ"), std::string::npos);
    // What the results mean, after the data sets: the window's caution, from the plug-ins' dates.
    EXPECT_EQ(lines[31], "");
    EXPECT_EQ(lines[32], "結果は 2005/08/24～2005/09/03 時点で番号帯が割り当てられていた事業者です。"
                         "その後、番号ポータビリティなどでほかの事業者に移った番号もあります。");

    const Result exported = Run({"--info", "--output-encoding", "cp932", "--crlf"});
    EXPECT_EQ(exported.out.substr(0, 24),
              "\x5b\x83\x41\x83\x76\x83\x8a\x83\x50\x81\x5b\x83\x56\x83\x87\x83\x93\x8f\xee\x95\xf1\x5d\r\n");
}

// Every block of the 2020 table, read with that data set, gets its holder; 070-900 (designated later)
// gets nothing. The table is read here, not asked of the tool.
TEST_F(CliTest, DataSet2020ResolvesEveryBlockOfItsTable)
{
    std::ifstream table(ZARN_TABLE_2020);
    std::string input, expected;
    std::size_t rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        const std::size_t tab = line.find('\t');
        const std::string number = line.substr(0, tab) + "1234";
        input += number + "\n";
        expected += line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1) + "\t" + number + "\n";
        ++rows;
    }
    ASSERT_EQ(rows, 2479u);
    input += "070-9001-2345\n";
    expected += "\t070-9001-2345\n";
    const Result result = Run({"--data-set", "2020", Write("all.txt", input)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, expected);

    const Result info = Run({"--data-set", "2020", "--info"});
    EXPECT_NE(info.out.find("\n  ● 2020年5月28日 (070・080・090) [dll/2020] (使用中)\n"), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("\n結果は 2020/05/28 時点で"), std::string::npos) << info.out;
}

TEST_F(CliTest, AnUnknownDataSetExits69NamingTheSets)
{
    for (const char* name : {"2019", "..", "2020/..", "tel_080.so"}) {
        const Result result = Run({"--data-set", name}, FromFile("/dev/null"));
        EXPECT_EQ(result.status, 69) << name;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(std::string("no data set '") + name + "'"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("(data sets there: 2020)"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Run({"--data-set="}, FromFile("/dev/null")).status, 64);
}

// The column mode end to end: a Shift-JIS Excel file by its header's name (given in UTF-8 on the command
// line), a UTF-8 file with its byte-order mark, a malformed record named with the others done, a missing
// column refused.
TEST_F(CliTest, SpreadsheetRecordsGetTheirResultAsALastField)
{
    const std::string sjis =
        zarn::ToCp932("氏名,電話番号\r\n\"山田, 太郎\",090-1001-2345\r\n\"メモ\r\n二行\",0901\r\n");
    const std::string sjisFile = Write("excel.csv", sjis);
    Result result = Run({"--csv", "--field", "電話番号", sjisFile});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, zarn::ToCp932("氏名,電話番号,事業者\r\n\"山田, 太郎\",090-1001-2345,ﾄﾞｺﾓ四国\r\n"
                                        "\"メモ\r\n二行\",0901,特定できません\r\n"));

    result = Run({"--tsv", "--field", "2", "--output-encoding", "utf-8"}, Piped("\xEF\xBB\xBF"
                                                                                "a\t07050012345\nb\n"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "\xEF\xBB\xBF"
                          "a\t07050012345\t鷹山(PHS)\nb\t\n");

    result = Run({"--csv", "--field", "2"}, Piped("1,0901\n2,\"0901\n3,0901"));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "1,0901,特定できません\n2,\"0901\n3,0901,特定できません");
    EXPECT_NE(result.err.find("record 2 (line 2)"), std::string::npos) << result.err;

    result = Run({"--csv", "--field", "tel", sjisFile});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("no column named 'tel'"), std::string::npos) << result.err;

    result = Run({"--csv", "--field", "電話番号", "--summary", sjisFile});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "ﾄﾞｺﾓ四国\t1\t50.0%");
}

TEST_F(CliTest, ListBlocksWritesEveryKeyWithItsCarrierAndDate)
{
    const Result result = Run({"--list-blocks"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream in(result.out);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    ASSERT_GT(rows.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "070500\t鷹山(PHS)\t2005/08/24"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "090100\tﾄﾞｺﾓ四国\t2005/09/03"), rows.end());
    const Result cp932 = Run({"--list-blocks", "--output-encoding", "cp932", "--crlf"});
    EXPECT_NE(cp932.out.find(zarn::ToCp932("070500\t鷹山(PHS)\t2005/08/24\r\n")), std::string::npos);
}

TEST_F(CliTest, InfoWithoutPluginsSaysWherePluginsGo)
{
    fs::create_directory(dir / "none");
    const Result result = Run({"--info", "--dll-dir", (dir / "none").string()});
    EXPECT_NE(result.out.find("\n電話番号辞書が読み込まれていません。辞書プラグイン (*" + kPluginSuffix + ") を「" +
                              (dir / "none").string() + "」に置いてください。\n"),
              std::string::npos)
        << result.out;
}

TEST_F(CliTest, BadUsageExits64HelpAndVersionExit0)
{
    for (const char* bad : {"--bogus", "--input-encoding latin1", "--dll-dir", "-x", "--crlf=yes"}) {
        const Result result = Run(Words(bad), FromFile("/dev/null"));
        EXPECT_EQ(result.status, 64) << bad << "\n" << result.err;
        EXPECT_EQ(result.out, "") << bad;
        EXPECT_NE(result.err.find("--help"), std::string::npos) << bad;
    }
    for (const char* flag : {"--help", "-h", "--dll-dir=/nonexistent -h"}) {
        const Result help = Run(Words(flag), FromFile("/dev/zero"));
        EXPECT_EQ(help.status, 0) << flag << "\n" << help.err;
        EXPECT_EQ(help.out.rfind("Usage: zarn_tel_cli [OPTION]... [FILE]...\n", 0), 0u) << flag;
        EXPECT_EQ(help.err, "") << flag;
    }
    for (const char* flag : {"--version", "-V"}) {
        const Result version = Run(Words(flag), FromFile("/dev/zero"));
        EXPECT_EQ(version.status, 0) << flag << "\n" << version.err;
        EXPECT_EQ(version.out.rfind("zarn_tel_cli (ZarnNorvane) " ZARN_TEST_VERSION "\nCopyright (C) ", 0), 0u)
            << version.out;
        EXPECT_NE(version.out.find("License MIT"), std::string::npos) << version.out;
    }
}

TEST_F(CliTest, InfoWithAFileIsBadUsage)
{
    const std::string file = Write("list.txt", "0901\n");
    const Result result = Run({"--info", file});
    EXPECT_EQ(result.status, 64) << "\n" << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zarn_tel_cli: option '--info' takes no FILE: '" + file +
                              "'\nTry 'zarn_tel_cli --help' for more information.\n");
}

// `zarn_tel_cli f >> f` would read its own rows without end, `> f` reads the file the shell emptied: the
// input is refused by name, as cat does, and the other inputs are still done.
TEST_F(CliTest, AnInputThatIsTheOutputIsRefusedAndTheOthersAreDone)
{
    for (const bool append : {true, false}) {
        const std::string same = Write("same.txt", "0901\n");
        const std::string other = Write("other.txt", "abc\n");
        const char* const how = append ? ">>" : ">";
        for (const bool standardInput : {false, true}) {
            Write("same.txt", "0901\n");
            zarn_test::ProgramRun run;
            run.argv = {kCli, standardInput ? "-" : same, other};
            run.stdinFile = standardInput ? same : "";
            run.stdoutFile = same;
            run.appendToStdoutFile = append;
            const Result result = zarn_test::RunProgram(run);
            const std::string name = standardInput ? "standard input" : same;
            EXPECT_EQ(result.status, 2) << how << " " << name << "\n" << result.err;
            EXPECT_EQ(result.err, "zarn_tel_cli: the input file is the file the output goes to: " + name + "\n") << how;
            EXPECT_EQ(Read(same), append ? "0901\n\tabc\n" : "\tabc\n") << how << " " << name;
        }
    }
}

// A producer that writes a line now and then (a person, a slow script) gets each row before it writes the
// next line, also after the first line that decides the encoding. The tool is fed through a pipe of the
// test's own, one line at a time, and each row is awaited before the next line is written.
TEST_F(CliTest, AutoEncodingAnswersASlowPipeLineByLine)
{
    int toTool[2], fromTool[2];
    ASSERT_EQ(pipe(toTool), 0);
    ASSERT_EQ(pipe(fromTool), 0);
    signal(SIGPIPE, SIG_IGN);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toTool[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromTool[1], 1);
    posix_spawn_file_actions_addclose(&actions, toTool[1]);
    posix_spawn_file_actions_addclose(&actions, fromTool[0]);
    std::vector<char*> argv{const_cast<char*>(kCli.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(toTool[0]);
    close(fromTool[1]);

    std::string out;
    // Reads until `rows` rows have come, or gives up after a deadline far beyond any wait of the tool's own.
    const auto awaitRows = [&](int rows) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::count(out.begin(), out.end(), '\n') < rows && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fromTool[0], POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            char bytes[256];
            const ssize_t got = read(fromTool[0], bytes, sizeof bytes);
            if (got <= 0)
                break;
            out.append(bytes, static_cast<std::size_t>(got));
        }
        return std::count(out.begin(), out.end(), '\n') >= rows;
    };
    const std::vector<std::string> lines = {"090-1001-2345\n", "０９０１００１２３４５\n", "abc\n", "0901\n"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(write(toTool[1], lines[i].data(), lines[i].size()), ssize_t(lines[i].size()));
        EXPECT_TRUE(awaitRows(int(i) + 1)) << "no row for line " << i + 1 << " while the pipe stays open: " << out;
    }
    close(toTool[1]);
    awaitRows(int(lines.size()) + 1);  // to the end of the output
    close(fromTool[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    EXPECT_EQ(out, "ﾄﾞｺﾓ四国\t090-1001-2345\nﾄﾞｺﾓ四国\t０９０１００１２３４５\n\tabc\n特定できません\t0901\n");
}

// The messages speak the language of --help: under a Japanese locale a missing file, a usage error and
// the line after it are Japanese (the missing file with the window's words), the rest of the run the same.
TEST_F(CliTest, MessagesSpeakTheLanguageOfHelp)
{
    if (kCli != ZARN_CLI)
        GTEST_SKIP() << "the Windows tool takes the language from the user's settings, not from LANG";
    const std::string missing = (dir / "存在しない.txt").string();
    const std::string file = Write("ok.txt", "0901\n");
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{missing, file}, 2, "zarn_tel_cli: " + missing + " を開けません: ファイルが見つかりません\n"},
        {{dir.string()}, 2, "zarn_tel_cli: " + dir.string() + " を読み込めません: フォルダーです\n"},
        {{"--bogus"},
         64,
         "zarn_tel_cli: 不明なオプションです: '--bogus'\n詳しくは 'zarn_tel_cli --help' を実行してください。\n"},
        {{"--output-encoding", "latin1", file},
         64,
         "zarn_tel_cli: '--output-encoding' の文字コード 'latin1' は使えません (utf-8 か cp932)\n"
         "詳しくは 'zarn_tel_cli --help' を実行してください。\n"},
    };
    for (const auto& c : cases) {
        zarn_test::ProgramRun run;
        run.argv = {kCli, "--dll-dir", kPluginDir};
        run.argv.insert(run.argv.end(), c.arguments.begin(), c.arguments.end());
        run.environment = {"LC_ALL", "LC_MESSAGES", "LANG=ja_JP.UTF-8"};
        const Result result = zarn_test::RunProgram(run);
        EXPECT_EQ(result.status, c.status) << c.arguments.front();
        EXPECT_EQ(result.err, c.err) << c.arguments.front();
    }
}

// --help in Japanese under a Japanese locale, in English otherwise (the manual page follows the latter).
TEST_F(CliTest, HelpSpeaksTheLanguageOfTheLocale)
{
    if (kCli != ZARN_CLI)
        GTEST_SKIP() << "the Windows tool takes the language from the user's settings, not from LANG";
    const struct {
        std::vector<std::string> environment;
        const char* start;
    } cases[] = {
        {{"LC_ALL", "LC_MESSAGES", "LANG=ja_JP.UTF-8"}, "使い方: zarn_tel_cli [オプション]... [ファイル]...\n"},
        {{"LC_ALL=ja_JP.UTF-8", "LANG=C"}, "使い方: zarn_tel_cli"},
        {{"LC_ALL", "LC_MESSAGES=ja_JP.UTF-8", "LANG=en_US.UTF-8"}, "使い方: zarn_tel_cli"},
        {{"LC_ALL=C", "LANG=ja_JP.UTF-8"}, "Usage: zarn_tel_cli [OPTION]... [FILE]...\n"},
        {{"LC_ALL", "LC_MESSAGES", "LANG"}, "Usage: zarn_tel_cli"},
    };
    for (const auto& c : cases) {
        zarn_test::ProgramRun run;
        run.argv = {kCli, "--help"};
        run.environment = c.environment;
        const Result result = zarn_test::RunProgram(run);
        EXPECT_EQ(result.status, 0) << "\n" << result.err;
        EXPECT_EQ(result.out.rfind(c.start, 0), 0u) << c.environment.back() << "\n" << result.out;
    }
}

}  // namespace
