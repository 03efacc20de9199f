// Move resolution: the tap checks, then the move played out as the grid plays it: the
// marking, the sequence with its waits, and the frame steps that recolour around them.
#include "rules/resolve.h"

#include <optional>
#include <utility>
#include <vector>

#include "rules/marking.h"

namespace rules {
namespace {

// The grid's fields while one move plays out, kept in the result itself: its board is
// the working copy, its memory the grid's fields. `r` arrives reset, holding the board
// before the move and the grid's memory at the tap.
class Playout {
public:
    // With `marked`, r.memory already holds what the marking left and r.canChange is set.
    Playout(Move move, Kind floodKind, Grid grid, MoveResult& r, bool marked = false)
        : r_(r), board_(r.after), m_(r.memory), k_(move.colour) {
        r_.floodKind = floodKind;
        r_.colour = k_;
        if (const std::optional<Kind> kind = plainKind(k_)) colourKind_ = *kind;
        // The move changes colour when a colour is selected and HitObject is not its tag.
        r_.changesColour = k_ != Colour::None && m_.hitObject != plainKind(k_);

        if (!marked) {
            // Nothing changes a cell while marking, so the marking reads the board before the move.
            Marking marking(board_, k_, floodKind, grid, m_);
            marking.markCubes(move.cell.index());
            r_.canChange = marking.canChange();
        }
        r_.selectedCubes = m_.selectedCubes;
        r_.orderAnim = m_.orderAnim;
        r_.selectedCubesToExplode = m_.selectedCubesToExplode;
        r_.selectedCubesTwister = m_.selectedCubesTwister;
        r_.canAnim = m_.canAnim;
        r_.hitTwister = m_.hitTwister;
        r_.toNight = m_.toNight;
    }

    // The board after the move is left in r.after, the grid's fields in r.memory.
    void run() && {
        // With nothing marked there is no sequence, and the lists stay as they are.
        if (r_.canChange) {
            animationCubes();
            if (!floodDone_) floodRecolour();
            explosionRecolour();
            twisterRecolour();
            // The count empties the region in the frame after the move is counted.
            if (r_.counted) m_.selectedCubes.clear();
        }
    }

private:
    [[nodiscard]] bool changes() const noexcept { return r_.changesColour; }

    // The frame steps that run while the sequence waits: the flood recolour in the frame
    // the sequence starts in, and later the twister recolour once a twister has spun.
    void wait(double seconds, Action action, CellIndex cell, Kind becomes) {
        r_.sequence.push_back(SequenceStep{action, cell, becomes, seconds});
        if (!floodDone_) {
            floodRecolour();
        } else {
            twisterRecolour();
        }
    }
    void step(Action action, CellIndex cell, Kind becomes) {
        r_.sequence.push_back(SequenceStep{action, cell, becomes, 0.0});
    }

    // AnimationCubes. Each pass reads the cells' kinds as they are when it reaches them.
    void animationCubes() {
        bool bomberHit = false, iceHit = false, halloweenHit = false, crunchHit = false;
        bool canNight = false;
        // Each special gives at most one event, and two pauses may follow: one allocation.
        if (changes() && !m_.orderAnim.empty()) r_.sequence.reserve(m_.orderAnim.size() + 2);
        // OrderAnim does not change while the sequence runs; index it as the grid does.
        for (std::size_t i = 0; i < m_.orderAnim.size(); ++i) {
            const CellIndex x = m_.orderAnim[i];
            if (board_.at(x) == Kind::Explosive) {
                if (changes()) wait(0.4, Action::Blast, x, Kind::Explosive);
                bomberHit = true;
            }
            if (board_.at(x) == Kind::Twister && changes()) {
                wait(0.4, Action::Spin, x, colourKind_);
                canChangeTwister_ = true;
                board_.set(x, colourKind_);
            }
        }
        if (changes()) {
            for (CellIndex x : m_.orderAnim) {
                if (const std::optional<Colour> own = crunchColour(board_.at(x))) {
                    crunchHit = true;
                    board_.set(x, *plainKind(*own));
                    step(Action::Break, x, board_.at(x));
                }
            }
        }
        for (CellIndex x : m_.orderAnim) {
            if (board_.at(x) != Kind::Ice) continue;
            if (changes()) {
                // The ice takes the colour selected when the sequence began and freezes it.
                iceHit = true;
                board_.set(x, colourKind_);
                board_.freeze(k_);
                r_.frozen = k_;
                step(Action::Freeze, x, colourKind_);
            }
            r_.lockColor = true;
        }
        if (iceHit) wait(0.3, Action::Pause, 0, Kind::Yellow);
        if (changes()) {
            for (CellIndex x : m_.orderAnim) {
                if (board_.at(x) != Kind::Pumpkin) continue;
                canNight = true;
                halloweenHit = true;
                board_.set(x, colourKind_);
                wait(0.2, Action::Burst, x, colourKind_);
            }
        }
        if (bomberHit && (halloweenHit || iceHit || crunchHit)) wait(0.3, Action::Pause, 0, Kind::Yellow);

        decideNight(canNight);
        if (!m_.canAnim) m_.orderAnim.clear();
        endAnim_ = true;
        m_.hitTwister = false;
    }

    // Nightfall when a pumpkin was reached and burst; daybreak when it is night, no
    // pumpkin is pending and the move changes colour. ToNight outlives any other move.
    void decideNight(bool canNight) {
        if (m_.toNight && canNight) {
            r_.night = NightChange::Falls;
            m_.currentNight = true;
            m_.toNight = false;
        } else if (m_.currentNight && !m_.toNight && !canNight && changes()) {
            r_.night = NightChange::Breaks;
            m_.currentNight = false;
        }
    }

    // The flood recolour: the region takes the selected colour, in marking order. A cell that
    // already has it stops the recolour and the frame's work: the move is not counted.
    void floodRecolour() {
        floodDone_ = true;
        for (CellIndex x : m_.selectedCubes) {
            if (board_.at(x) == colourKind_) return;
            board_.set(x, colourKind_);
            ++r_.floodRecoloured;
        }
        if (!m_.canAnim) {
            m_.selectedCubes.clear();
            m_.selectedCubesToExplode.clear();
        }
        r_.counted = true;
    }

    // The after-sequence recolour, once the sequence has ended. A move that does not change
    // colour stops at the first entry and leaves every list as it is: no end-of-move test
    // follows.
    void explosionRecolour() {
        if (!endAnim_) return;
        endAnim_ = false;
        if (!m_.selectedCubesToExplode.empty() && !changes()) return;
        for (CellIndex x : m_.selectedCubesToExplode) board_.set(x, colourKind_);
        m_.selectedCubesToExplode.clear();
        m_.canAnim = false;
        r_.endOfMoveTest = true;
        m_.orderAnim.clear();
    }

    // The twister recolour, once a twister has spun and the flood's own twister hit is over.
    void twisterRecolour() {
        if (!canChangeTwister_ || m_.hitTwister) return;
        for (CellIndex x : m_.selectedCubesTwister)
            if (board_.at(x) != colourKind_) board_.set(x, colourKind_);
        if (!m_.canAnim) {
            m_.selectedCubes.clear();
            m_.selectedCubesToExplode.clear();
            r_.endOfMoveTest = true;
        }
        m_.selectedCubesTwister.clear();
        canChangeTwister_ = false;
    }

    MoveResult& r_;
    Board& board_;    // r_.after
    GridMemory& m_;   // r_.memory
    Colour k_;
    Kind colourKind_ = Kind::Yellow;  // the selected colour's plain kind, when one is selected
    bool floodDone_ = false;
    bool endAnim_ = false;
    bool canChangeTwister_ = false;
};

bool validColour(Colour colour) noexcept { return number(colour) >= 0 && number(colour) <= 5; }

// Every field back to a fresh result's, the lists keeping their storage.
void reset(MoveResult& r) {
    std::vector<SequenceStep> sequence = std::move(r.sequence);
    std::vector<CellIndex> toExplode = std::move(r.selectedCubesToExplode);
    std::vector<CellIndex> memoryToExplode = std::move(r.memory.selectedCubesToExplode);
    r = MoveResult{};
    sequence.clear();
    toExplode.clear();
    memoryToExplode.clear();
    r.sequence = std::move(sequence);
    r.selectedCubesToExplode = std::move(toExplode);
    r.memory.selectedCubesToExplode = std::move(memoryToExplode);
}

// The start of a resolution into `r`: the board before the move and the grid's memory at
// the tap, HitObject the tapped (or hinted) cell's kind.
void start(MoveResult& r, const Board& board, const GridMemory& memory, Kind hitObject) {
    reset(r);
    r.after = board;
    r.memory = memory;
    r.memory.hitObject = hitObject;
}

}  // namespace

std::string_view describe(Refusal refusal) noexcept {
    switch (refusal) {
        case Refusal::NoSuchCell: return "no such cell";
        case Refusal::NoSuchColour: return "no such colour";
        case Refusal::FrozenColour: return "the colour is frozen";
        case Refusal::SameColour: return "the cell already has the selected colour";
        case Refusal::SpecialCell: return "a special cell cannot be tapped";
    }
    return "refused";
}

std::optional<Refusal> resolveTapInto(const Board& board, Move move, const GridMemory& memory, Grid grid,
                                      MoveResult& into) {
    if (!move.cell.inGrid()) return Refusal::NoSuchCell;
    if (!validColour(move.colour)) return Refusal::NoSuchColour;
    if (move.colour != Colour::None && !board.usable(move.colour)) return Refusal::FrozenColour;
    const Kind tapped = board.at(move.cell);
    if (grid == Grid::Story && plainKind(move.colour) == tapped) return Refusal::SameColour;
    if (!isPlain(tapped)) return Refusal::SpecialCell;

    start(into, board, memory, tapped);
    into.memory.selectedCubes.clear();
    if (plainKind(move.colour) == tapped) {
        // The try-it grid's tap on the selected colour: nothing is marked, so nothing is
        // queued to act in a later move; not counted, and the end test follows at once.
        into.floodKind = tapped;
        into.colour = move.colour;
        into.endOfMoveTest = true;
        return std::nullopt;
    }
    Playout(move, tapped, grid, into).run();
    return std::nullopt;
}

std::optional<Refusal> resolveTapAgainInto(const Board& board, Move move, const GridMemory& memory, Grid grid,
                                           MoveResult& into) {
    const Kind tapped = move.cell.inGrid() ? board.at(move.cell) : Kind::Yellow;
    // Only a marking made with a colour can be taken again (with none nothing is marked),
    // and the try-it grid's tap on the selected colour marks nothing either.
    const bool marked = into.colour != Colour::None && plainKind(into.colour) != into.floodKind &&
                        move.colour != Colour::None && plainKind(move.colour) != tapped;
    if (!marked) return resolveTapInto(board, move, memory, grid, into);
    if (!validColour(move.colour)) return Refusal::NoSuchColour;
    if (!board.usable(move.colour)) return Refusal::FrozenColour;

    // What the marking left in the grid's fields, kept through the reset.
    const bool canChange = into.canChange;
    const CellList selectedCubes = into.selectedCubes;
    const CellList orderAnim = into.orderAnim;
    const CellList selectedCubesTwister = into.selectedCubesTwister;
    const bool canAnim = into.canAnim, hitTwister = into.hitTwister, toNight = into.toNight;
    std::vector<CellIndex> toExplode = std::move(into.selectedCubesToExplode);
    start(into, board, memory, tapped);
    into.memory.selectedCubes = selectedCubes;
    into.memory.orderAnim = orderAnim;
    into.memory.selectedCubesToExplode.assign(toExplode.begin(), toExplode.end());
    into.memory.selectedCubesTwister = selectedCubesTwister;
    into.memory.canAnim = canAnim;
    into.memory.hitTwister = hitTwister;
    into.memory.toNight = toNight;
    into.canChange = canChange;
    into.selectedCubesToExplode = std::move(toExplode);
    Playout(move, tapped, grid, into, true).run();
    return std::nullopt;
}

Result<MoveResult, Refusal> resolveTap(const Board& board, Move move, const GridMemory& memory,
                                       Grid grid) {
    MoveResult r;
    if (const std::optional<Refusal> refused = resolveTapInto(board, move, memory, grid, r))
        return Failure{*refused};
    return r;
}

Result<MoveResult, Refusal> resolveHint(const Board& board, Move move, const GridMemory& memory,
                                        Grid grid) {
    if (!move.cell.inGrid()) return Failure{Refusal::NoSuchCell};
    if (!validColour(move.colour)) return Failure{Refusal::NoSuchColour};
    // The hinted cell becomes HitObject as a tap there makes it, so a hint after a tap
    // with no colour on a cell of the hint's colour still changes colour.
    MoveResult r;
    start(r, board, memory, board.at(move.cell));
    Playout(move, board.at(move.cell), grid, r).run();
    return r;
}

double sequenceSeconds(const MoveResult& result) noexcept {
    double seconds = 0.0;
    for (const SequenceStep& s : result.sequence) seconds += s.seconds;
    return seconds;
}

int countOf(const MoveResult& result, Action action) noexcept {
    int n = 0;
    for (const SequenceStep& s : result.sequence) n += s.action == action ? 1 : 0;
    return n;
}

}  // namespace rules
