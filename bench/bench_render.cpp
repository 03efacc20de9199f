// Drawing cost: CPU per frame of the "Game" scene at 540 x 960 on the software
// renderer, and the time from nothing to the first frame drawn.
#include "app/scenes.h"
#include "engine/engine.h"
#include "bench/game_level.h"
#include "engine/shared_value.h"
#include "frontend/snapshot.h"
#include "frontend/synth.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

std::unique_ptr<fe::HeadlessRenderer> headless(eng::Engine& e, benchmark::State& state) {
    std::string error;
    auto h = fe::HeadlessRenderer::create(fe::kSnapshotWidth, fe::kSnapshotHeight, &e.log(), &error);
    if (!h) state.SkipWithError(error.c_str());
    return h;
}

// A level played move after move, each frame run by the engine and drawn.
void BM_GameFramePlayedAndDrawn(benchmark::State& state) {
    eng::SharedValues::resetAll();
    bench::GameLevel level;
    eng::Engine engine(level.services);
    app::registerGameScenes(engine);
    engine.loadSceneNow("Game");
    auto h = headless(engine, state);
    if (!h) return;
    long long frame = 0;
    int move = 0;
    for (auto _ : state) {
        bench::playerInput(engine, ++frame, move);
        engine.runFrame(1.0 / 60);
        h->render(engine);
    }
    state.counters["textures"] = static_cast<double>(h->renderer().cachedTextures());
}
BENCHMARK(BM_GameFramePlayedAndDrawn)->Unit(benchmark::kMillisecond);

// The drawing alone, of a level at rest.
void BM_GameFrameDrawnOnly(benchmark::State& state) {
    eng::SharedValues::resetAll();
    bench::GameLevel level;
    eng::Engine engine(level.services);
    app::registerGameScenes(engine);
    engine.loadSceneNow("Game");
    for (int i = 0; i < 90; ++i) engine.runFrame(1.0 / 60);
    auto h = headless(engine, state);
    if (!h) return;
    h->render(engine);
    for (auto _ : state) h->render(engine);
}
BENCHMARK(BM_GameFrameDrawnOnly)->Unit(benchmark::kMillisecond);

// From nothing to the first picture of a level: the engine and its scenes, the fonts,
// the sounds the game synthesizes before its first frame, the scene's first frame and
// its drawing (every sprite painted for the first time).
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        eng::SharedValues::resetAll();
        bench::GameLevel level;
        eng::Engine engine(level.services);
        app::registerGameScenes(engine);
        auto h = headless(engine, state);
        if (!h) return;
        for (std::string_view clip : fe::clipNames())
            if (!fe::isMusic(clip)) benchmark::DoNotOptimize(fe::synthesize(clip));
        engine.loadSceneNow("Game");
        engine.runFrame(1.0 / 60);
        h->render(engine);
        benchmark::DoNotOptimize(h->pixel(270, 480));
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No display nor sound card is needed: the software renderer draws into memory.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
