// A fixed-size table of proven lower bounds on the distance of boards, for the search:
// a board whose search with r moves left failed has distance above r, whichever path
// led to it. Losing an entry only costs time, so a full bucket simply replaces one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "rules/board.h"

namespace rules {

// A board in 4 bits per cell (codes 0 to 14) and its frozen colours: 24 bytes.
struct PackedBoard {
    std::uint64_t words[3] = {};

    PackedBoard() noexcept = default;
    explicit PackedBoard(const Board& board) noexcept;
    [[nodiscard]] std::uint64_t hash() const noexcept;
    friend bool operator==(const PackedBoard&, const PackedBoard&) = default;
};

struct PackedBoardHash {
    std::size_t operator()(const PackedBoard& key) const noexcept {
        return static_cast<std::size_t>(key.hash());
    }
};

class TranspositionTable {
public:
    // 2^log2Entries entries of 32 bytes, taken from the system as zero pages: memory is
    // only touched where entries are written.
    explicit TranspositionTable(int log2Entries = 20);

    // The best lower bound known for the board; 0 when none is stored.
    [[nodiscard]] int lowerBound(const PackedBoard& key) const noexcept;
    // Records that the board's distance is at least `bound` (kept only if it is higher).
    void raise(const PackedBoard& key, int bound) noexcept;
    // Forgets every entry, in constant time.
    void clear() noexcept;

private:
    // All zero bytes is an empty entry (generation 0 is never current).
    struct Entry {
        PackedBoard key;
        std::uint32_t generation;
        std::int32_t bound;
    };
    struct Free {
        void operator()(Entry* p) const noexcept { std::free(p); }
    };
    [[nodiscard]] std::size_t bucket(const PackedBoard& key) const noexcept;

    std::unique_ptr<Entry[], Free> entries_;
    std::size_t mask_;
    std::uint32_t generation_ = 1;
};

}  // namespace rules
