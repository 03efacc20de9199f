// A set of palette colours: the colours a level's palette offers, or those still usable.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "rules/board.h"
#include "rules/cell_kind.h"

namespace rules {

class ColourSet {
public:
    constexpr ColourSet() noexcept = default;
    constexpr ColourSet(std::initializer_list<Colour> colours) noexcept {
        for (Colour colour : colours) insert(colour);
    }
    // The five colours.
    [[nodiscard]] static constexpr ColourSet all() noexcept {
        return ColourSet{Colour::Blue, Colour::Red, Colour::Yellow, Colour::Green, Colour::White};
    }
    // Bit n for the colour numbered n, as `bits` gives them; other bits are dropped.
    [[nodiscard]] static constexpr ColourSet fromBits(unsigned bits) noexcept {
        ColourSet s;
        s.bits_ = static_cast<std::uint8_t>(bits & all().bits_);
        return s;
    }

    [[nodiscard]] constexpr bool contains(Colour colour) const noexcept {
        return colour != Colour::None && ((bits_ >> number(colour)) & 1u) != 0;
    }
    // Colour::None is never a member.
    constexpr void insert(Colour colour) noexcept {
        if (colour != Colour::None) bits_ = static_cast<std::uint8_t>(bits_ | (1u << number(colour)));
    }
    // Only bits 1 to 5 are ever set: a nibble table each side, since std::popcount
    // becomes a library call on targets without a population-count instruction, and the
    // search asks this of every board it meets.
    [[nodiscard]] constexpr int size() const noexcept {
        constexpr std::uint8_t ones[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        return ones[bits_ & 15u] + ones[bits_ >> 4];
    }
    [[nodiscard]] constexpr bool empty() const noexcept { return bits_ == 0; }
    // Bit n stands for the colour numbered n (1 to 5).
    [[nodiscard]] constexpr std::uint8_t bits() const noexcept { return bits_; }

    [[nodiscard]] friend constexpr ColourSet operator&(ColourSet a, ColourSet b) noexcept {
        ColourSet s;
        s.bits_ = static_cast<std::uint8_t>(a.bits_ & b.bits_);
        return s;
    }
    friend constexpr bool operator==(ColourSet, ColourSet) = default;

private:
    std::uint8_t bits_ = 0;
};

// The offered colours the board's palette has not frozen: what a move may select.
[[nodiscard]] inline ColourSet usableColours(const Board& board, ColourSet offered) noexcept {
    // The board's frozen colours are numbered as a set's bits.
    return ColourSet::fromBits(offered.bits() & ~unsigned{board.frozenBits()});
}

// The colours the palette offers at a shown level number: the first three levels of the
// story hold some buttons back (red alone at "1"; red and green at "2"; blue, red and
// yellow at "3" for a player outside the guided tutorial, which offers red, then blue,
// then yellow, one at a time). Every other level offers all five.
[[nodiscard]] constexpr ColourSet offeredColours(int shownLevel) noexcept {
    switch (shownLevel) {
        case 1: return ColourSet{Colour::Red};
        case 2: return ColourSet{Colour::Red, Colour::Green};
        case 3: return ColourSet{Colour::Blue, Colour::Red, Colour::Yellow};
        default: return ColourSet::all();
    }
}

}  // namespace rules
