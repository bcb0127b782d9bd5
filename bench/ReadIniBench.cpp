// ReadIniString as the saver calls it at every tick and every input event: on a control.ini of 200 lines,
// and on one of 100,000 keys.
#include "platform/desktop/DesktopPlatform.h"
#include "store/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct Fixture {
    explicit Fixture(int extraKeys = 0) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vemosss-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        setenv("VEMOSSS_WINDIR", dir.c_str(), 1);
        std::ofstream ini(dir + "/control.ini", std::ios::binary);
        // Sections of other programs first, as a real control.ini has them; ours near the end.
        for (int s = 0; s < 9; ++s) {
            ini << "[Other Program " << s << "]\r\n";
            for (int k = 0; k < 18; ++k) ini << "Entry" << k << "=some value " << k << "\r\n";
            ini << "\r\n";
        }
        for (int k = 0; k < extraKeys; ++k) ini << "Filler Key " << k << "=filler value\r\n";
        ini << "[Screen Saver.Vemo's]\r\nSpeed=5\r\nMute=False\r\nIgnore Mouse=False\r\nIgnore "
               "Keyboard=False\r\n"
               "PWProtected=0\r\nKeep Log=False\r\nColour=0\r\nMethod=Bounce\r\n";
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
    std::string dir;
    platform::DesktopPlatform system;
    platform::Installation installed{system};
};

void BM_ReadIniString(benchmark::State& state) {
    static Fixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(ReadSetting(setting::kMethod));
    if (ReadSetting(setting::kMethod) != "Bounce") state.SkipWithError("wrong value read");
}
BENCHMARK(BM_ReadIniString);

void BM_ReadIniStringMissingKey(benchmark::State& state) {
    static Fixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(ReadIniString(kSaverSection, "Ignore Nothing", kIniFile));
}
BENCHMARK(BM_ReadIniStringMissingKey);

// The target: under 5 us once the file is indexed.
void BM_ReadIniStringOf100000Keys(benchmark::State& state) {
    static Fixture fixture(100000);
    for (auto _ : state) benchmark::DoNotOptimize(ReadSetting(setting::kMethod));
    if (ReadSetting(setting::kMethod) != "Bounce") state.SkipWithError("wrong value read");
}
BENCHMARK(BM_ReadIniStringOf100000Keys);

} // namespace

BENCHMARK_MAIN();
