// Fuzz target: a chapter level file as the tools read it, then every level built by the
// level format and written back.
#include "app/tools/level_files.h"
#include "rules/level.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto chapter = tools::parseChapter(text, "A.json");
    if (chapter)
        for (const auto& [name, entries] : chapter->levels) {
            auto level = rules::parseLevel(entries);
            if (level) (void)rules::writeLevel(*level);
        }
    return 0;
}
