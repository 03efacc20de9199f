// An ordered list of distinct cells with a constant-time membership test: the grid's
// lists that never hold a cell twice (SelectedCubes, OrderAnim, SelectedCubesTwister).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "rules/cell.h"

namespace rules {

class CellList {
public:
    constexpr CellList() noexcept : items_{} {}
    CellList(std::initializer_list<CellIndex> cells) noexcept : CellList() {
        for (CellIndex cell : cells) add(cell);
    }

    [[nodiscard]] bool contains(CellIndex cell) const noexcept { return (mask_ >> cell) & 1u; }
    // Appends the cell unless the list holds it already; true when it was appended.
    bool add(CellIndex cell) noexcept {
        if (contains(cell)) return false;
        mask_ |= std::uint64_t{1} << cell;
        items_[size_++] = cell;
        return true;
    }
    void clear() noexcept {
        mask_ = 0;
        size_ = 0;
    }

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] CellIndex operator[](std::size_t i) const noexcept { return items_[i]; }
    [[nodiscard]] const CellIndex* begin() const noexcept { return items_.data(); }
    [[nodiscard]] const CellIndex* end() const noexcept { return items_.data() + size_; }

    friend bool operator==(const CellList& a, const CellList& b) noexcept {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (a.items_[i] != b.items_[i]) return false;
        return true;
    }

private:
    std::array<CellIndex, CellCount> items_;  // distinct cells, so 36 always suffice
    std::uint8_t size_ = 0;
    std::uint64_t mask_ = 0;
};

}  // namespace rules
