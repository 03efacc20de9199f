// Fuzz target: a translation table.
#include "engine/engine.h"
#include "settings/lang.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh engine per input: nothing one input leaves (log lines, objects) carries
    // into the next, so a run's memory is that of one input.
    eng::Engine engine;
    auto table = game::Lang::parseTable("lang.fr", std::string(reinterpret_cast<const char*>(data), size), engine);
    (void)table;
    return 0;
}
