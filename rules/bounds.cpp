// The admissible lower bounds of the search.
#include "rules/bounds.h"

#include <algorithm>
#include <array>
#include <bit>

#include "rules/cell_set.h"
#include "rules/win.h"

namespace rules {
namespace {

CellSet outsideBlasts(const KindMasks& masks) noexcept {
    return masks.explosive == 0 ? AllCells : ~around(masks.explosive) & AllCells;
}

// G: bit n for the colour numbered n, as ColourSet holds them.
unsigned countedColours(const KindMasks& masks, CellSet outside) noexcept {
    unsigned left = 0;
    for (int i = 0; i < 5; ++i)
        if (((masks.plain[i] | masks.crunch[i]) & outside) != 0) left |= 2u << i;
    return left;
}

int colours(const KindMasks& masks, ColourSet usable, unsigned left) noexcept {
    if (masks.won()) return 0;
    if (usable.empty()) return Unreachable;
    constexpr std::uint8_t ones[64] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 1, 2, 2, 3, 2, 3,
                                       3, 4, 2, 3, 3, 4, 3, 4, 4, 5, 1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4,
                                       3, 4, 4, 5, 2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6};
    const int bound = ones[left] - ((left & usable.bits()) == 0 ? 0 : 1);
    return std::max(bound, 1);
}

int colours(const Board& board, const KindMasks& masks, ColourSet offered) noexcept {
    if (masks.won()) return 0;
    return colours(masks, usableColours(board, offered), countedColours(masks, outsideBlasts(masks)));
}

// The steps of cost 0 of a metric whose cells of one class are joined to their side
// neighbours of the same class: for each direction, the cells whose neighbour that way
// is of their class. Growing a set over them is then four shifts a round, whatever the
// number of classes.
class Joins {
public:
    Joins(const CellSet* classes, int count) noexcept {
        for (int i = 0; i < count; ++i) {
            const CellSet c = classes[i];
            up_ |= c & (c >> 1);
            down_ |= c & (c << 1);
            right_ |= c & (c >> Row);
            left_ |= c & (c << Row);
        }
        up_ &= ~TopRow;
        down_ &= ~BottomRow & AllCells;
        left_ &= AllCells;
    }

    // `set` grown over the joins, outside `seen`; each round from the cells the last one added.
    [[nodiscard]] CellSet grow(CellSet set, CellSet seen) const noexcept {
        const CellSet open = ~seen;
        for (CellSet frontier = set;;) {
            const CellSet grown = ((frontier & up_) << 1) | ((frontier & down_) >> 1) |
                                  ((frontier & right_) << Row) | ((frontier & left_) >> Row);
            frontier = grown & open & ~set;
            if (frontier == 0) return set;
            set |= frontier;
        }
    }

private:
    CellSet up_ = 0, down_ = 0, right_ = 0, left_ = 0;
};

// Distances between the regions of a board of plain cells, swept cell set by cell set:
// layer t is every region t steps from the first, found as the unseen side neighbours of
// layer t - 1 grown over their own colours.
class RegionSweep {
public:
    explicit RegionSweep(const KindMasks& masks) noexcept : masks_(masks), joins_(masks.plain, 5) {}

    // The eccentricity of the region of `from`, and a cell of one region that far: of the
    // farthest regions, the first colour's, and of those the one whose first cell comes
    // first (the region a graph labelled colour by colour, cell by cell, would give).
    [[nodiscard]] std::pair<int, CellIndex> farthest(CellIndex from) const noexcept {
        CellSet layer = joins_.grow(cellBit(from), 0);
        CellSet seen = layer;
        int depth = 0;
        while (seen != AllCells) {
            layer = joins_.grow(sides(layer) & ~seen, seen);
            seen |= layer;
            ++depth;
        }
        for (int i = 0; i < 5; ++i)
            if ((layer & masks_.plain[i]) != 0) return {depth, firstCell(layer & masks_.plain[i])};
        return {depth, firstCell(layer)};
    }

private:
    const KindMasks& masks_;
    Joins joins_;
};

// Whether some region may lower the colour bound (ColourDrop::mayLower), by colour: a
// crunch cell of it outside Z keeps it; a region beside the reach of a twister may lower
// it; otherwise one region must hold all its plain cells outside Z.
bool someRegionMayLower(const KindMasks& masks, CellSet outside, CellSet reach) noexcept {
    for (int i = 0; i < 5; ++i) {
        const CellSet plain = masks.plain[i];
        if (plain == 0 || (masks.crunch[i] & outside) != 0) continue;
        if ((plain & reach) != 0) return true;
        const CellSet counted = plain & outside;
        if (counted == 0 || (regionOf(plain, firstCell(counted)) & counted) == counted) return true;
    }
    return false;
}

// Cells whose side may lead to a twister: beside a twister, or beside an explosive whose
// blasts may chain to one.
CellSet twisterReach(const KindMasks& masks) noexcept {
    return masks.twister != 0 ? sides(masks.twister | masks.explosive) : 0;
}

// Shortest distances from one cell in the metric of cellDistanceBound, by layers: the
// cells at distance t, closed over the free steps, feed the layers t + 1 and t + 2.
class CellMetric {
public:
    explicit CellMetric(const KindMasks& masks) noexcept
        : zone_(around(masks.explosive)), soft_(zone_ | masks.special), joins_(classes(masks, zone_).data(), 6) {}

    // The largest distance from `from` and one cell that far.
    [[nodiscard]] std::pair<int, CellIndex> farthest(CellIndex from) const noexcept {
        CellSet seen = 0, last = 0;
        CellSet pending[3] = {cellBit(from), 0, 0};  // ring of layers t, t + 1, t + 2
        int lastDepth = 0;
        for (int t = 0; seen != AllCells; ++t) {
            CellSet layer = pending[t % 3] & ~seen;
            pending[t % 3] = 0;
            if (layer == 0) {
                if ((pending[0] | pending[1] | pending[2]) == 0) break;
                continue;
            }
            layer = joins_.grow(layer, seen);
            seen |= layer;
            last = layer;
            lastDepth = t;
            pending[(t + 1) % 3] |= (sides(layer & soft_) | (sides(layer) & soft_)) & ~seen;
            pending[(t + 2) % 3] |= sides(layer) & ~seen;
        }
        return {lastDepth, firstCell(last)};
    }

private:
    // The classes whose steps cost 0: each plain colour, and Z.
    static std::array<CellSet, 6> classes(const KindMasks& masks, CellSet zone) noexcept {
        return {masks.plain[0], masks.plain[1], masks.plain[2], masks.plain[3], masks.plain[4], zone};
    }

    CellSet zone_;
    CellSet soft_;
    Joins joins_;
};

}  // namespace

ColourDrop::ColourDrop(const Board& board, const KindMasks& masks, ColourSet offered) noexcept
    : masks_(masks) {
    outside_ = outsideBlasts(masks);
    counted_ = countedColours(masks, outside_);
    bound_ = colours(masks, usableColours(board, offered), counted_);
    reach_ = twisterReach(masks);
}

bool ColourDrop::anyMayLower() const noexcept { return someRegionMayLower(masks_, outside_, reach_); }

int notWonBound(const Board& board) noexcept { return isWon(board) ? 0 : 1; }

int colourBound(const Board& board, ColourSet offered) noexcept {
    return colours(board, KindMasks(board), offered);
}

int diameterBound(const Board& board) noexcept { return diameterBound(KindMasks(board)); }

int diameterBound(const KindMasks& masks) noexcept { return diameterBound(masks, Unreachable); }

int cellDistanceBound(const Board& board) noexcept { return cellDistanceBound(KindMasks(board)); }

int cellDistanceBound(const KindMasks& masks) noexcept { return cellDistanceBound(masks, Unreachable); }

int lowerBound(const Board& board, ColourSet offered, Bounds which) noexcept {
    return lowerBound(board, KindMasks(board), offered, which, Unreachable);
}

int lowerBound(const Board& board, const KindMasks& masks, ColourSet offered, Bounds which, int enough) noexcept {
    int bound = 0;
    if (has(which, Bounds::NotWon)) bound = masks.won() ? 0 : 1;
    if (has(which, Bounds::Colours) && !masks.won()) {
        const CellSet outside = outsideBlasts(masks);
        int c = colours(masks, usableColours(board, offered), countedColours(masks, outside));
        if (c < Unreachable && (c == enough || enough == Unreachable) &&
            !someRegionMayLower(masks, outside, twisterReach(masks)))
            ++c;
        bound = std::max(bound, c);
    }
    if (has(which, Bounds::Diameter) && bound <= enough) bound = std::max(bound, diameterBound(masks, enough));
    if (has(which, Bounds::CellDistance) && bound <= enough) bound = std::max(bound, cellDistanceBound(masks, enough));
    return bound;
}

int diameterBound(const KindMasks& masks, int enough) noexcept {
    if (masks.special != 0 || masks.won()) return 0;
    const RegionSweep graph(masks);
    // Any eccentricity is at most the diameter, so sweeps (each from the region found
    // farthest by the last) give a distance no larger than it, often equal on a grid.
    // The first from the first colour's first region.
    CellIndex from = 0;
    for (int i = 4; i >= 0; --i)
        if (masks.plain[i] != 0) from = firstCell(masks.plain[i]);
    int diameter = 0;
    for (int sweep = 0; sweep < 4; ++sweep) {
        const auto [eccentricity, far] = graph.farthest(from);
        if (eccentricity <= diameter && sweep > 0) break;
        diameter = std::max(diameter, eccentricity);
        // The search only asks whether the bound passes `enough`: stop once it does, or
        // once it cannot, the diameter being at most twice any eccentricity.
        // Asked for the bound itself (`enough` Unreachable), take every sweep.
        if ((diameter + 1) / 2 > enough || (enough < Unreachable && eccentricity <= enough)) break;
        from = far;
    }
    return (diameter + 1) / 2;
}

int cellDistanceBound(const KindMasks& masks, int enough) noexcept {
    if (masks.special == 0 || masks.twister != 0) return 0;
    const CellMetric metric(masks);
    int distance = 0;
    CellIndex from = firstCell(AllCells & ~masks.special);
    if (from >= CellCount) from = 0;
    for (int sweep = 0; sweep < 4; ++sweep) {
        const auto [eccentricity, far] = metric.farthest(from);
        if (eccentricity <= distance && sweep > 0) break;
        distance = std::max(distance, eccentricity);
        if ((distance + 3) / 4 > enough || (enough < Unreachable && 2 * eccentricity <= 4 * enough)) break;
        from = far;
    }
    return (distance + 3) / 4;
}

}  // namespace rules
