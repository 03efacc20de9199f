// Board hashing and its text form.
#include "rules/board.h"

#include <vector>

namespace rules {

// Mixes the same two members that the defaulted operator== compares, so equal boards hash equally;
// a field added to Board must be mixed in here too if it is to influence the hash.
std::size_t Board::hash() const noexcept {
    // FNV-1a over the cells and the frozen flags: cheap, and every byte matters.
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](std::uint8_t byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    for (Kind kind : cells_) mix(static_cast<std::uint8_t>(kind));
    mix(frozen_);
    return static_cast<std::size_t>(h);
}

std::string Board::text() const {
    std::string out;
    // With six rows of six this reserves 6 * 7 + 16 = 58 characters; the 16 leaves room for the
    // optional frozen line.
    out.reserve(Row * (Column + 1) + 16);
    for (int row = Row - 1; row >= 0; --row) {
        for (int column = 0; column < Column; ++column) out += letter(at(Cell{column, row}));
        out += '\n';
    }
    if (frozen_ != 0) {
        out += "frozen:";
        for (Colour colour : Colours)
            if (!usable(colour)) out += letter(*plainKind(colour));
        out += '\n';
    }
    return out;
}

Result<Board, std::string> Board::parse(std::string_view text) {
    // Starts with one empty line so that lines.back() is valid from the first character on.
    std::vector<std::string> lines{std::string{}};
    for (char ch : text) {
        if (ch == '\n' || ch == '/') {
            lines.emplace_back();
        } else if (ch != ' ' && ch != '\t' && ch != '\r') {
            lines.back() += ch;
        }
    }
    // Must run before the checks below: the newline that ends text()'s output leaves an empty last
    // entry, which would hide the frozen line from lines.back() and upset the row count.
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });

    constexpr std::string_view frozenPrefix = "frozen:";
    Board board;
    if (!lines.empty() && lines.back().starts_with(frozenPrefix)) {
        for (char ch : lines.back().substr(frozenPrefix.size())) {
            const std::optional<Kind> kind = kindFromLetter(ch);
            if (!kind || !isPlain(*kind))
                return Failure{"frozen colour '" + std::string(1, ch) + "' is not a colour letter"};
            // Freezing sets a bit, so a repeated letter changes nothing.
            board.freeze(*colourOf(*kind));
        }
        // Drops the frozen line so that only rows are counted.
        lines.pop_back();
    }
    if (lines.size() != Row)
        return Failure{"expected " + std::to_string(Row) + " rows, found " +
                       std::to_string(lines.size())};
    for (int i = 0; i < Row; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // The first line is the top row, so i = 0 fills row 5 and i = 5 fills row 0, mirroring
        // text().
        const int row = Row - 1 - i;
        // Checked before the loop below, which indexes the line up to Column - 1.
        if (line.size() != Column)
            return Failure{"row " + std::to_string(row) + " \"" + line + "\" has " +
                           std::to_string(line.size()) + " cells, expected " +
                           std::to_string(Column)};
        for (int column = 0; column < Column; ++column) {
            const char ch = line[static_cast<std::size_t>(column)];
            const std::optional<Kind> kind = kindFromLetter(ch);
            if (!kind)
                return Failure{"unknown cell letter '" + std::string(1, ch) + "' at " +
                               cellName(Cell{column, row})};
            board.set(Cell{column, row}, *kind);
        }
    }
    return board;
}

}  // namespace rules
