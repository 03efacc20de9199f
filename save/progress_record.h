// The progress record under "AvancementTest": chapter slots, progress line, level-win update.
#pragma once

#include "engine/log.h"

#include <array>
#include <optional>
#include <string>

namespace game {

inline constexpr int kChapters = 8;
inline constexpr int kLevelsPerChapter = 40;
// Chapter 0 open at level 1, the others locked.
inline constexpr char kDefaultProgressRecord[] = R"({"Data":[1,0,0,0,0,0,0,0]})";

// Slot k: 0 when chapter k is locked, else the next level to play (41: all won).
using Progress = std::array<int, kChapters>;

// Reads a record whose "Data" elements are JSON numbers or texts of decimal digits.
// Damage is logged and read as: an element that is not a decimal integer, 0; a
// missing element, the default record's; a text that is not an object with a
// "Data" array, the default record. Reading never rewrites anything.
[[nodiscard]] Progress readProgress(const std::string& record, eng::Log* log);

// The levels won over all chapters: a slot at p counts p - 1 (a locked one none). A
// slot outside 0 to 41 (a tampered record) counts as its nearest bound, in one line of
// `log` naming them; the record itself is left as it is.
[[nodiscard]] int levelsWon(const Progress& progress, eng::Log* log = nullptr);

// The slots joined with "," (for example 12,1,0,0,0,0,0,0).
[[nodiscard]] std::string progressLine(const Progress& progress);

// A win of level `level` in chapter `chapter`: when the slot is below level + 1 it
// becomes level + 1, and a next chapter still locked opens (at 1) once the slot
// reaches 20; chapter 7 opens nothing. Returns the record to store, or nullopt when
// it stays as it is. Changed elements are written as texts; everything else in the
// record is kept as it was.
[[nodiscard]] std::optional<std::string> applyLevelWin(const std::string& record, int chapter, int level,
                                                       eng::Log* log);

}  // namespace game
