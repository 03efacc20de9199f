// Solution steps and bought-step tokens.
#include "core/solution_steps.h"

#include "save/decimal.h"

#include "json/safe_json.h"

namespace game {

// Keeps the list of bought solution steps as comma-separated text and reads one step out of a
// solution document. stepKey makes a token, stepBought searches for it and withStep appends it, so
// a change of format must reach all three. readStep stands apart: it checks the document from the
// outside in and returns the first problem it meets as text.
std::string stepKey(std::string_view chapter, int level, int step) {
    return std::string(chapter) + std::to_string(level) + std::to_string(step);
}

bool stepBought(std::string_view stored, std::string_view key) {
    // withStep puts a comma before the first key, so the stored text starts with an empty token
    // that an empty key would match.
    if (key.empty()) return false;
    std::size_t start = 0;
    // For ",D123" the tokens are "" and "D123". After the last one start is size + 1, which ends
    // the loop.
    while (start <= stored.size()) {
        std::size_t end = stored.find(',', start);
        if (end == std::string_view::npos) end = stored.size();
        if (stored.substr(start, end - start) == key) return true;
        start = end + 1;
    }
    return false;
}

std::string withStep(std::string_view stored, std::string_view key) {
    return std::string(stored) + "," + std::string(key);
}

rules::Result<SolutionStep, std::string> readStep(const std::string& document, int level, int step) {
    using rules::Failure;
    safejson::Read read = safejson::read(document);
    if (!read) return Failure{"the resource is not a JSON object (" + read.error + ")"};
    const nlohmann::json& doc = read.value;
    if (!doc.is_object()) return Failure{std::string("the resource is not a JSON object")};
    auto solutions = doc.find("solutions");
    if (solutions == doc.end() || !solutions->is_array())
        return Failure{std::string("the resource has no \"solutions\" array")};
    // Checked before the cast and the subtraction: level 1 reads index 0, and operator[] on a
    // const JSON array does not check its index.
    if (level < 1 || static_cast<std::size_t>(level) > solutions->size())
        return Failure{"no solution for level " + std::to_string(level)};
    const nlohmann::json& steps = (*solutions)[static_cast<std::size_t>(level - 1)];
    if (!steps.is_array() || step < 0 || static_cast<std::size_t>(step) >= steps.size())
        return Failure{"level " + std::to_string(level) + " has no step " + std::to_string(step)};
    const nlohmann::json& entry = steps[static_cast<std::size_t>(step)];
    if (!entry.is_array() || entry.size() < 2 || !entry[0].is_string())
        return Failure{"step " + std::to_string(step) + " is not a cell name and a colour"};
    const std::string name = entry[0].get<std::string>();
    auto cell = rules::parseCellName(name);
    if (!cell) return Failure{"step " + std::to_string(step) + " names no cell of the grid: \"" + name + "\""};
    std::optional<long long> colour;
    if (entry[1].is_number_integer()) colour = entry[1].get<long long>();
    else if (entry[1].is_string()) colour = parseDecimal(entry[1].get<std::string>());
    // The range is tested while the value is still a long long, so a huge number is refused before
    // the narrowing to int.
    if (!colour || *colour < 1 || *colour > 5)
        return Failure{"step " + std::to_string(step) + " has no colour 1 to 5: " + entry[1].dump()};
    return SolutionStep{*cell, static_cast<int>(*colour)};
}

}  // namespace game
