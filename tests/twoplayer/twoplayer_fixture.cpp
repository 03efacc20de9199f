// The two-player fixture.
#include "twoplayer_fixture.h"

#include "rules/board.h"
#include "twoplayer/multi_values.h"

#include <nlohmann/json.hpp>

namespace test {

// The scene is loaded first because the screen's start() clears both stored names and makes player
// 2 a person again.
void TwoPlayerFixture::names(const std::string& one, const std::string& two) {
    run("scene MultiLocalMenu");
    run("type Player1 " + one);
    run("type Player2 " + two);
}

void TwoPlayerFixture::startGame(const std::string& one, const std::string& two) {
    names(one, two);
    run("press LaunchGame");
    ASSERT_EQ(engine->activeScene(), "Local_Game");
    // The grid is built 0.6 s after the scene starts and GameBegin follows 0.5 s later, so 1.2 s
    // just covers the 1.1 s.
    run("wait 1.2");
    ASSERT_TRUE(grid().GameBegin) << grid().BuildError;
}

// Needs a scene with the "Grid" object, so call it only once the game scene is loaded.
game::multiplayer::LocalGrid& TwoPlayerFixture::grid() {
    return *engine->find("Grid")->get<game::multiplayer::LocalGrid>();
}

void TwoPlayerFixture::setBoard(const std::string& rows) {
    auto parsed = rules::Board::parse(rows);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            // Cells are found by name, column first: column 2, row 3 is "2.3".
            auto* cell = engine->find(std::to_string(c) + "." + std::to_string(r));
            ASSERT_NE(cell, nullptr);
            std::string tag(rules::tag(parsed.value().at(rules::Cell{c, r})));
            cell->setTag(tag);
            cell->get<eng::SpriteRenderer>()->sprite = tag;
        }
}

std::string TwoPlayerFixture::board() {
    // Without a readable board the marker text is returned, so a comparison fails with a clear
    // message.
    auto b = grid().sceneBoard();
    return b ? b->text() : std::string("(no board)");
}

void TwoPlayerFixture::move(int colour, int c, int r) {
    // Slot 0 only fills the place of "no colour", so that colours 1 to 5 index their operation
    // names directly.
    static const char* ops[] = {"", "Bleu", "Rouge", "jaune", "Vert", "Blanc"};
    run(std::string("invoke Palette PalettesMultiLocal.") + ops[colour]);
    run("tapcell " + std::to_string(c) + " " + std::to_string(r));
    run("wait 0.45");
}

std::string TwoPlayerFixture::fieldOf(const std::string& path, const std::string& field) {
    auto out = nlohmann::json::parse(run("field " + path + " " + field));
    // A string comes back without quotes and any other value as its JSON text, for example true as
    // "true".
    return out["value"].is_string() ? out["value"].get<std::string>() : out["value"].dump();
}

bool TwoPlayerFixture::active(const std::string& path) {
    auto out = nlohmann::json::parse(run("object " + path));
    return out.value("active", false);
}

}  // namespace test
