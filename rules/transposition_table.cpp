// Packing boards and the two-way buckets of the table.
#include "rules/transposition_table.h"

#include <bit>
#include <cstring>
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

// Eight cell codes, one a byte (each below 16), into eight nibbles, the first lowest.
std::uint32_t nibbles(std::uint64_t x) noexcept {
    x = (x | (x >> 4)) & 0x00FF00FF00FF00FFull;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
    x = (x | (x >> 16)) & 0x00000000FFFFFFFFull;
    return static_cast<std::uint32_t>(x);
}

// Eight bytes of cell codes as one word, the first byte lowest.
std::uint64_t word(const Kind* cells, int count) noexcept {
    static_assert(sizeof(Kind) == 1);
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t x = 0;
        std::memcpy(&x, cells, static_cast<std::size_t>(count));
        return x;
    } else {
        std::uint64_t x = 0;
        for (int i = 0; i < count; ++i) x |= std::uint64_t{static_cast<std::uint8_t>(cells[i])} << (8 * i);
        return x;
    }
}

}  // namespace

PackedBoard::PackedBoard(const Board& board) noexcept {
    // Cell n at nibble n % 16 of word n / 16; the frozen colours' bits above cells 32 to 35.
    const Kind* cells = board.cells().data();
    words[0] = nibbles(word(cells, 8)) | std::uint64_t{nibbles(word(cells + 8, 8))} << 32;
    words[1] = nibbles(word(cells + 16, 8)) | std::uint64_t{nibbles(word(cells + 24, 8))} << 32;
    words[2] = nibbles(word(cells + 32, 4)) | std::uint64_t{board.frozenBits()} << 16;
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
