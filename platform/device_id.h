// A stable identifier of this machine for this game.
#pragma once

#include "engine/log.h"

#include <filesystem>
#include <string>

namespace plat {

// 32 lower-case hex digits. From a valid machine-id file: a keyed hash of it for
// this game only (the machine id itself is never revealed). Otherwise a random id made
// once and kept as <dataDir>/device-id; if that cannot be stored it is logged and the
// id lasts for this run only.
[[nodiscard]] std::string loadDeviceId(const std::filesystem::path& machineIdFile, const std::filesystem::path& dataDir,
                                       eng::Log* log);

}  // namespace plat
