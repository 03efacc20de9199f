// Fuzz target: the editor's working-level record.
#include "rules/record.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)rules::parseRecord(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
