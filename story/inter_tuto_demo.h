// The small board an interlude panel shows: a real move onto the chapter's special cube,
// played by the rules model and looped, so the picture always agrees with the rules.
#pragma once

#include "engine/engine.h"
#include "engine/primitives.h"
#include "rules/board.h"
#include "rules/move_result.h"

#include <optional>
#include <string>

namespace game {

// The board (six rows of the rules' text form, the top row first) and the move
// ("c.r:L") each interlude plays, by the interlude's object name.
struct InterludeDemo {
    const char* interlude;
    const char* board;
    const char* move;
    rules::Action shows;  // the step of the move's sequence the panel is about
};
[[nodiscard]] const InterludeDemo* interludeDemo(const std::string& interludeName);

// A copy made from a panel template holds the template's references: `held` when it lies
// in `self`'s own tree, otherwise `self`'s child at `path`.
[[nodiscard]] eng::GameObject* ownObject(eng::GameObject& self, eng::GameObject* held, const char* path);

class InterTutoDemo : public eng::ComponentOf<InterTutoDemo> {
public:
    static constexpr const char* kTypeName = "InterTutoDemo";
    static constexpr float kCellPitch = 0.8f;  // world units between cell centres

    std::string Board, Move;
    eng::GameObject* Cells = nullptr;     // "Board": the 36 cells, named "c.r"
    eng::GameObject* Hand = nullptr;      // "Main": shows the tap
    eng::GameObject* Selected = nullptr;  // "Selected": the palette colour picked

    void start() override;
    void inspect(eng::Inspector& in) override;

private:
    void show(const rules::Board& board);
    eng::Task loop(rules::Board before, rules::MoveResult result, rules::Cell tapped);
};

}  // namespace game
