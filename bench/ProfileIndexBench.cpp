// Indexing a profile file with many keys: what a read costs once the file has changed.
#include "platform/profile/ProfileText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// `keys` distinct keys in ten sections, ours last, as a control.ini that other programs have filled.
std::string ManyKeys(int keys) {
    std::string text;
    for (int i = 0; i < keys; ++i) {
        if (i % (keys / 10) == 0) text += "[Section " + std::to_string(i / (keys / 10)) + "]\r\n";
        text += "Entry number " + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    }
    return text + "[Screen Saver.Vemo's]\r\nMethod=Bounce\r\n";
}

void BM_IndexProfile(benchmark::State& state) {
    const std::string text = ManyKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        platform::ProfileIndex index(text);
        benchmark::DoNotOptimize(index.Find("Screen Saver.Vemo's", "Method"));
    }
    platform::ProfileIndex index(text);
    if (!index.Find("section 9", "entry number " + std::to_string(state.range(0) - 1)))
        state.SkipWithError("last key not indexed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The target: 100,000 keys in under 100 ms; the smaller sizes show that the cost grows linearly.
BENCHMARK(BM_IndexProfile)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
