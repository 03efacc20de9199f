// Drawing cost: CPU per frame of the "Game" scene at 540 x 960 on the software
// renderer, and the time from nothing to the first frame drawn.
#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/shared_value.h"
#include "frontend/snapshot.h"
#include "frontend/synth.h"
#include "rules/board.h"
#include "rules/level.h"
#include "shared/values.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

// Every kind of cell, so that every sprite is drawn.
const char* kBoard =
    "GGXGGG\n"
    "GXBIGG\n"
    "PBBBgG\n"
    "GGTGGG\n"
    "GGGGrG\n"
    "BGGWWW\n";

struct Level {
    eng::MemoryStore plain, secure;
    eng::MemoryResources resources;
    eng::Services services;
    Level() {
        nlohmann::json doc;
        doc["Levels"]["1"] = rules::writeLevel({rules::Board::parse(kBoard).value(), 6});
        resources.texts["T"] = doc.dump();
        plain.setString("CurrentLevel", "1");
        plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
        secure.setString("JsonResource", "T");
        services.plain = &plain;
        services.secure = &secure;
        services.resources = &resources;
    }
};

std::unique_ptr<fe::HeadlessRenderer> headless(eng::Engine& e, benchmark::State& state) {
    std::string error;
    auto h = fe::HeadlessRenderer::create(fe::kSnapshotWidth, fe::kSnapshotHeight, &e.log(), &error);
    if (!h) state.SkipWithError(error.c_str());
    return h;
}

// A level played move after move, each frame run by the engine and drawn.
void BM_GameFramePlayedAndDrawn(benchmark::State& state) {
    eng::SharedValues::resetAll();
    Level level;
    eng::Engine engine(level.services);
    app::registerGameScenes(engine);
    engine.loadSceneNow("Game");
    auto h = headless(engine, state);
    if (!h) return;
    const float cells[][2] = {{1, 3}, {0, 0}, {4, 4}, {2, 0}, {5, 5}, {3, 2}};
    long long frame = 0;
    int move = 0;
    for (auto _ : state) {
        if (++frame % 90 == 0) {
            shared::ColorSelected = 1 + move % 5;
            auto c = cells[move++ % 6];
            engine.queuePress({c[0] - 2.5f, c[1] - 1.6f});
        }
        if (frame % 900 == 0) engine.loadScene("Game");
        engine.runFrame(1.0 / 60);
        h->render(engine);
    }
    state.counters["textures"] = static_cast<double>(h->renderer().cachedTextures());
}
BENCHMARK(BM_GameFramePlayedAndDrawn)->Unit(benchmark::kMillisecond);

// The drawing alone, of a level at rest.
void BM_GameFrameDrawnOnly(benchmark::State& state) {
    eng::SharedValues::resetAll();
    Level level;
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
        Level level;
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
