// The computer opponent's choice of move and its turn.
#include "computer_player.h"

#include "engine/engine.h"
#include "rules/resolve.h"
#include "twoplayer/local_grid.h"
#include "twoplayer/multi_values.h"
#include "twoplayer/palettes_multi_local.h"

#include <vector>

namespace game::multiplayer {

// Looks one move ahead: each cell is tried with each colour on the given board, and the target's
// cells are counted in the result. The opponent's reply is not considered.
std::optional<ComputerMove> chooseComputerMove(const rules::Board& board, rules::Colour ownTarget,
                                               eng::Random& random) {
    const std::optional<rules::Kind> target = rules::plainKind(ownTarget);
    if (!target) return std::nullopt;
    std::vector<ComputerMove> best;
    // Starting at -1 lets a legal move that leaves no target cell at all still become the first
    // best one.
    int bestCount = -1;
    for (int c = 0; c < rules::Column; ++c)
        for (int r = 0; r < rules::Row; ++r)
            for (rules::Colour colour : rules::Colours) {
                const rules::Cell cell{c, r};
                auto result = rules::resolveTap(board, rules::Move{cell, colour});
                if (!result || !result.value().counted) continue;
                int count = 0;
                for (int i = 0; i < rules::CellCount; ++i)
                    count += result.value().after.at(static_cast<rules::CellIndex>(i)) == *target ? 1 : 0;
                // With counts 4, 6, 6, 5 the list is emptied at the first 6, gains the second 6
                // and ignores the 5, leaving two moves to draw from.
                if (count > bestCount) {
                    bestCount = count;
                    best.clear();
                }
                if (count == bestCount) best.push_back(ComputerMove{cell, colour});
            }
    if (best.empty()) return std::nullopt;
    return best[static_cast<std::size_t>(random.range(0, static_cast<int>(best.size())))];
}

void ComputerPlayer::update() {
    if (!multi::VsComputer || thinking_) return;
    auto* grid = gameObject().get<LocalGrid>();
    if (!grid || grid->Turn != 1 || !grid->canPlay() || !grid->GameBegin || grid->Win) return;
    // Raised before the wait so that later updates do not start a second sequence for the same
    // turn.
    thinking_ = true;
    startSequence(Think());
}

eng::Task ComputerPlayer::Think() {
    co_await eng::Wait{kThinkSeconds};
    // Lowered before the checks, so every early return below lets update() start a new wait as
    // soon as play is open again.
    thinking_ = false;
    auto* grid = gameObject().get<LocalGrid>();
    auto* palette = PalettesMultiLocal::Current;
    // The turn may have been paused (the quit panel) while it waited: try again later.
    if (!grid || !palette || grid->Turn != 1 || !grid->canPlay() || grid->Win) co_return;
    auto board = grid->sceneBoard();
    auto own = rules::kindFromTag(multi::Player2_Color());
    if (!board || !own) co_return;
    auto move = chooseComputerMove(*board, *rules::colourOf(*own), engine().random());
    if (!move) {
        engine().log().write("The computer has no legal move");
        co_return;
    }
    const int k = rules::number(move->colour);
    // The colour must be pressed before the tap, since each turn starts with no colour selected.
    palette->press(k);
    grid->tapCell(move->cell.column, move->cell.row);
    // A move of colour 1 on column 2, row 3, then colour 4 on column 0, row 5, reads
    // "2.3:1,0.5:4".
    Played += (Played.empty() ? "" : ",") + std::to_string(move->cell.column) + "." + std::to_string(move->cell.row) +
              ":" + std::to_string(k);
}

void ComputerPlayer::inspect(eng::Inspector& in) { in.readOnly("Played", [this] { return eng::Value{Played}; }); }

}  // namespace game::multiplayer
