// Drawing the daily candidates (grown colour patches, then the day's special cells) and
// keeping the first whose proven optimum is the day's.
#include "rules/daily_level.h"

#include <algorithm>
#include <bit>

#include "rules/calendar.h"
#include "rules/cell_set.h"
#include "rules/random.h"
#include "rules/record.h"
#include "rules/solver.h"
#include "rules/win.h"

namespace rules {
namespace {

// Fixed for good: changing it changes every day's level on every platform at once.
constexpr std::uint64_t DailySeed = 0x44a1'1e7e'5ea5'0017ull;
// Draws before the longest candidate found is taken instead.
constexpr int MaxDraws = 600;
// A small table: the daily search is short, and the server deals in request threads.
constexpr int DailyTableBits = 16;

// The SplitMix64 step, in wrapping 64-bit arithmetic. Each stage can be undone, so distinct inputs
// give distinct outputs, and the consecutive draw numbers of a day never share a seed.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Draws a rank below the set's size, clears that many lowest bits and returns the lowest one left:
// from cells {2, 5, 9}, rank 1 clears bit 2 and gives cell 5. The set must not be empty, or the
// final shift would be by 64.
CellSet pickOne(CellSet set, Random& rng) {
    int pick = rng.range(0, std::popcount(set));
    while (pick-- > 0) set &= set - 1;
    return cellBit(firstCell(set));
}

// About `patches` regions grown together from distinct random cells, each painted one of
// `colours`.
Board drawPatches(Random& rng, const std::array<Kind, 5>& colours, int used, int patches) {
    std::array<int, CellCount> owner{};
    std::vector<Kind> kinds;
    CellSet grown = 0;
    // Needs 1 to 36 patches: with none, nothing could grow below, and a 37th would find no free
    // cell. Two patches may draw the same colour and merge where they touch.
    for (int p = 0; p < patches; ++p) {
        const CellSet cell = pickOne(AllCells & ~grown, rng);
        grown |= cell;
        owner[firstCell(cell)] = p;
        kinds.push_back(colours[static_cast<std::size_t>(rng.range(0, used))]);
    }
    while (grown != AllCells) {
        // The new cell borders the grown area, so it has at least one grown neighbour to take its
        // patch from, which keeps every patch side-connected.
        const CellSet cell = pickOne(sides(grown) & ~grown, rng);
        owner[firstCell(cell)] = owner[firstCell(pickOne(sides(cell) & grown, rng))];
        grown |= cell;
    }
    Board b;
    for (CellIndex c = 0; c < CellCount; ++c) b.set(c, kinds[static_cast<std::size_t>(owner[c])]);
    return b;
}

// The order of the random draws is part of the result: adding, dropping or moving one changes the
// levels dealt.
Board drawCandidate(Random& rng, const DailyPlan& plan) {
    std::array<Kind, 5> colours{Kind::Blue, Kind::Red, Kind::Yellow, Kind::Green, Kind::White};
    // A full shuffle, so the first `plan.colours` entries are the day's colours.
    for (std::size_t i = colours.size() - 1; i > 0; --i)
        std::swap(colours[i], colours[static_cast<std::size_t>(rng.range(0, static_cast<int>(i) + 1))]);
    const int specials = rng.range(plan.leastSpecials, plan.mostSpecials + 1);
    // Specials shorten a level: more patches make up for them.
    const int patches = rng.range(2 * plan.moves, 3 * plan.moves + 3 + specials * 2);
    // With 5 moves and 3 specials the range is 10 to 23 patches, as its upper end, 24, is
    // excluded.
    Board b = drawPatches(rng, colours, plan.colours, std::min(patches, CellCount));
    // Keeps the special cells distinct, so none overwrites another.
    CellSet taken = 0;
    for (int s = 0; s < specials; ++s) {
        const CellSet cell = pickOne(AllCells & ~taken, rng);
        taken |= cell;
        b.set(firstCell(cell), plan.specials[static_cast<std::size_t>(rng.range(0, static_cast<int>(plan.specials.size())))]);
    }
    return b;
}

}  // namespace

DailyPlan dailyPlan(int weekday) {
    const std::vector<Kind> crunch{Kind::CrunchYellow, Kind::CrunchBlue, Kind::CrunchRed, Kind::CrunchGreen,
                                   Kind::CrunchWhite};
    DailyPlan p;
    switch (std::clamp(weekday, 0, 6)) {
        case 0: p = {3, 3, 0, 0, {}}; break;
        case 1: p = {4, 4, 0, 0, {}}; break;
        case 2: p = {4, 4, 1, 2, {Kind::Explosive}}; break;
        case 3: p = {5, 4, 1, 3, {Kind::Explosive, Kind::Pumpkin}}; break;
        case 4:
            p = {5, 5, 2, 3, {Kind::Explosive, Kind::Pumpkin}};
            // Crunch enters as five separate kinds, each as likely as any other entry: here 5
            // picks in 7.
            p.specials.insert(p.specials.end(), crunch.begin(), crunch.end());
            break;
        case 5:
            p = {6, 5, 2, 4, {Kind::Explosive, Kind::Pumpkin, Kind::Ice}};
            p.specials.insert(p.specials.end(), crunch.begin(), crunch.end());
            break;
        default:
            p = {6, 5, 3, 4, {Kind::Explosive, Kind::Pumpkin, Kind::Ice, Kind::Twister}};
            p.specials.insert(p.specials.end(), crunch.begin(), crunch.end());
            break;
    }
    return p;
}

Result<DailyLevel, std::string> dealDaily(int day, Solver& solver) {
    if (day < 0 || day > LastDay) return Failure{std::string("no daily level for day ") + std::to_string(day)};
    if (solver.offered() != ColourSet::all()) return Failure{std::string("the daily solver must offer every colour")};
    const DailyPlan plan = dailyPlan(weekday(day));
    const std::uint64_t daySeed = mix(DailySeed ^ mix(static_cast<std::uint64_t>(day)));
    DailyLevel best{day, Level{Board{}, 0}};
    for (int draw = 0; draw < MaxDraws; ++draw) {
        // A fresh generator per draw: how many numbers one candidate uses cannot shift the next.
        Random rng(mix(daySeed + static_cast<std::uint64_t>(draw)));
        const Board board = drawCandidate(rng, plan);
        if (isWon(board)) continue;
        const std::optional<int> optimum = solver.distance(board, plan.moves);
        if (!optimum) continue;
        if (*optimum == plan.moves) return DailyLevel{day, Level{board, *optimum}};
        // Strictly longer, so the earliest of equals stays: optima 3, 4, 4 on a 5-move day keep
        // the first 4. Budget 0 means nothing found yet.
        if (*optimum > best.level.budget) best.level = Level{board, *optimum};
    }
    if (best.level.budget == 0) return Failure{"no daily level could be dealt for day " + std::to_string(day)};
    return best;
}

Result<DailyLevel, std::string> dealDaily(int day) {
    Solver solver(ColourSet::all(), Bounds::All, DailyTableBits);
    return dealDaily(day, solver);
}

std::string dailyRecord(const DailyLevel& daily) {
    return writeRecord(daily.level.board, std::to_string(daily.level.budget));
}

}  // namespace rules
