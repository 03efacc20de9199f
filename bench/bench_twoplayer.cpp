// The computer opponent's think time: choosing one move on a random two-player grid
// (every cell with every colour resolved by the rules model).
#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "rules/board.h"
#include "twoplayer/computer_player.h"

namespace {

void chooseOnRandomGrid(benchmark::State& state) {
    eng::Random draw(2024);
    rules::Board board;
    for (int i = 0; i < rules::CellCount; ++i)
        board.set(static_cast<rules::CellIndex>(i), *rules::kindFromCode(draw.range(0, 5)));
    eng::Random ties(7);
    for (auto _ : state) {
        auto move = game::multiplayer::chooseComputerMove(board, rules::Colour::Green, ties);
        benchmark::DoNotOptimize(move);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(chooseOnRandomGrid);

}  // namespace

BENCHMARK_MAIN();
