// Resolution speed: one million realistic lines against a dictionary with the shipped key sets.
// Prints lines per second (items_per_second); run build/bench/bench_resolve.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "RealisticLines.h"
#include "ZarnFlatTree.h"
#include "ZarnLenient.h"
#include "ZarnResolve.h"
#include "ZarnSummary.h"
#include "ZarnTextCodec.h"

namespace {

// Measures the stages between a pasted list and its summary: filling the dictionary, flattening
// it, reducing lines to digits, resolving them and counting the results. Two inputs feed these:
// MakeLines gives a simple mix to the tree and flat lookups, and RealisticMillion gives a shared
// list of harder forms to the exact and lenient readings, the reduction and the summary. Keys come
// from inclusive Range blocks that AddRanges expands. Inputs are prepared ahead of the state loop,
// so a figure covers its own stage alone.
struct Range {
    int from;
    int to;
};

// Keys are the prefix plus the unpadded block number: 080 with {260, 262} adds 080260, 080261 and
// 080262. Blocks need three digits to keep the keys six digits long.
void AddRanges(TZarnTreeArrayString& dict, const char* prefix, std::initializer_list<Range> ranges,
               const std::string& carrier)
{
    for (const Range r : ranges) {
        for (int block = r.from; block <= r.to; ++block) {
            dict.AddString(prefix + std::to_string(block), carrier);
        }
    }
}

// The 1,407 keys the three shipped plug-ins hold (the carriers do not matter for speed).
void FillShippedKeys(TZarnTreeArrayString& dict)
{
    AddRanges(dict, "070",
              {{500, 569},
               {571, 573},
               {576, 582},
               {584, 584},
               {586, 589},
               {591, 594},
               {599, 599},
               {610, 636},
               {640, 670},
               {672, 672},
               {675, 675},
               {693, 699}},
              zarn::ToCp932("ｳｨﾙｺﾑ(PHS)"));
    AddRanges(dict, "090", {{100, 999}}, zarn::ToCp932("ﾄﾞｺﾓ"));
    AddRanges(dict, "080", {{100, 221}, {240, 249}, {260, 262}, {270, 276}, {280, 282}, {286, 286}, {290, 292},
                            {295, 295}, {298, 328}, {332, 333}, {338, 350}, {361, 367}, {374, 374}, {376, 383},
                            {387, 389}, {392, 392}, {394, 397}, {500, 571}, {600, 604}, {607, 617}, {620, 620},
                            {630, 633}, {635, 636}, {638, 643}, {649, 670}, {680, 680}, {690, 695}},
              zarn::ToCp932("KDDI"));
}

// A mix as pasted from office lists: plain digits, hyphens, spaces, full-width digits, landlines,
// short fragments, blank lines and junk.
std::vector<std::string> MakeLines(std::size_t count)
{
    // Seeded with a constant so that figures from repeated runs of one build are comparable.
    std::mt19937 rng(42);
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s.push_back(static_cast<char>('0' + rng() % 10));
        }
        return s;
    };
    const char* prefixes[] = {"090", "080", "070", "090", "080", "03", "06", "0120"};
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The number has at least 10 characters, so substr(7) below is never out of range. The
        // cuts ignore the prefix length: a 0120 number is split as 012-0ddd-ddddd.
        const std::string number = prefixes[rng() % std::size(prefixes)] + digits(8);
        // Out of ten equally likely forms, three are plain digits and two are hyphenated; spaces,
        // full-width digits, a trailing note, a fragment and the blank or letter line take one
        // each.
        switch (rng() % 10) {
            case 0:
            case 1:
            case 2: lines.push_back(number); break;
            case 3:
            case 4: lines.push_back(number.substr(0, 3) + "-" + number.substr(3, 4) + "-" + number.substr(7)); break;
            case 5:
                lines.push_back(" " + number.substr(0, 3) + " " + number.substr(3, 4) + " " + number.substr(7));
                break;
            case 6: {
                std::string wide;
                for (const char c : number) {
                    wide += "\x82";
                    // The trail byte runs from 0x4F for '0' to 0x58 for '9'.
                    wide.push_back(static_cast<char>(0x4F + (c - '0')));
                }
                lines.push_back(wide);
                break;
            }
            case 7: lines.push_back(number + zarn::ToCp932("（自宅）")); break;
            case 8: lines.push_back(digits(static_cast<int>(1 + rng() % 5))); break;
            default: lines.push_back(rng() % 2 ? std::string() : std::string("abc def")); break;
        }
    }
    return lines;
}

void BM_ResolveMillionLines(benchmark::State& state)
{
    TZarnTreeArrayString dict;
    FillShippedKeys(dict);
    const auto lines = MakeLines(1'000'000);
    std::size_t found = 0;
    for (auto _ : state) {
        for (const auto& line : lines) {
            // Adding up the lengths gives the results a use, so the lookups can't be optimised
            // away.
            found += zarn::ResolveCarrier(dict, line).size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    // The inverted rate is in seconds per line despite the counter's name; the console's n suffix
    // makes it read as nanoseconds.
    state.counters["ns_per_line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResolveMillionLines)->Unit(benchmark::kMillisecond);

// The same lines through the flattened copy, as both front ends resolve them.
void BM_ResolveMillionLinesFlat(benchmark::State& state)
{
    TZarnTreeArrayString dict;
    FillShippedKeys(dict);
    // Built once before the loop, so this benchmark shows lookup cost without the flattening,
    // which BM_FlattenShippedKeys times separately.
    const zarn::TZarnFlatTree flat(dict);
    const auto lines = MakeLines(1'000'000);
    std::uint64_t found = 0;
    for (auto _ : state) {
        for (const auto& line : lines) {
            found += flat.ResolveIndex(line);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.counters["ns_per_line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rows"] = static_cast<double>(flat.RowCount());
    state.counters["classes"] = static_cast<double>(flat.ClassCount());
}
BENCHMARK(BM_ResolveMillionLinesFlat)->Unit(benchmark::kMillisecond);

void BM_FlattenShippedKeys(benchmark::State& state)
{
    TZarnTreeArrayString dict;
    FillShippedKeys(dict);
    for (auto _ : state) {
        zarn::TZarnFlatTree flat(dict);
        benchmark::DoNotOptimize(flat.RowCount());
    }
}
BENCHMARK(BM_FlattenShippedKeys)->Unit(benchmark::kMicrosecond);

// The realistic mixed list (RealisticLines.h), read exactly and leniently. The counter `resolved` is the
// fraction of lines that get a carrier.
const std::vector<std::string>& RealisticMillion()
{
    // A function-local static: the first caller builds the list and later benchmarks reuse it.
    // Callers fetch it before their state loop, so the building is never timed.
    static const std::vector<std::string> lines = [] {
        zarn::bench::RealisticLines source(20050903, true);
        std::vector<std::string> out;
        out.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i) {
            // Next returns a reference to a buffer it clears on the next call, so the copy
            // push_back makes here is needed.
            out.push_back(source.Next());
        }
        return out;
    }();
    return lines;
}

// Runs once per registered Arg, which carries the Reading as an integer.
void BM_ResolveRealistic(benchmark::State& state)
{
    const auto reading = static_cast<zarn::Reading>(state.range(0));
    TZarnTreeArrayString dict;
    FillShippedKeys(dict);
    const auto& lines = RealisticMillion();
    std::size_t resolved = 0;
    for (auto _ : state) {
        // Reset in each pass, so the counter below describes one pass however many iterations run.
        // With 700,000 of 1,000,000 lines resolved it shows 0.7; lines without a number stay in
        // the denominator.
        resolved = 0;
        for (const auto& line : lines) {
            const std::string_view result = zarn::ResolveLine(dict, line, reading);
            resolved += !result.empty() && result != zarn::kUnidentified;
        }
        benchmark::DoNotOptimize(resolved);
    }
    state.SetLabel(reading == zarn::Reading::Exact ? "exact" : "lenient");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.counters["resolved"] = static_cast<double>(resolved) / static_cast<double>(lines.size());
}
BENCHMARK(BM_ResolveRealistic)
    ->Arg(static_cast<int>(zarn::Reading::Exact))
    ->Arg(static_cast<int>(zarn::Reading::Lenient))
    ->Unit(benchmark::kMillisecond);

// The reduction alone, without the tree.
void BM_ReduceLenientRealistic(benchmark::State& state)
{
    const auto& lines = RealisticMillion();
    for (auto _ : state) {
        std::size_t digits = 0;
        for (const auto& line : lines) {
            digits += zarn::ReduceLenient(line).size;
        }
        benchmark::DoNotOptimize(digits);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_ReduceLenientRealistic)->Unit(benchmark::kMillisecond);

// The summary's share of a rebuild: counting a million results (as the window does from its rows).
void BM_SummariseRealisticRows(benchmark::State& state)
{
    TZarnTreeArrayString dict;
    FillShippedKeys(dict);
    std::vector<zarn::ResultRow> rows;
    for (const auto& line : RealisticMillion()) {
        // Resolving and copying into rows happen here, outside the timed loop, so only the
        // counting is measured. The explicit std::string gives the row its own copy of the viewed
        // result.
        rows.push_back(zarn::ResultRow{std::string(zarn::ResolveLine(dict, line, zarn::Reading::Lenient)), line, {}});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(zarn::SummariseRows(rows).total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
}
BENCHMARK(BM_SummariseRealisticRows)->Unit(benchmark::kMillisecond);

// The dictionary lives inside the loop, so its destruction is part of the time as well.
void BM_LoadShippedKeys(benchmark::State& state)
{
    for (auto _ : state) {
        TZarnTreeArrayString dict;
        FillShippedKeys(dict);
        benchmark::DoNotOptimize(dict.Root().ChildCount());
    }
}
BENCHMARK(BM_LoadShippedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
