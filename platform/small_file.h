// Reading a small text file whose path comes from outside (a settings file, a resource
// folder, the device id): only a regular file, up to a size limit. A directory, a FIFO,
// a device or a link to one is refused at once, without blocking and without reading
// past the limit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace plat {

inline constexpr std::size_t kSmallFileLimit = std::size_t{1} << 20;

// The file's bytes, or nullopt with `problem` set to why ("is not a regular file",
// "is larger than 1048576 bytes", or the system's reason it cannot be opened).
[[nodiscard]] std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::string* problem,
                                                       std::size_t limit = kSmallFileLimit);

}  // namespace plat
