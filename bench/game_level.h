// A "Game" level for the benchmarks: every kind of cell on in-memory stores, and the
// moves a player keeps making on it.
#pragma once

#include "engine/engine.h"
#include "engine/memory_services.h"
#include "rules/board.h"
#include "rules/level.h"
#include "scene_base/values.h"

#include <nlohmann/json.hpp>

namespace bench {

struct GameLevel : eng::MemoryServiceSet {
    static constexpr const char* kBoard =
        "GGXGGG\n"
        "GXBIGG\n"
        "PBBBgG\n"
        "GGTGGG\n"
        "GGGGrG\n"
        "BGGWWW\n";

    eng::Services services;

    GameLevel() {
        nlohmann::json doc;
        doc["Levels"]["1"] = rules::writeLevel({rules::Board::parse(kBoard).value(), 6});
        resources.texts["T"] = doc.dump();
        plain.setString("CurrentLevel", "1");
        plain.setString("AvancementTest", R"({"Data":[1,0,0,0,0,0,0,0]})");
        secure.setString("JsonResource", "T");
        services = newRun();
    }
};

// Before frame `frame` of a level being played: a move every 1.5 s, and the level
// started again every 15 s, so that it never stays won or lost.
inline void playerInput(eng::Engine& engine, long long frame, int& move) {
    static constexpr float kCells[][2] = {{1, 3}, {0, 0}, {4, 4}, {2, 0}, {5, 5}, {3, 2}};
    if (frame % 90 == 0) {
        shared::ColorSelected = 1 + move % 5;
        const auto& c = kCells[move++ % 6];
        engine.queuePress({c[0] - 2.5f, c[1] - 1.6f});
    }
    if (frame % 900 == 0) engine.loadScene("Game");
}

}  // namespace bench
