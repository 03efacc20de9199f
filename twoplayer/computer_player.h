// The computer opponent of the two-player mode. It plays player 2: on its turn it waits a
// moment, then presses a colour and taps a cell through the same palette and grid
// operations a player uses. It knows only its own target colour.
#pragma once

#include "engine/component.h"
#include "engine/random.h"
#include "rules/board.h"
#include "rules/cell.h"
#include "rules/cell_kind.h"

#include <optional>

namespace game::multiplayer {

struct ComputerMove {
    rules::Cell cell;
    rules::Colour colour;
};

// The legal move that leaves the most cells of `ownTarget` on the board, by the rules
// model; ties broken at random. Nullopt when no move is legal.
[[nodiscard]] std::optional<ComputerMove> chooseComputerMove(const rules::Board& board, rules::Colour ownTarget,
                                                             eng::Random& random);

class ComputerPlayer : public eng::ComponentOf<ComputerPlayer> {
public:
    static constexpr const char* kTypeName = "ComputerPlayer";
    static constexpr double kThinkSeconds = 0.6;

    void update() override;
    void inspect(eng::Inspector& in) override;

    // The moves played so far, as "c.r:colour number", joined by ",".
    std::string Played;

private:
    eng::Task Think();
    bool thinking_ = false;
};

}  // namespace game::multiplayer
