// Drawing boards from grown colour patches and the chapter's special cells, solving each
// exactly, and keeping per budget a pool from which each chapter's levels are chosen.
#include "app/tools/generator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "app/tools/level_check.h"
#include "app/tools/level_files.h"
#include "engine/random.h"
#include "rules/cell_set.h"
#include "rules/resolve.h"
#include "rules/solver.h"
#include "rules/win.h"

namespace tools {
namespace {

using rules::Board;
using rules::Cell;
using rules::CellIndex;
using rules::Colour;
using rules::ColourSet;
using rules::Kind;

enum class Theme { Plain, Explosive, Pumpkin, Crunch, Ice, Twister, Mix, HardMix };

inline constexpr int MaxBudget = 6;

struct ChapterPlan {
    Theme theme;
    std::array<int, MaxBudget + 1> perBudget;  // levels of each budget 1..6 (index 0 unused)
};

// Chapter A's first three levels are built apart (they fit restricted palettes), so its
// plan counts the 37 that follow; the other chapters start again from one move. The last
// two chapters lean to the long levels.
constexpr std::array<ChapterPlan, Chapters> plans{{
    {Theme::Plain, {0, 0, 0, 5, 9, 11, 12}},
    {Theme::Explosive, {0, 2, 4, 6, 8, 10, 10}},
    {Theme::Pumpkin, {0, 2, 4, 6, 8, 10, 10}},
    {Theme::Crunch, {0, 2, 4, 6, 8, 10, 10}},
    {Theme::Ice, {0, 2, 4, 6, 8, 10, 10}},
    {Theme::Twister, {0, 2, 4, 6, 8, 10, 10}},
    {Theme::Mix, {0, 1, 2, 4, 7, 12, 14}},
    {Theme::HardMix, {0, 1, 2, 4, 7, 12, 14}},
}};

// Each budget keeps this many candidates per level it needs; the chapter takes a spread.
constexpr int PoolFactor = 3;
// Candidates drawn per chapter before giving up.
constexpr std::uint64_t MaxCandidates = 400000;

std::uint64_t mixSeed(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Every candidate has its own generator, so results do not depend on the threads.
eng::Random candidateRandom(std::uint64_t seed, int chapter, std::uint64_t index) {
    return eng::Random(mixSeed(seed ^ mixSeed(static_cast<std::uint64_t>(chapter) * 1000003u + 17u) ^
                               mixSeed(index * 2654435761u + 1u)));
}

Kind plain(Colour colour) { return *rules::plainKind(colour); }

template <class T, std::size_t N>
void shuffle(std::array<T, N>& items, eng::Random& rng) {
    for (std::size_t i = N - 1; i > 0; --i)
        std::swap(items[i], items[static_cast<std::size_t>(rng.range(0, static_cast<int>(i) + 1))]);
}

void paintRectangle(Board& b, eng::Random& rng, Kind kind) {
    const int w = rng.range(1, 4), h = rng.range(1, 4);
    const int c0 = rng.range(0, rules::Column - w + 1), r0 = rng.range(0, rules::Row - h + 1);
    for (int c = c0; c < c0 + w; ++c)
        for (int r = r0; r < r0 + h; ++r) b.set(Cell{c, r}, kind);
}

// A connected blob grown cell by cell from a random cell.
rules::CellSet growBlob(eng::Random& rng, int size) {
    rules::CellSet blob = rules::cellBit(static_cast<CellIndex>(rng.range(0, rules::CellCount)));
    while (std::popcount(blob) < size) {
        const rules::CellSet edge = rules::sides(blob) & ~blob;
        int pick = rng.range(0, std::popcount(edge));
        rules::CellSet e = edge;
        while (pick-- > 0) e &= e - 1;
        blob |= rules::cellBit(rules::firstCell(e));
    }
    return blob;
}

void paintBlob(Board& b, eng::Random& rng, Kind kind) {
    for (rules::CellSet cells = growBlob(rng, rng.range(2, 8)); cells != 0; cells &= cells - 1)
        b.set(rules::firstCell(cells), kind);
}

// How many special cells a level of this theme holds, growing through the chapter.
int specialCount(Theme theme, double progress, eng::Random& rng) {
    int most = 0, least = 1;
    switch (theme) {
        case Theme::Plain: return 0;
        case Theme::Explosive: most = 1 + static_cast<int>(progress * 3 + 0.5); break;
        case Theme::Pumpkin:
        case Theme::Crunch: most = 1 + static_cast<int>(progress * 4 + 0.5); break;
        case Theme::Ice: most = 1 + static_cast<int>(progress * 2 + 0.5); break;
        // A twister takes a whole colour in one move: more than two leave no long level.
        case Theme::Twister: most = 1 + static_cast<int>(progress + 0.5); break;
        case Theme::Mix: least = 2, most = 2 + static_cast<int>(progress * 4 + 0.5); break;
        case Theme::HardMix: least = 3, most = 3 + static_cast<int>(progress * 4 + 0.5); break;
    }
    return rng.range(std::max(least, (most + 1) / 2), most + 1);
}

Kind specialKind(Theme theme, eng::Random& rng) {
    const Kind crunch[] = {Kind::CrunchYellow, Kind::CrunchBlue, Kind::CrunchRed, Kind::CrunchGreen,
                           Kind::CrunchWhite};
    switch (theme) {
        case Theme::Explosive: return Kind::Explosive;
        case Theme::Pumpkin: return Kind::Pumpkin;
        case Theme::Crunch: return crunch[rng.range(0, 5)];
        case Theme::Ice: return Kind::Ice;
        case Theme::Twister: return Kind::Twister;
        default: break;
    }
    switch (rng.range(0, 5)) {
        case 0: return Kind::Explosive;
        case 1: return Kind::Pumpkin;
        case 2: return crunch[rng.range(0, 5)];
        case 3: return Kind::Ice;
        default: return Kind::Twister;
    }
}

// The family of a special kind, crunch colours together.
int family(Kind kind) { return rules::isCrunch(kind) ? rules::code(Kind::CrunchYellow) : rules::code(kind); }

// Patches grown together from random seeds, each painted one of the colours in use: a
// board of about `patches` regions (fewer where neighbours share a colour).
void paintPatches(Board& b, eng::Random& rng, const std::array<Colour, 5>& colours, int used, int patches) {
    std::array<int, rules::CellCount> owner;
    owner.fill(-1);
    std::vector<Kind> kinds;
    rules::CellSet grown = 0;
    for (int p = 0; p < patches; ++p) {
        CellIndex cell;
        do cell = static_cast<CellIndex>(rng.range(0, rules::CellCount));
        while (grown & rules::cellBit(cell));
        grown |= rules::cellBit(cell);
        owner[cell] = p;
        kinds.push_back(plain(colours[static_cast<std::size_t>(rng.range(0, used))]));
    }
    while (grown != rules::AllCells) {
        // A random cell next to the grown part joins the patch of a random grown side.
        const rules::CellSet edge = rules::sides(grown) & ~grown;
        int pick = rng.range(0, std::popcount(edge));
        rules::CellSet e = edge;
        while (pick-- > 0) e &= e - 1;
        const CellIndex cell = rules::firstCell(e);
        const rules::CellSet from = rules::sides(rules::cellBit(cell)) & grown;
        int which = rng.range(0, std::popcount(from));
        rules::CellSet f = from;
        while (which-- > 0) f &= f - 1;
        owner[cell] = owner[rules::firstCell(f)];
        grown |= rules::cellBit(cell);
    }
    for (CellIndex cell = 0; cell < rules::CellCount; ++cell) b.set(cell, kinds[static_cast<std::size_t>(owner[cell])]);
}

// A board for a level of about `target` moves: patches of a few colours, sometimes
// overpainted with rectangles and blobs, then the theme's special cells on distinct cells.
Board drawBoard(eng::Random& rng, Theme theme, int target, double progress) {
    std::array<Colour, 5> colours{Colour::Blue, Colour::Red, Colour::Yellow, Colour::Green, Colour::White};
    shuffle(colours, rng);
    const int most = std::min(5, target + 1);
    const int used = rng.range(std::min(most, 2 + target / 2), most + 1);
    Board b;
    // Specials shorten levels, twisters most (one move takes a whole colour): more patches.
    const int extra = theme == Theme::Plain ? 0 : theme == Theme::Twister ? 2 * target : target;
    paintPatches(b, rng, colours, used, rng.range(2 * target, 3 * target + 3 + extra));
    for (int s = rng.range(0, 3); s > 0; --s) {
        const Kind kind = plain(colours[static_cast<std::size_t>(rng.range(0, used))]);
        if (rng.range(0, 2) == 0) paintRectangle(b, rng, kind);
        else paintBlob(b, rng, kind);
    }
    const int specials = specialCount(theme, progress, rng);
    rules::CellSet taken = 0;
    std::set<int> families;
    for (int s = 0; s < specials; ++s) {
        CellIndex cell;
        do cell = static_cast<CellIndex>(rng.range(0, rules::CellCount));
        while (taken & rules::cellBit(cell));
        taken |= rules::cellBit(cell);
        Kind kind = specialKind(theme, rng);
        // A mixed level shows at least two families of special cells.
        const bool mixed = theme == Theme::Mix || theme == Theme::HardMix;
        while (mixed && s == specials - 1 && families.size() == 1 && families.count(family(kind)) == 1)
            kind = specialKind(theme, rng);
        families.insert(family(kind));
        b.set(cell, kind);
    }
    return b;
}

struct Evaluated {
    Board board;
    int optimum = -1;  // -1: won at start, or no solution within six moves
    std::vector<rules::Move> solution;
    std::uint64_t solutions = 0;
};

// Whether the solution makes the theme's special do its own work, not just take a colour:
// a blast recolouring a plain cell of another colour beyond the region, a twister taking
// cells of the flood colour that the region does not join. Other themes always do.
bool specialsAtWork(Theme theme, const Board& start, const std::vector<rules::Move>& solution) {
    if (theme != Theme::Explosive && theme != Theme::Twister) return true;
    Board board = start;
    rules::GridMemory memory;
    for (rules::Move move : solution) {
        rules::Result<rules::MoveResult, rules::Refusal> r = rules::resolveTap(board, move, memory);
        if (!r) return false;
        const Kind selected = plain(move.colour);
        if (theme == Theme::Explosive) {
            for (CellIndex x : r->selectedCubesToExplode)
                if (rules::isPlain(board.at(x)) && board.at(x) != selected && !r->selectedCubes.contains(x)) return true;
        } else if (!r->selectedCubesTwister.empty()) {
            return true;
        }
        board = r->after;
        memory = r->memory;
    }
    return false;
}

Evaluated evaluate(rules::Solver& solver, const Board& board, int maxMoves) {
    solver.clearTable();
    Evaluated e;
    e.board = board;
    if (rules::isWon(board)) return e;
    if (const std::optional<std::vector<rules::Move>> line = solver.firstOptimalLine(board, maxMoves)) {
        e.optimum = static_cast<int>(line->size());
        e.solution = *line;
        e.solutions = solver.countOptimal(board, e.optimum);
    }
    return e;
}

// The eight symmetries of the square, as one text per image, so that a mirrored or turned
// copy of a level counts as the same level.
std::vector<std::string> images(const Board& b) {
    std::vector<std::string> out;
    for (int t = 0; t < 8; ++t) {
        Board image;
        for (int c = 0; c < rules::Column; ++c)
            for (int r = 0; r < rules::Row; ++r) {
                int x = (t & 1) ? rules::Column - 1 - c : c;
                int y = (t & 2) ? rules::Row - 1 - r : r;
                if (t & 4) std::swap(x, y);
                image.set(Cell{x, y}, b.at(Cell{c, r}));
            }
        out.push_back(image.text());
    }
    return out;
}

class Story {
public:
    Story(std::uint64_t seed, int threads, GenerationStats& stats)
        : seed_(seed), threads_(std::max(threads, 1)), stats_(stats) {
        for (int t = 0; t < threads_; ++t) solvers_.push_back(std::make_unique<rules::Solver>());
    }

    // Empty, with `error()` set, when the chapter cannot be filled.
    std::vector<GeneratedLevel> chapter(int index) {
        std::vector<GeneratedLevel> levels;
        if (index == 0) {
            std::optional<GeneratedLevel> firsts[] = {firstLevel(), secondLevel(), tutorialLevel()};
            for (std::optional<GeneratedLevel>& first : firsts) {
                if (!first) return {};
                levels.push_back(std::move(*first));
            }
        }
        std::vector<GeneratedLevel> rest = fromPools(index);
        if (rest.empty()) return {};
        for (GeneratedLevel& l : rest) levels.push_back(std::move(l));
        return levels;
    }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    bool fresh(const Board& b) const { return seen_.count(b.text()) == 0; }
    void remember(const Board& b) {
        for (std::string& image : images(b)) seen_.insert(std::move(image));
    }

    GeneratedLevel keep(const Evaluated& e) {
        remember(e.board);
        return GeneratedLevel{rules::Level{e.board, e.optimum}, e.solution, e.solutions};
    }

    // A 1: a blob of one colour in a red field; red is the only colour offered.
    std::optional<GeneratedLevel> firstLevel() {
        rules::Solver solver(offeredAt(0, 1));
        for (std::uint64_t i = 0; i < MaxCandidates; ++i) {
            eng::Random rng = candidateRandom(seed_, 0, 1'000'000 + i);
            const Colour others[] = {Colour::Blue, Colour::Yellow, Colour::Green, Colour::White};
            const Kind blobKind = plain(others[rng.range(0, 4)]);
            Board b;
            for (CellIndex cell = 0; cell < rules::CellCount; ++cell) b.set(cell, Kind::Red);
            for (rules::CellSet cells = growBlob(rng, rng.range(5, 10)); cells != 0; cells &= cells - 1)
                b.set(rules::firstCell(cells), blobKind);
            ++stats_.candidates;
            const Evaluated e = evaluate(solver, b, 1);
            if (e.optimum == 1 && fresh(b)) return keep(e);
        }
        error_ = "chapter A: no first level";
        return std::nullopt;
    }

    // A 2: red, green and one more colour; two moves with red and green alone.
    std::optional<GeneratedLevel> secondLevel() {
        rules::Solver solver(offeredAt(0, 2));
        for (std::uint64_t i = 0; i < MaxCandidates; ++i) {
            eng::Random rng = candidateRandom(seed_, 0, 2'000'000 + i);
            const Colour thirds[] = {Colour::Blue, Colour::Yellow, Colour::White};
            const Kind kinds[] = {Kind::Red, Kind::Green, plain(thirds[rng.range(0, 3)])};
            Board b;
            for (CellIndex cell = 0; cell < rules::CellCount; ++cell) b.set(cell, kinds[rng.range(0, 2)]);
            for (int s = rng.range(2, 5); s > 0; --s) {
                if (rng.range(0, 2) == 0) paintRectangle(b, rng, kinds[rng.range(0, 3)]);
                else paintBlob(b, rng, kinds[rng.range(0, 3)]);
            }
            ++stats_.candidates;
            const Evaluated e = evaluate(solver, b, 2);
            if (e.optimum == 2 && fresh(b)) return keep(e);
        }
        error_ = "chapter A: no second level";
        return std::nullopt;
    }

    // A 3, the guided tutorial: its three steps fix the board but for the centre's colour.
    // The centre (2.2, 2.3, 3.2, 3.3) turns red and joins the red ring of cells around it;
    // that region of 14 turns blue and joins the blue cells that fill the rest, all but
    // four yellow cells (0.0, 1.1, 4.4, 5.5); yellow then floods everything. A fourth
    // colour in the centre makes three moves the optimum even with all five colours.
    std::optional<GeneratedLevel> tutorialLevel() {
        eng::Random rng = candidateRandom(seed_, 0, 3'000'000);
        const Kind centreKind = rng.range(0, 2) == 0 ? Kind::Green : Kind::White;
        Board b;
        for (CellIndex cell = 0; cell < rules::CellCount; ++cell) b.set(cell, Kind::Blue);
        for (const char* name : {"1.2", "1.3", "1.4", "2.1", "2.4", "3.1", "3.4", "4.1", "4.2", "4.3"})
            b.set(*rules::parseCellName(name), Kind::Red);
        for (const char* name : {"2.2", "2.3", "3.2", "3.3"}) b.set(*rules::parseCellName(name), centreKind);
        for (const char* name : {"0.0", "1.1", "4.4", "5.5"}) b.set(*rules::parseCellName(name), Kind::Yellow);
        // The stored solution is the tutorial's own: centre red, ring blue, then yellow.
        const std::vector<rules::Move> steps{{Cell{2, 2}, Colour::Red}, {Cell{1, 2}, Colour::Blue},
                                             {Cell{0, 1}, Colour::Yellow}};
        rules::Solver everyColour;
        rules::Solver solver(offeredAt(0, 3));
        ++stats_.candidates;
        const Evaluated e = evaluate(solver, b, 3);
        if (e.optimum != 3 || everyColour.distance(b, 3) != 3 || !tutorialFaults(b).empty() ||
            !replayFaults(b, steps, 3, offeredAt(0, 3)).empty()) {
            error_ = "chapter A: the tutorial level does not fit its steps";
            return std::nullopt;
        }
        Evaluated stored = e;
        stored.solution = steps;
        return keep(stored);
    }

    // Draws candidates in batches solved in parallel and consumed in order, until every
    // budget's pool is full; then takes each chapter's levels from the pools.
    std::vector<GeneratedLevel> fromPools(int chapter) {
        const ChapterPlan& plan = plans[static_cast<std::size_t>(chapter)];
        std::array<std::vector<Evaluated>, MaxBudget + 1> pools;
        std::array<double, MaxBudget + 1> progress{};
        int before = chapter == 0 ? 3 : 0;
        for (int b = 1; b <= MaxBudget; ++b) {
            progress[static_cast<std::size_t>(b)] =
                (before + plan.perBudget[static_cast<std::size_t>(b)] / 2.0) / LevelsPerChapter;
            before += plan.perBudget[static_cast<std::size_t>(b)];
        }
        const auto wanted = [&](int b) {
            return static_cast<std::size_t>(plan.perBudget[static_cast<std::size_t>(b)] * PoolFactor);
        };
        const auto shortBudget = [&]() -> int {
            for (int b = 1; b <= MaxBudget; ++b)
                if (pools[static_cast<std::size_t>(b)].size() < wanted(b)) return b;
            return 0;
        };
        std::set<std::string> pooled;
        std::uint64_t index = 0;
        // A fixed batch size: which target a candidate aims at must not depend on the threads.
        constexpr std::size_t batch = 256;
        while (const int target = shortBudget()) {
            if (index >= MaxCandidates) {
                error_ = std::string("chapter ") + chapterLetter(chapter) + ": too few levels of " +
                         std::to_string(target) + " moves";
                return {};
            }
            // The whole batch aims at the lowest budget whose pool is still short.
            std::vector<Evaluated> results(batch);
            std::atomic<std::size_t> next{0};
            const std::uint64_t first = index;
            const auto work = [&](rules::Solver& solver) {
                for (std::size_t i = next++; i < batch; i = next++) {
                    eng::Random rng = candidateRandom(seed_, chapter, first + i);
                    const Board b = drawBoard(rng, plan.theme, target, progress[static_cast<std::size_t>(target)]);
                    results[i] = evaluate(solver, b, MaxBudget);
                    if (!specialsAtWork(plan.theme, b, results[i].solution)) results[i].optimum = -1;
                }
            };
            std::vector<std::thread> pool;
            for (std::size_t t = 1; t < solvers_.size(); ++t) pool.emplace_back(work, std::ref(*solvers_[t]));
            work(*solvers_[0]);
            for (std::thread& t : pool) t.join();
            index += batch;
            stats_.candidates += batch;
            for (Evaluated& e : results) {
                if (e.optimum < 1 || plan.perBudget[static_cast<std::size_t>(e.optimum)] == 0) continue;
                std::vector<Evaluated>& p = pools[static_cast<std::size_t>(e.optimum)];
                if (p.size() >= wanted(e.optimum) || !fresh(e.board) || pooled.count(e.board.text())) continue;
                for (std::string& image : images(e.board)) pooled.insert(std::move(image));
                p.push_back(std::move(e));
            }
        }
        std::vector<GeneratedLevel> levels;
        for (int b = 1; b <= MaxBudget; ++b) {
            std::vector<Evaluated>& p = pools[static_cast<std::size_t>(b)];
            const std::size_t need = static_cast<std::size_t>(plan.perBudget[static_cast<std::size_t>(b)]);
            // More optimal solutions first: the easier boards open each budget.
            std::stable_sort(p.begin(), p.end(),
                             [](const Evaluated& x, const Evaluated& y) { return x.solutions > y.solutions; });
            std::vector<const Evaluated*> chosen;
            if (plan.theme == Theme::Mix || plan.theme == Theme::HardMix) {
                // The last chapters take the hardest of each pool.
                for (std::size_t i = p.size() - need; i < p.size(); ++i) chosen.push_back(&p[i]);
            } else {
                // The others take a spread, from easy to hard.
                for (std::size_t i = 0; i < need; ++i)
                    chosen.push_back(&p[need == 1 ? 0 : i * (p.size() - 1) / (need - 1)]);
            }
            for (const Evaluated* e : chosen) levels.push_back(keep(*e));
        }
        return levels;
    }

    std::uint64_t seed_;
    int threads_;
    GenerationStats& stats_;
    std::vector<std::unique_ptr<rules::Solver>> solvers_;  // one per thread, tables reused
    std::set<std::string> seen_;  // every image of every level kept so far
    std::string error_;
};

}  // namespace

rules::Result<std::vector<std::vector<GeneratedLevel>>, std::string> generateStory(std::uint64_t seed, int threads,
                                                                                 GenerationStats& stats) {
    const auto start = std::chrono::steady_clock::now();
    Story story(seed, threads, stats);
    std::vector<std::vector<GeneratedLevel>> chapters;
    for (int c = 0; c < Chapters; ++c) {
        chapters.push_back(story.chapter(c));
        if (chapters.back().empty()) return rules::Failure{story.error()};
    }
    stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return chapters;
}

}  // namespace tools
