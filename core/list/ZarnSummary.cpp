/*
 * Counts results by their text and turns the counts into an ordered summary and tab-separated
 * lines. Add sorts each result into none, unidentified or a carrier of the map; Result copies the
 * counts into rows and sums their total without changing the tally, and FormatSummaryTsv works out
 * each row's share from that total.
 */
#include "ZarnSummary.h"

#include <algorithm>

#include "ZarnResolve.h"

namespace zarn {

void CarrierTally::Add(std::string_view result, std::uint64_t count)
{
    if (result.empty()) {
        FNone += count;
        return;
    }
    if (result == kUnidentified) {
        FUnidentified += count;
        return;
    }
    // A run of equal results skips the map search. FLast may be kept because inserting into a
    // std::map leaves its other nodes where they are.
    if (FLast == nullptr || FLast->first != result) {
        auto known = FCarriers.find(result);
        if (known == FCarriers.end()) {
            known = FCarriers.emplace(std::string(result), 0).first;
        }
        FLast = &*known;
    }
    FLast->second += count;
}

Summary CarrierTally::Result() const
{
    Summary summary;
    summary.rows.reserve(FCarriers.size() + 2);
    for (const auto& [carrier, count] : FCarriers) {  // byte order
        summary.rows.push_back(SummaryRow{carrier, count});
        summary.total += count;
    }
    summary.rows.push_back(SummaryRow{std::string(kUnidentified), FUnidentified});
    summary.rows.push_back(SummaryRow{std::string(kNoResult), FNone});
    summary.total += FUnidentified + FNone;
    std::stable_sort(summary.rows.begin(), summary.rows.end(),
                     [](const SummaryRow& a, const SummaryRow& b) { return a.count > b.count; });
    return summary;
}

Summary SummariseRows(const std::vector<ResultRow>& rows)
{
    CarrierTally tally;
    for (const ResultRow& row : rows) {
        tally.Add(row.result);
    }
    return tally.Result();
}

std::string FormatShare(std::uint64_t count, std::uint64_t total)
{
    std::uint64_t tenths = 0;
    if (total > 0) {
        // Whole-number rounding to tenths of a per cent: 1 of 16 gives 62 with remainder 8, and
        // twice 8 reaches 16, so 63 tenths, written "6.3%".
        tenths = count * 1000 / total;
        if (2 * (count * 1000 % total) >= total) {
            ++tenths;
        }
    }
    return std::to_string(tenths / 10) + '.' + static_cast<char>('0' + tenths % 10) + '%';
}

std::string FormatSummaryTsv(const Summary& summary, std::string_view newline)
{
    std::string out;
    for (const SummaryRow& row : summary.rows) {
        out.append(row.label)
            .append(1, '\t')
            .append(std::to_string(row.count))
            .append(1, '\t')
            .append(FormatShare(row.count, summary.total))
            .append(newline);
    }
    return out;
}

}  // namespace zarn
