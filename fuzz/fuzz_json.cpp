// Fuzz target: the outside-JSON reader, and a walk over what it accepts.
#include "json/safe_json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    safejson::Read read = safejson::read(text);
    if (read) {
        // Writing out and copying walk the value recursively: the depth limit keeps them safe.
        const std::string out = read.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        nlohmann::json copy = read.value;
        if (copy != read.value) __builtin_trap();
        (void)out;
    }
    (void)safejson::read(text, {4, 256});
    return 0;
}
