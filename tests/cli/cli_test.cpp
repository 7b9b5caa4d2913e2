// zarn_tel_cli as a script would run it: files or pipes in, exact bytes out, exit status and messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
    {"07059912345（自宅）", "\t07059912345（自宅）"},  // placeholder: filled in below from 070599's carrier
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

TEST_F(CliTest, RowsAreExactInEveryEncodingAndLineEnding)
{
    // 070599's carrier is not quoted anywhere fixed: ask the tool for it alone first.
    Result probe = Run({"--dll-dir", kPluginDir}, Piped("07059912345\n"));
    ASSERT_EQ(probe.status, 0) << probe.err;
    const std::string carrier = probe.out.substr(0, probe.out.find('\t'));
    ASSERT_FALSE(carrier.empty());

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
        EXPECT_EQ(result.status, 0) << c.what;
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

TEST_F(CliTest, OutputThatCannotBeWrittenFails)
{
    const Result result = Run({}, Piped("0901\n"), "/dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write the output: No space left on device"), std::string::npos) << result.err;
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
        {"UTF-16LE with its mark",
         "\xFF\xFE"
         "0\0"
         "9\0"
         "0\0"
         "1\0"
         "0\0"
         "0\0"
         "1\0"
         "\r\0"
         "\n\0"s,
         "", 0, docomo + "0901001\n", ""},
        {"UTF-16BE with its mark",
         "\xFE\xFF"
         "\0000\0009\0000\0001\0000\0000\0001"s,
         "", 0, docomo + "0901001\n", ""},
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
    EXPECT_EQ(result.status, 2);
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
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, "特定できません\t0901\n");
    EXPECT_EQ(unreadable.err, "zarn_tel_cli: cannot open " + missing + ": No such file or directory\n");

    fs::create_directory(dir / "辞書");
    const Result empty = Run({"--dll-dir", (dir / "辞書").string(), file});
    EXPECT_EQ(empty.status, 69);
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
        EXPECT_EQ(result.status, 69) << folder;
        EXPECT_EQ(result.out, "") << folder;
        EXPECT_EQ(result.err, expected) << folder;

        const Result info = Run({"--info", "--dll-dir", folder.string()});
        EXPECT_EQ(info.status, 69) << folder;
        EXPECT_EQ(info.err, expected) << folder;
        EXPECT_NE(info.out.find("[検索データ情報]\n" + expected.substr(14)), std::string::npos) << info.out;
    }
}

TEST_F(CliTest, InfoPrintsThePageLines)
{
    const Result result = Run({"--info"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> lines;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 20u) << result.out;
    EXPECT_EQ(lines[0], "[アプリケーション情報]");
    EXPECT_EQ(lines[1], "ZarnNorvane Version " ZARN_TEST_VERSION);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "[検索データ情報]");
    EXPECT_EQ(lines[6], kPluginDirShown + "tel_080" + kPluginSuffix);
    EXPECT_EQ(lines[7], "  携帯電話の電話番号(080)");
    EXPECT_EQ(lines[8], "  2005/08/24");
    EXPECT_EQ(lines[10], kPluginDirShown + "tel_090" + kPluginSuffix);
    EXPECT_EQ(lines[12], "  2005/09/03");
    EXPECT_EQ(lines[15], "  ＰＨＳ電話番号");
    // What the results mean, after the data sets: the window's caution, from the plug-ins' dates.
    EXPECT_EQ(lines[18], "");
    EXPECT_EQ(lines[19], "結果は 2005/08/24～2005/09/03 時点で番号帯が割り当てられていた事業者です。"
                         "その後、番号ポータビリティなどでほかの事業者に移った番号もあります。");

    const Result exported = Run({"--info", "--output-encoding", "cp932", "--crlf"});
    EXPECT_EQ(exported.out.substr(0, 24),
              "\x5b\x83\x41\x83\x76\x83\x8a\x83\x50\x81\x5b\x83\x56\x83\x87\x83\x93\x8f\xee\x95\xf1\x5d\r\n");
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
        EXPECT_EQ(result.status, 64) << bad;
        EXPECT_EQ(result.out, "") << bad;
        EXPECT_NE(result.err.find("--help"), std::string::npos) << bad;
    }
    for (const char* flag : {"--help", "-h", "--dll-dir=/nonexistent -h"}) {
        const Result help = Run(Words(flag), FromFile("/dev/zero"));
        EXPECT_EQ(help.status, 0) << flag;
        EXPECT_EQ(help.out.rfind("Usage: zarn_tel_cli [OPTION]... [FILE]...\n", 0), 0u) << flag;
        EXPECT_EQ(help.err, "") << flag;
    }
    for (const char* flag : {"--version", "-V"}) {
        const Result version = Run(Words(flag), FromFile("/dev/zero"));
        EXPECT_EQ(version.status, 0) << flag;
        EXPECT_EQ(version.out.rfind("zarn_tel_cli (ZarnNorvane) " ZARN_TEST_VERSION "\nCopyright (C) ", 0), 0u) << version.out;
        EXPECT_NE(version.out.find("License MIT"), std::string::npos) << version.out;
    }
}

}  // namespace
