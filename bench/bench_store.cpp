// Preference store costs: one durable write, and opening the stores with key derivation.
#include "platform/sqlite_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Bench-only values; the game's come from its settings.
const std::string kPassword = "bench-pässword16";
const std::string kSalt = "bench-sält1";

// A scratch folder on the system's temporary file system, removed afterwards.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prismaloop-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
};

void BM_DurablePlainWrite(benchmark::State& state) {
    ScratchDir dir;
    plat::Preferences prefs(dir.path / "prefs.db", nullptr);
    int i = 0;
    for (auto _ : state) prefs.plain.setInt("Nbre_Echec_Level_3", ++i);
}
BENCHMARK(BM_DurablePlainWrite)->Unit(benchmark::kMicrosecond);

void BM_DurableEncryptedWrite(benchmark::State& state) {
    ScratchDir dir;
    plat::Preferences prefs(dir.path / "prefs.db", nullptr);
    prefs.secure.initialise(kPassword, kSalt);
    int i = 0;
    for (auto _ : state) prefs.secure.setInt("monnaie", ++i);
}
BENCHMARK(BM_DurableEncryptedWrite)->Unit(benchmark::kMicrosecond);

void BM_EncryptedRead(benchmark::State& state) {
    ScratchDir dir;
    plat::Preferences prefs(dir.path / "prefs.db", nullptr);
    prefs.secure.initialise(kPassword, kSalt);
    prefs.secure.setString("SolPlayer", "1,4;2,3;5,1");
    for (auto _ : state) benchmark::DoNotOptimize(prefs.secure.getString("SolPlayer"));
}
BENCHMARK(BM_EncryptedRead)->Unit(benchmark::kMicrosecond);

// What the game pays at start-up: opening the file (integrity check included) and
// deriving the encrypted store's keys.
void BM_OpenStores(benchmark::State& state) {
    ScratchDir dir;
    {
        plat::Preferences prefs(dir.path / "prefs.db", nullptr);
        prefs.secure.initialise(kPassword, kSalt);
        prefs.secure.setInt("monnaie", 10);
    }
    for (auto _ : state) {
        plat::Preferences prefs(dir.path / "prefs.db", nullptr);
        prefs.secure.initialise(kPassword, kSalt);
        benchmark::DoNotOptimize(prefs.secure.getInt("monnaie"));
    }
}
BENCHMARK(BM_OpenStores)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
