// Fuzz target: the stored progress record, read, counted and updated by a level win.
#include "save/progress_record.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int chapter = data[0] % 9;  // 8 is no chapter
    const int level = data[1] % 42;
    const std::string record(reinterpret_cast<const char*>(data + 2), size - 2);
    eng::Log log;
    const game::Progress progress = game::readProgress(record, &log);
    (void)game::levelsWon(progress, &log);
    (void)game::progressLine(progress);
    if (auto next = game::applyLevelWin(record, chapter, level, &log)) (void)game::readProgress(*next, nullptr);
    return 0;
}
