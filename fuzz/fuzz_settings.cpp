// Fuzz target: the user's settings file, read from disk as the game reads it.
#include "platform/file_settings.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("prismaloop-fuzz-settings-" + std::to_string(getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    eng::Log log;
    plat::FileSettings settings({}, file, &log, [](const std::string&) { return std::optional<std::string>(); });
    settings.logEffective(log);
    return 0;
}
