/*
 * Checks how result rows are counted into a summary and written out as tab-separated lines. Rows
 * go through SummariseRows, or single results through CarrierTally, and both give a list of labels
 * and counts with the largest count first. Labels are CP932 bytes throughout, so the tests decode
 * them only where they compare with readable text.
 */
#include <gtest/gtest.h>

#include "ZarnResolve.h"
#include "ZarnSummary.h"
#include "ZarnTextCodec.h"

namespace {

using zarn::FormatShare;
using zarn::kNoResult;
using zarn::kUnidentified;
using zarn::ResultRow;
using zarn::ToCp932;

std::vector<ResultRow> RowsWithResults(std::initializer_list<std::string> results)
{
    std::vector<ResultRow> rows;
    for (const std::string& result : results) {
        rows.push_back(ResultRow{result, "line", ""});
    }
    return rows;
}

std::vector<std::pair<std::string, std::uint64_t>> Counts(const zarn::Summary& summary)
{
    std::vector<std::pair<std::string, std::uint64_t>> out;
    for (const auto& row : summary.rows) {
        // Decoded so that the expected labels can stand as plain literals.
        out.emplace_back(zarn::DecodeCp932(row.label), row.count);
    }
    return out;
}

TEST(Summary, CountsEveryResultLargestFirstAndTiesInAFixedOrder)
{
    const std::string docomo = ToCp932("ﾄﾞｺﾓ");
    const std::string kddi = "KDDI";
    const std::string vodafone = ToCp932("ﾎﾞｰﾀﾞﾌｫﾝ");
    const std::string unknown(kUnidentified);
    // Runs and interleavings, so the remembered last carrier is both hit and missed.
    const auto summary = zarn::SummariseRows(RowsWithResults(
        {docomo, docomo, "", kddi, docomo, vodafone, unknown, kddi, "", docomo, vodafone, unknown, ""}));
    EXPECT_EQ(summary.total, 13u);
    // The four counts and the three, two, two and two add up to the 13 rows. An empty result is
    // counted under 結果なし, which stands second here because its 3 beats the ties at 2.
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"ﾄﾞｺﾓ", 4},
        {"結果なし", 3},  // ties: carriers in byte order, then 特定できません, then 結果なし
        {"KDDI", 2},
        {"ﾎﾞｰﾀﾞﾌｫﾝ", 2},
        {"特定できません", 2}};
    EXPECT_EQ(Counts(summary), expected);
}

TEST(Summary, TheFixedRowsAreAlwaysThere)
{
    const auto empty = zarn::SummariseRows({});
    EXPECT_EQ(empty.total, 0u);
    const std::vector<std::pair<std::string, std::uint64_t>> none = {{"特定できません", 0}, {"結果なし", 0}};
    EXPECT_EQ(Counts(empty), none);
    // With a total of 0 the share is written as 0.0% instead of being divided.
    EXPECT_EQ(zarn::FormatSummaryTsv(empty, "\n"),
              std::string(kUnidentified) + "\t0\t0.0%\n" + std::string(kNoResult) + "\t0\t0.0%\n");
}

TEST(Summary, SharesHaveOneDecimalRoundedHalfUp)
{
    EXPECT_EQ(FormatShare(482, 1000), "48.2%");
    EXPECT_EQ(FormatShare(1, 3), "33.3%");
    EXPECT_EQ(FormatShare(2, 3), "66.7%");
    EXPECT_EQ(FormatShare(1, 16), "6.3%");    // 6.25 rounds up
    EXPECT_EQ(FormatShare(1, 2000), "0.1%");  // 0.05 rounds up
    // 1 of 2001 is 0.04998 percent, just under the half that 1 of 2000 reaches exactly.
    EXPECT_EQ(FormatShare(1, 2001), "0.0%");
    EXPECT_EQ(FormatShare(7, 7), "100.0%");
    EXPECT_EQ(FormatShare(0, 0), "0.0%");
    // Rounding may show 100.0% although one is lacking. The counts also need more than 32 bits.
    EXPECT_EQ(FormatShare(999'999'999'999, 1'000'000'000'000), "100.0%");
}

TEST(Summary, TsvBytes)
{
    zarn::CarrierTally tally;
    for (int i = 0; i < 3; ++i) {
        tally.Add("KDDI");
    }
    tally.Add(kUnidentified);
    tally.Add("");
    tally.Add("");
    // Of six results, 3, 2 and 1 give 50.0, 33.3 and 16.7 percent. The line end is the one passed
    // in, after the last line too.
    const std::string expected = "KDDI\t3\t50.0%\r\n" + std::string(kNoResult) + "\t2\t33.3%\r\n" +
                                 std::string(kUnidentified) + "\t1\t16.7%\r\n";
    EXPECT_EQ(zarn::FormatSummaryTsv(tally.Result(), "\r\n"), expected);
}

}  // namespace
