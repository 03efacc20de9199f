// Cell names: the scene names the grid gives its cells and the move text reuses.
#include "rules/cell.h"

namespace rules {

std::string cellName(Cell cell) {
    return std::to_string(cell.column) + "." + std::to_string(cell.row);
}

std::optional<Cell> parseCellName(std::string_view name) {
    // Both coordinates are single digits, so a valid name is exactly "d.d".
    if (name.size() != 3 || name[1] != '.') return std::nullopt;
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9' ? ch - '0' : -1; };
    const Cell cell{digit(name[0]), digit(name[2])};
    if (!cell.inGrid()) return std::nullopt;
    return cell;
}

}  // namespace rules
