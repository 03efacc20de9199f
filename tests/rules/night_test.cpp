// The night a burst pumpkin brings: it lasts one move unless that move bursts one too.
#include <gtest/gtest.h>

#include "rules/resolve.h"
#include "text_fixtures.h"

namespace rules {
namespace {

TEST(Night, LastsOneMove) {
    // 0.0 bursts the pumpkin at 0.1, 5.0 the one at 5.1; 2.4 reaches no pumpkin.
    const Board start = test::board("GGGGGG/GGGGGG/GGGGGG/WWWWWW/PBBBBP/RWWWWR");
    const struct {
        std::string_view name;
        std::vector<std::string_view> moves;
        std::vector<NightChange> changes;
    } cases[] = {
        {"a plain move in daylight changes nothing", {"2.4:Y"}, {NightChange::None}},
        {"a burst pumpkin, then a plain move", {"0.0:B", "2.4:Y"},
         {NightChange::Falls, NightChange::Breaks}},
        {"a second pumpkin at night brings night again", {"0.0:B", "5.0:B", "2.4:Y", "0.0:Y"},
         {NightChange::Falls, NightChange::Falls, NightChange::Breaks, NightChange::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board board = start;
        GridMemory memory;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const MoveResult r = test::tap(board, c.moves[i], memory);
            EXPECT_EQ(r.night, c.changes[i]) << c.moves[i];
            // After each move it is night exactly when this move brought it.
            EXPECT_EQ(r.memory.currentNight, c.changes[i] == NightChange::Falls) << c.moves[i];
            EXPECT_FALSE(r.memory.toNight);
            board = r.after;
            memory = r.memory;
        }
    }
}

}  // namespace
}  // namespace rules
