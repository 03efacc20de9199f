// Frames per second of the headless "Game" scene while a level is played: the grid is
// rebuilt whenever the level ends.
#include "app/scenes.h"
#include "bench/game_level.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GameSceneFrame(benchmark::State& state) {
    bench::GameLevel level;
    eng::Engine engine(level.services);
    app::registerGameScenes(engine);
    engine.loadSceneNow("Game");
    long long frame = 0;
    int move = 0;
    for (auto _ : state) {
        bench::playerInput(engine, ++frame, move);
        engine.runFrame(1.0 / 60);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameSceneFrame);

}  // namespace

BENCHMARK_MAIN();
