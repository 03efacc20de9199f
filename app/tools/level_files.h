// The story's content files as the tools read and write them: chapter level files
// {"Levels":{"1":[37 entries],...}}, solution files {"solutions":[[["c.r",colour],...],...]}
// and the editor's blank grid {"Chapitre1":{"0":[36 codes]}}. Header only, so that the
// benchmarks can read the shipped levels too.
#pragma once

#include "json/safe_json.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rules/cell.h"
#include "rules/colour_set.h"
#include "rules/level.h"
#include "rules/move.h"
#include "rules/result.h"

namespace tools {

inline constexpr int Chapters = 8;
inline constexpr int LevelsPerChapter = 40;
// The editor's blank cell: a code no level uses.
inline constexpr int BlankCode = 5;

[[nodiscard]] inline char chapterLetter(int chapter) { return static_cast<char>('A' + chapter); }
// 0 for "A" to 7 for "H"; nullopt for anything else.
[[nodiscard]] inline std::optional<int> chapterIndex(std::string_view name) {
    if (name.size() != 1 || name[0] < 'A' || name[0] >= 'A' + Chapters) return std::nullopt;
    return name[0] - 'A';
}
// The colours the palette offers at a level: its shown number is the chapter-relative
// number plus 40 per chapter before it.
[[nodiscard]] inline rules::ColourSet offeredAt(int chapter, int level) {
    return rules::offeredColours(level + LevelsPerChapter * chapter);
}

[[nodiscard]] inline rules::Result<std::string, std::string> readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return rules::Failure{path.string() + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

[[nodiscard]] inline rules::Result<nlohmann::json, std::string> parseJson(const std::string& text,
                                                                         const std::string& what) {
    safejson::Read read = safejson::read(text);
    if (!read) return rules::Failure{what + ": " + read.error};
    return std::move(read.value);
}

// A level entry read through its text, as the game reads it: a JSON string as it is, an
// integer as its decimal digits; anything else has no text.
[[nodiscard]] inline std::optional<std::string> entryText(const nlohmann::json& entry) {
    if (entry.is_string()) return entry.get<std::string>();
    if (entry.is_number_unsigned() || entry.is_number_integer()) return entry.dump();
    return std::nullopt;
}

// A chapter level file: the entries of each level by its number, or the first fault of
// the file's shape. Entries that are neither strings nor integers arrive as "?", which
// the level format then refuses.
struct ChapterFile {
    std::map<std::string, std::vector<std::string>> levels;  // keyed by the level's text ("7")
};

[[nodiscard]] inline rules::Result<ChapterFile, std::string> parseChapter(const std::string& text,
                                                                         const std::string& what) {
    rules::Result<nlohmann::json, std::string> doc = parseJson(text, what);
    if (!doc) return rules::Failure{doc.error()};
    const nlohmann::json& root = doc.value();
    if (!root.is_object() || !root.contains("Levels") || !root["Levels"].is_object())
        return rules::Failure{what + ": no object \"Levels\""};
    ChapterFile file;
    for (const auto& [key, level] : root["Levels"].items()) {
        if (!level.is_array()) return rules::Failure{what + ": level \"" + key + "\" is not an array"};
        std::vector<std::string> entries;
        for (const nlohmann::json& entry : level) entries.push_back(entryText(entry).value_or("?"));
        file.levels.emplace(key, std::move(entries));
    }
    return file;
}

// One level's stored solution: its steps, or what is wrong with the entry.
struct StoredSolution {
    std::vector<rules::Move> steps;
    std::string fault;  // empty when every step reads
};

[[nodiscard]] inline StoredSolution parseSolutionEntry(const nlohmann::json& entry) {
    StoredSolution s;
    if (!entry.is_array()) {
        s.fault = "the solution is not an array of steps";
        return s;
    }
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const nlohmann::json& step = entry[i];
        const std::string where = "solution step " + std::to_string(i + 1);
        if (!step.is_array() || step.size() != 2 || !step[0].is_string()) {
            s.fault = where + " is not [\"c.r\", colour]";
            return s;
        }
        const std::optional<rules::Cell> cell = rules::parseCellName(step[0].get<std::string>());
        const std::optional<std::string> colourText = entryText(step[1]);
        const bool colourOk = colourText && colourText->size() == 1 && (*colourText)[0] >= '1' &&
                              (*colourText)[0] <= '5';
        if (!cell) {
            s.fault = where + " names no cell: " + step[0].dump();
            return s;
        }
        if (!colourOk) {
            s.fault = where + " has no colour 1 to 5: " + step[1].dump();
            return s;
        }
        s.steps.push_back(rules::Move{*cell, *rules::colourFromNumber((*colourText)[0] - '0')});
    }
    return s;
}

// A solution file: entry n - 1 is level n.
[[nodiscard]] inline rules::Result<std::vector<StoredSolution>, std::string> parseSolutions(
    const std::string& text, const std::string& what) {
    rules::Result<nlohmann::json, std::string> doc = parseJson(text, what);
    if (!doc) return rules::Failure{doc.error()};
    const nlohmann::json& root = doc.value();
    if (!root.is_object() || !root.contains("solutions") || !root["solutions"].is_array())
        return rules::Failure{what + ": no array \"solutions\""};
    std::vector<StoredSolution> solutions;
    for (const nlohmann::json& entry : root["solutions"]) solutions.push_back(parseSolutionEntry(entry));
    return solutions;
}

// One step as the solution file stores it: ["2.3",1].
[[nodiscard]] inline std::string stepText(rules::Move move) {
    return "[\"" + rules::cellName(move.cell) + "\"," + std::to_string(rules::number(move.colour)) + "]";
}

[[nodiscard]] inline std::string solutionText(const std::vector<rules::Move>& steps) {
    std::string out = "[";
    for (std::size_t i = 0; i < steps.size(); ++i) out += (i ? "," : "") + stepText(steps[i]);
    return out + "]";
}

// One level per line, entries as decimal strings.
[[nodiscard]] inline std::string chapterText(const std::vector<rules::Level>& levels) {
    std::string out = "{\"Levels\":{\n";
    for (std::size_t n = 0; n < levels.size(); ++n) {
        out += "\"" + std::to_string(n + 1) + "\":[";
        const std::vector<std::string> entries = rules::writeLevel(levels[n]);
        for (std::size_t k = 0; k < entries.size(); ++k) out += (k ? ",\"" : "\"") + entries[k] + "\"";
        out += n + 1 < levels.size() ? "],\n" : "]\n";
    }
    return out + "}}\n";
}

[[nodiscard]] inline std::string solutionsText(const std::vector<std::vector<rules::Move>>& solutions) {
    std::string out = "{\"solutions\":[\n";
    for (std::size_t n = 0; n < solutions.size(); ++n)
        out += solutionText(solutions[n]) + (n + 1 < solutions.size() ? ",\n" : "\n");
    return out + "]}\n";
}

// The editor's default grid: 36 blank cells.
[[nodiscard]] inline std::string editorGridText() {
    std::string out = "{\"Chapitre1\":{\"0\":[";
    for (int k = 0; k < rules::CellCount; ++k) out += (k ? "," : "") + std::to_string(BlankCode);
    return out + "]}}\n";
}

}  // namespace tools
