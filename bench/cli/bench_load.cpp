// How long filling the dictionary from the three shipped plug-ins takes (open, read every row, close).
#include <benchmark/benchmark.h>

#include "ZarnLoader.h"

namespace {

void BM_LoadShippedPlugins(benchmark::State& state)
{
    zarn::LoaderHost quietHost;
    for (auto _ : state) {
        TZarnTreeArrayString dict;
        zarn::LoadDictionaries(dict, quietHost, "ZarnNorvane", ZARN_PLUGIN_DIR_FOR_BENCH);
        benchmark::DoNotOptimize(dict);
    }
}
BENCHMARK(BM_LoadShippedPlugins)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
