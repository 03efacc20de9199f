// Packing boards and the two-way buckets of the table.
#include "rules/transposition_table.h"

#include <new>

namespace rules {
namespace {

std::uint64_t mix(std::uint64_t x) noexcept {
    // The finaliser of SplitMix64: every input bit reaches every output bit.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

// Each bucket is two adjacent entries.
constexpr std::size_t Ways = 2;

}  // namespace

PackedBoard::PackedBoard(const Board& board) noexcept {
    for (CellIndex cell = 0; cell < CellCount; ++cell)
        words[cell / 16] |= static_cast<std::uint64_t>(code(board.at(cell))) << (4 * (cell % 16));
    std::uint64_t frozen = 0;
    for (Colour colour : Colours)
        if (!board.usable(colour)) frozen |= std::uint64_t{1} << number(colour);
    // Cells 32 to 35 take the low 16 bits of the last word.
    words[2] |= frozen << 16;
}

std::uint64_t PackedBoard::hash() const noexcept {
    return mix(words[0] ^ mix(words[1] ^ mix(words[2])));
}

TranspositionTable::TranspositionTable(int log2Entries)
    : entries_(static_cast<Entry*>(std::calloc(std::size_t{1} << log2Entries, sizeof(Entry)))),
      mask_((std::size_t{1} << log2Entries) - Ways) {
    if (!entries_) throw std::bad_alloc();
}

std::size_t TranspositionTable::bucket(const PackedBoard& key) const noexcept {
    return static_cast<std::size_t>(key.hash()) & mask_;
}

int TranspositionTable::lowerBound(const PackedBoard& key) const noexcept {
    const std::size_t b = bucket(key);
    for (std::size_t i = b; i < b + Ways; ++i)
        if (entries_[i].generation == generation_ && entries_[i].key == key) return entries_[i].bound;
    return 0;
}

void TranspositionTable::raise(const PackedBoard& key, int bound) noexcept {
    const auto score = [this](const Entry& e) { return e.generation == generation_ ? e.bound : -1; };
    const std::size_t b = bucket(key);
    Entry* victim = nullptr;
    for (std::size_t i = b; i < b + Ways; ++i) {
        Entry& e = entries_[i];
        if (e.generation == generation_ && e.key == key) {
            if (bound > e.bound) e.bound = bound;
            return;
        }
        // Prefer a stale entry, then the one that cost the least search to prove.
        if (victim == nullptr || score(e) < score(*victim)) victim = &e;
    }
    *victim = Entry{key, generation_, bound};
}

void TranspositionTable::clear() noexcept {
    if (++generation_ == 0) {
        for (std::size_t i = 0; i <= mask_ + Ways - 1; ++i) entries_[i].generation = 0;
        generation_ = 1;
    }
}

}  // namespace rules
