// Fuzz target: the game's own readers of every resource table, on their real scenes.
// The first byte picks the table the input replaces: a chapter level file (read by the
// puzzle), a solution file (read by the hint button), a translation table, or the
// editor's default grid.
#include "core/solution_steps.h"
#include "fuzz/memory_game.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Table {
    const char* resource;
    const char* scene;
};
constexpr Table kTables[] = {{"A", "Game"}, {"SolA", "Game"}, {"lang.en", "Game"}, {"Levels", "LevelEditor"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Table& table = kTables[data[0] % std::size(kTables)];
    fuzz::MemoryGame game;
    auto& [plain, secure, resources, platform] = static_cast<eng::MemoryServiceSet&>(game);
    eng::Engine& engine = game.engine;
    platform.language = "English";
    resources.texts[table.resource] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    secure.initialise("", "");
    secure.setString("JsonResource", "A");
    plain.setString("CurrentLevel", "1");
    plain.setString("AvancementTest", R"({"Data":[41,1,0,0,0,0,0,0]})");
    // The hint button's first step is paid for, so that pressing it reads the solution.
    secure.setString("SolPlayer", game::stepKey("A", 1, 0));
    if (!engine.loadSceneNow(table.scene)) return 0;
    for (int frame = 0; frame < 90; ++frame) engine.runFrame(1.0 / 60.0);
    if (auto* hint = engine.findWithTagFirst("Indice"))
        if (auto q = engine.queueClick(*hint)) engine.runFrame(1.0 / 60.0);
    for (int frame = 0; frame < 30; ++frame) engine.runFrame(1.0 / 60.0);
    return 0;
}
