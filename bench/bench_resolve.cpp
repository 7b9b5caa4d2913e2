// Resolution speed: one million realistic lines against a dictionary with the shipped key sets.
// Prints lines per second (items_per_second); run build/bin/bench_resolve.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "ZarnFlatTree.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

namespace {

// Times filling the carrier dictionary, flattening it, and looking up a million generated lines
// through the tree and through the flat copy. FillShippedKeys hands number blocks to AddRanges,
// which expands each inclusive Range into single keys, and MakeLines builds the input from a
// constant seed, so both lookup benchmarks work on the same text. Preparation runs before the
// state loop and stays out of the measured time, except in the load benchmark, where filling is
// the thing measured.
struct Range {
    int from;
    int to;
};

// Both ends of a range count, so {584, 584} adds one key. Block numbers get no zero padding: 070
// with 500 gives 070500, while a block below 100 would give a key shorter than six digits.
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
              {{500, 569}, {571, 573}, {576, 582}, {584, 584}, {586, 589}, {591, 594}, {599, 599},
               {610, 636}, {640, 670}, {672, 672}, {675, 675}, {693, 699}},
              zarn::ToCp932("ｳｨﾙｺﾑ(PHS)"));
    AddRanges(dict, "090", {{100, 999}}, zarn::ToCp932("ﾄﾞｺﾓ"));
    AddRanges(dict, "080",
              {{100, 221}, {240, 249}, {260, 262}, {270, 276}, {280, 282}, {286, 286}, {290, 292},
               {295, 295}, {298, 328}, {332, 333}, {338, 350}, {361, 367}, {374, 374}, {376, 383},
               {387, 389}, {392, 392}, {394, 397}, {500, 571}, {600, 604}, {607, 617}, {620, 620},
               {630, 633}, {635, 636}, {638, 643}, {649, 670}, {680, 680}, {690, 695}},
              zarn::ToCp932("KDDI"));
}

// A mix as pasted from office lists: plain digits, hyphens, spaces, full-width digits, landlines,
// short fragments, blank lines and junk.
std::vector<std::string> MakeLines(std::size_t count)
{
    // The constant seed gives repeated runs of one build the same lines. The lambda holds the
    // generator by reference, so its digits and the choices below draw from one sequence.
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
        // Eight digits after the prefix make 10 characters at the shortest (03, 06) and 12 at the
        // longest (0120), so the cuts at 3 and 7 below stay in range.
        const std::string number = prefixes[rng() % std::size(prefixes)] + digits(8);
        switch (rng() % 10) {
        case 0:
        case 1:
        case 2:
            lines.push_back(number);
            break;
        case 3:
        case 4:
            lines.push_back(number.substr(0, 3) + "-" + number.substr(3, 4) + "-" + number.substr(7));
            break;
        case 5:
            lines.push_back(" " + number.substr(0, 3) + " " + number.substr(3, 4) + " " + number.substr(7));
            break;
        case 6: {
            std::string wide;
            for (const char c : number) {
                // In code page 932 a full-width digit is 0x82 followed by a byte counted up from
                // 0x4F, so '5' becomes 0x82 0x54.
                wide += "\x82";
                wide.push_back(static_cast<char>(0x4F + (c - '0')));
            }
            lines.push_back(wide);
            break;
        }
        case 7:
            lines.push_back(number + zarn::ToCp932("（自宅）"));
            break;
        case 8:
            // One to five digits, too short to spell out a six-digit key.
            lines.push_back(digits(static_cast<int>(1 + rng() % 5)));
            break;
        default:
            lines.push_back(rng() % 2 ? std::string() : std::string("abc def"));
            break;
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
            // The summed lengths reach DoNotOptimize, which keeps the compiler from dropping
            // lookups whose results nothing else uses.
            found += zarn::ResolveCarrier(dict, line).size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    // Rate plus invert turns lines per second into seconds per line. A million lines in 0.05 s
    // give 5e-8, which the console prints as 50n.
    state.counters["ns_per_line"] = benchmark::Counter(
        static_cast<double>(state.iterations() * lines.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResolveMillionLines)->Unit(benchmark::kMillisecond);

// The same lines through the flattened copy, as both front ends resolve them.
void BM_ResolveMillionLinesFlat(benchmark::State& state)
{
    TZarnTreeArrayString dict;
    FillShippedKeys(dict);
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
    state.counters["ns_per_line"] = benchmark::Counter(
        static_cast<double>(state.iterations() * lines.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // No flags here: the table sizes are reported as they are, not divided by time or iterations.
    state.counters["rows"] = static_cast<double>(flat.RowCount());
    state.counters["classes"] = static_cast<double>(flat.ClassCount());
}
BENCHMARK(BM_ResolveMillionLinesFlat)->Unit(benchmark::kMillisecond);

// The tree is filled once. Since flat leaves scope in each pass, its destruction is timed along
// with its construction.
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

// Each pass starts from an empty dictionary, so the time covers building the key strings,
// converting the carrier names, inserting and destroying the tree.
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
