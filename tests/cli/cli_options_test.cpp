// The command line as the tool reads it: which elements are options, which are FILEs (in order), and the
// one-line explanation of each kind of usage error.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "CliOptions.h"

namespace {

using namespace zarn::cli;

// What a command line came to, written out so that one string compares all of it.
std::string Parse(std::vector<std::string> args)
{
    // The program name goes in first because element 0 of an argument vector is not an argument;
    // the rows of the table can then list arguments only. The parameter is taken by value, so this
    // insertion leaves the caller's vector alone.
    args.insert(args.begin(), "zarn_tel_cli");
    std::vector<char*> argv;
    // The pointers collected here point into the strings of args, so args must not grow, shrink or
    // be reassigned until the parse is over; that is why the program name is inserted before this
    // loop. The reference is non-const because data() yields a writable char* only for a non-const
    // string.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string error;
    // The count comes from args, not argv, so the closing null pointer is not counted: for {"a"}
    // the count is 2 while argv holds 3 elements.
    const auto options = ParseCommandLine(int(args.size()), argv.data(), error);
    // A failed parse yields the message alone, so error rows in the table check nothing about
    // options read before the mistake.
    if (!options)
        return "error: " + error;
    // Whatever is neither Auto nor Utf8 prints as cp932, so a further Encoding value would need
    // its own branch here to be told apart.
    const auto name = [](Encoding e) { return e == Encoding::Auto ? "auto" : e == Encoding::Utf8 ? "utf8" : "cp932"; };
    std::string out = std::string("in=") + name(options->input) + " out=" + name(options->output);
    // Tests whether a folder was given, not whether its text is empty, before the optional is
    // dereferenced.
    if (options->dllDir)
        out += " dll=" + *options->dllDir;
    // The first pair is spelled out because the list takes its element type from it; the braced
    // entries after it convert to that type. Flags print in this fixed order, not in command-line
    // order: "--csv --header" comes out as " header csv".
    for (const auto& [set, flag] : {std::pair{options->crlf, " crlf"},
                                    {options->lenient, " lenient"},
                                    {options->summary, " summary"},
                                    {options->info, " info"},
                                    {options->listBlocks, " list-blocks"},
                                    {options->outputNamed, " out-named"},
                                    {options->columns.header, " header"},
                                    {options->help, " help"},
                                    {options->version, " version"}})
        if (set)
            out += flag;
    const Columns& columns = options->columns;
    // A delimiter of 0 stands for no column mode, and then field and column name are left out of
    // the string.
    if (columns.delimiter != 0) {
        out += columns.delimiter == ',' ? " csv" : " tsv";
        // A name wins over a number and is quoted, which keeps the two apart: "--field 07" prints
        // field=7, "--field=電話番号" prints field='電話番号'.
        out += columns.fieldName.empty() ? " field=" + std::to_string(columns.fieldNumber)
                                         : " field='" + columns.fieldName + "'";
        out += " column='" + columns.columnName + "'";
    }
    // Brackets mark where each name starts and ends, so a lone "-" or an option-like name after
    // "--" stays visible as a FILE.
    for (const std::string& file : options->files)
        out += " [" + file + "]";
    return out;
}

// Table-driven: each row is parsed afresh through Parse and compared as a whole string, so an
// option set by accident fails a row just as a missing one does.
TEST(CliOptionsTest, OptionsFilesAndUsageErrors)
{
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{}, "in=auto out=utf8"},
        {{"a", "--crlf", "-", "b"}, "in=auto out=utf8 crlf [a] [-] [b]"},
        {{"--dll-dir", "d", "--input-encoding=cp932", "--output-encoding", "sjis"},
         "in=cp932 out=cp932 dll=d out-named"},
        {{"--dll-dir=--info", "--lenient", "--summary", "--info"}, "in=auto out=utf8 dll=--info lenient summary info"},
        {{"--dll-dir", "--info"}, "in=auto out=utf8 dll=--info"},
        {{"-h", "x", "-V", "--help", "--version"}, "in=auto out=utf8 help version [x]"},
        {{"a", "--", "-h", "--crlf", "-"}, "in=auto out=utf8 [a] [-h] [--crlf] [-]"},
        {{"--input-encoding", "utf-8", "--output-encoding=UTF-8"}, "in=utf8 out=utf8 out-named"},
        {{"--bogus"}, "error: unknown option '--bogus'"},
        {{"--bogus=1"}, "error: unknown option '--bogus=1'"},
        {{"--dll", "d"}, "error: unknown option '--dll'"},  // only full names, no prefixes
        {{"--crl"}, "error: unknown option '--crl'"},
        {{"-x"}, "error: unknown option '-x'"},
        {{"a", "-hx"}, "error: unknown option '-x'"},
        {{"--crlf=yes"}, "error: option '--crlf' takes no value"},
        {{"--help="}, "error: option '--help' takes no value"},
        {{"--dll-dir"}, "error: option '--dll-dir' needs a value"},
        {{"--dll-dir="}, "error: option '--dll-dir' needs a folder"},
        {{"--dll-dir", ""}, "error: option '--dll-dir' needs a folder"},
        {{"--input-encoding", "latin1"},
         "error: unknown encoding 'latin1' for '--input-encoding' (auto, utf-8 or cp932)"},
        {{"--output-encoding=auto"}, "error: unknown encoding 'auto' for '--output-encoding' (utf-8 or cp932)"},
        // The information page is all --info prints: a FILE with it is named, not ignored.
        {{"--info", "list.txt"}, "error: option '--info' takes no FILE: 'list.txt'"},
        {{"-", "--info", "b"}, "error: option '--info' takes no FILE: '-'"},
        {{"--info", "--", "--crlf"}, "error: option '--info' takes no FILE: '--crlf'"},
        {{"--info", "x", "--help"}, "in=auto out=utf8 info help [x]"},  // --help wins, as over any mistake
        // The column mode: a field by number or by name (a name implies a header), the new column's name.
        {{"--csv", "a.csv"}, "in=auto out=utf8 csv field=1 column='事業者' [a.csv]"},
        {{"--tsv", "--field", "3", "--output-encoding", "cp932"},
         "in=auto out=cp932 out-named tsv field=3 column='事業者'"},
        {{"--csv", "--field=電話番号", "--column-name", "carrier"},
         "in=auto out=utf8 header csv field='電話番号' column='carrier'"},
        {{"--csv", "--header", "--field", "07"}, "in=auto out=utf8 header csv field=7 column='事業者'"},
        {{"--csv", "--field", "0"}, "error: option '--field' needs a column name or a number from 1"},
        {{"--csv", "--field="}, "error: option '--field' needs a column name or a number from 1"},
        {{"--csv", "--tsv"}, "error: options '--csv' and '--tsv' exclude each other"},
        {{"--field", "2", "a"}, "error: options '--field', '--header' and '--column-name' need '--csv' or '--tsv'"},
        {{"--header"}, "error: options '--field', '--header' and '--column-name' need '--csv' or '--tsv'"},
        {{"--list-blocks"}, "in=auto out=utf8 list-blocks"},
        {{"--list-blocks", "a"}, "error: option '--list-blocks' takes no FILE: 'a'"},
        {{"--list-blocks", "--csv"},
         "error: option '--list-blocks' goes with no other of '--info', '--csv', '--tsv', '--summary'"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args)
            line += " " + arg;
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the joined
        // arguments identify the failing row.
        EXPECT_EQ(Parse(c.args), c.expected) << line;
    }
}

// A FILE before an option does not end the options, even where the environment asks getopt for that.
TEST(CliOptionsTest, PosixlyCorrectDoesNotEndOptions)
{
#ifdef _WIN32
    _putenv_s("POSIXLY_CORRECT", "1");
    // The parse has to run while the variable is set; its result is kept so that the environment
    // can be put back before the comparison.
    const std::string parsed = Parse({"a", "--crlf", "b"});
    _putenv_s("POSIXLY_CORRECT", "");
#else
    ::setenv("POSIXLY_CORRECT", "1", 1);
    const std::string parsed = Parse({"a", "--crlf", "b"});
    ::unsetenv("POSIXLY_CORRECT");
#endif
    // Had the options ended at "a", "--crlf" would have come out as a file: "[a] [--crlf] [b]"
    // without the crlf flag.
    EXPECT_EQ(parsed, "in=auto out=utf8 crlf [a] [b]");
}

TEST(CliOptionsTest, JapaneseLocalesAreToldApart)
{
    // The language code may stand alone or be followed by a territory, a codeset or a modifier, in
    // other words by "_", "." or "@".
    for (const char* japanese : {"ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP", "ja.UTF-8", "ja_JP@x"})
        EXPECT_TRUE(zarn::IsJapaneseLocale(japanese)) << japanese;
    // "jam" is the telling case: it begins with "ja" but goes on with another letter, so comparing
    // the first two characters alone would wrongly accept it.
    for (const char* other : {"", "C", "C.UTF-8", "POSIX", "en_US.UTF-8", "jam", "jv_ID", "de_DE.UTF-8"})
        EXPECT_FALSE(zarn::IsJapaneseLocale(other)) << other;
}

}  // namespace
