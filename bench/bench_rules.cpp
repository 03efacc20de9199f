// Moves per second of the rules model: resolving one tap on a few representative boards.
#include <benchmark/benchmark.h>

#include <vector>

#include "rules/board.h"
#include "rules/legal_moves.h"
#include "rules/move.h"
#include "rules/resolve.h"

namespace {

struct Case {
    const char* board;
    const char* move;
};

// A mixed plain board; a board whose flood reaches a chain of explosives, a twister,
// ice, crunch and a pumpkin; and a one-colour board where the flood takes all 36 cells.
constexpr Case plainCase{"RBYGWR/BBYGWW/RRYYGW/GRBYYW/GGBBRW/WGRBBY", "2.3:R"};
constexpr Case specialsCase{"GGGGIR/GGXGGR/GRRXXb/GGRPGG/TRGGRG/RRGrRG", "0.0:B"};
constexpr Case floodCase{"RRRRRR/RRRRRR/RRRRRR/RRRRRR/RRRRRR/RRRRRR", "2.2:B"};

void resolveOne(benchmark::State& state, Case c) {
    const rules::Board board = rules::Board::parse(c.board).value();
    const rules::Move move = rules::parseMove(c.move).value();
    for (auto _ : state) {
        auto result = rules::resolveTap(board, move);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}

// Every representative move of the specials board, as a solver expands one node.
void resolveAllMoves(benchmark::State& state) {
    const rules::Board board = rules::Board::parse(specialsCase.board).value();
    const std::vector<rules::Move> moves = rules::legalMoves(board);
    for (auto _ : state) {
        for (rules::Move move : moves) {
            auto result = rules::resolveTap(board, move);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(moves.size()));
}

}  // namespace

BENCHMARK_CAPTURE(resolveOne, plain, plainCase);
BENCHMARK_CAPTURE(resolveOne, specials, specialsCase);
BENCHMARK_CAPTURE(resolveOne, whole_board_flood, floodCase);
BENCHMARK(resolveAllMoves);

BENCHMARK_MAIN();
