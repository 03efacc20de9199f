// Fuzz target: a solution file, as the tools read it and as the hint button reads one
// step of it, and the stored list of bought steps.
#include "app/tools/level_files.h"
#include "core/solution_steps.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)tools::parseSolutions(text, "SolA.json");
    for (int level : {1, 2, 40})
        for (int step : {0, 1, 5}) (void)game::readStep(text, level, step);
    const std::string key = game::stepKey("A", 12, 3);
    (void)game::stepBought(text, key);
    (void)game::withStep(text, key);
    return 0;
}
