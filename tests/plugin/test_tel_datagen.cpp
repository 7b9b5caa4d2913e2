// The table generator refuses every faulty table with "table:line: error: reason" and leaves no generated
// unit behind, so the build stops instead of shipping a plug-in from a bad or stale table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

using RunResult = zarn_test::ProgramResult;

// The generator's messages and its exit status; its standard error is read together with its output.
RunResult RunDatagen(const fs::path& table, const fs::path& out)
{
    zarn_test::ProgramRun run;
    run.argv = {TEL_DATAGEN_PATH, table.string(), out.string()};
    run.stderrToStdout = true;
    return zarn_test::RunProgram(run);
}

fs::path Scratch(const std::string& name)
{
    fs::create_directories(TEL_SCRATCH_DIR);
    return fs::path(TEL_SCRATCH_DIR) / name;
}

struct BrokenTable {
    const char* file;
    int line;
    const char* reason;
};

void PrintTo(const BrokenTable& c, std::ostream* os)
{
    *os << c.file;
}

class BrokenTables : public testing::TestWithParam<BrokenTable> {};

TEST_P(BrokenTables, FailWithFileLineAndReasonAndLeaveNoOutput)
{
    const BrokenTable& c = GetParam();
    const fs::path table = fs::path(TEL_BROKEN_TABLE_DIR) / c.file;
    const fs::path out = Scratch(std::string(c.file) + ".c");
    std::ofstream(out) << "/* generated from an earlier, good table */\n";

    const RunResult run = RunDatagen(table, out);
    EXPECT_EQ(run.status, 1) << run.out;
    const std::string where = table.string() + ":" + std::to_string(c.line) + ": error: ";
    EXPECT_NE(run.out.find(where), std::string::npos) << "expected '" << where << "' in:\n" << run.out;
    EXPECT_NE(run.out.find(c.reason), std::string::npos) << "expected '" << c.reason << "' in:\n" << run.out;
    // Each table has one fault: a second error would be a consequence of the first, reported twice.
    std::size_t errors = 0;
    for (std::size_t at = 0; (at = run.out.find(": error: ", at)) != std::string::npos; ++at)
        ++errors;
    EXPECT_EQ(errors, 1u) << run.out;
    EXPECT_FALSE(fs::exists(out)) << "a stale generated unit would let the build go on";
}

// The header takes lines 1 to 4 (@summary, @date, @url, @count); rows start at line 5.
INSTANTIATE_TEST_SUITE_P(
    Generator, BrokenTables,
    testing::Values(BrokenTable{"duplicate_key.tsv", 7, "duplicate key 090101 (first at line 6)"},
                    BrokenTable{"key_256_bytes.tsv", 5, "key is 256 bytes long; at most 255 bytes fit"},
                    BrokenTable{"carrier_256_bytes.tsv", 5, "carrier is 256 bytes in code page 932"},
                    BrokenTable{"carrier_emoji.tsv", 6, "carrier has characters with no code page 932 form: U+1F4F1"},
                    BrokenTable{"summary_emoji.tsv", 1, "summary has characters with no code page 932 form: U+1F4F1"},
                    BrokenTable{"count_mismatch.tsv", 4, "@count says 3 rows but the table has 2"},
                    BrokenTable{"bad_date.tsv", 2, "bad date '2005-02-29'"},
                    BrokenTable{"date_format.tsv", 2, "bad date '2005/08/24'"},
                    BrokenTable{"missing_url.tsv", 4, "missing header '@url"},
                    BrokenTable{"malformed_row.tsv", 6, "malformed row"},
                    BrokenTable{"key_not_digits.tsv", 5, "key '09O100' is not a number prefix"},
                    BrokenTable{"out_of_order.tsv", 6, "key 090100 is out of order"},
                    BrokenTable{"not_utf8.tsv", 5, "not valid UTF-8"},
                    BrokenTable{"carrier_cr_crlf.tsv", 5, "control character U+000D"},
                    BrokenTable{"url_control.tsv", 3, "control character U+007F"},
                    BrokenTable{"carrier_trailing_space.tsv", 5, "carrier ends in a space"},
                    BrokenTable{"summary_trailing_space.tsv", 1, "summary ends in a space"}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(Generator, AcceptsByteOrderMarkAndCrLfLines)
{
    const fs::path table = Scratch("bom_crlf.tsv");
    std::ofstream(table, std::ios::binary)
        << "\xEF\xBB\xBF# written by a Windows editor\r\n@summary\tx\r\n@date\t2005-08-24\r\n"
           "@url\thttps://example.invalid/\r\n@count\t1\r\n\r\n090100\tKDDI\r\n";
    const fs::path out = Scratch("bom_crlf.c");
    const RunResult run = RunDatagen(table, out);
    EXPECT_EQ(run.status, 0) << run.out;
    std::ifstream in(out);
    const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The carrier is exactly "KDDI": the CR is not part of it.
    EXPECT_NE(code.find("\"\\004\" \"KDDI\""), std::string::npos) << code;
}

TEST(Generator, UnreadableTableIsNamed)
{
    const fs::path out = Scratch("missing.c");
    const RunResult run = RunDatagen(fs::path(TEL_BROKEN_TABLE_DIR) / "no_such_table.tsv", out);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("no_such_table.tsv: error: cannot read the table"), std::string::npos) << run.out;
}

}  // namespace
