// Frames per second of the headless "Game" scene while a level is played.
#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/shared_value.h"
#include "rules/board.h"
#include "rules/level.h"
#include "shared/values.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// A level with every special kind, replayed move after move: the grid is rebuilt
// whenever the level ends.
const char* kBoard =
    "GGXGGG\n"
    "GXBIGG\n"
    "PBBBgG\n"
    "GGTGGG\n"
    "GGGGrG\n"
    "BGGWWW\n";

void BM_GameSceneFrame(benchmark::State& state) {
    eng::MemoryStore plain, secure;
    eng::MemoryResources resources;
    nlohmann::json doc;
    doc["Levels"]["1"] = rules::writeLevel({rules::Board::parse(kBoard).value(), 6});
    resources.texts["T"] = doc.dump();
    plain.setString("CurrentLevel", "1");
    plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
    secure.setString("JsonResource", "T");
    eng::Services s;
    s.plain = &plain;
    s.secure = &secure;
    s.resources = &resources;
    eng::Engine engine(s);
    app::registerGameScenes(engine);
    engine.loadSceneNow("Game");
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
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameSceneFrame);

}  // namespace

BENCHMARK_MAIN();
