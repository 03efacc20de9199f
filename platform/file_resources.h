// Text resources read from files: a resource named N is N.json in a resource folder.
#pragma once

#include "engine/services.h"

#include <filesystem>
#include <vector>

namespace plat {

// Looks in the given folders in order (the simulator's --resources), then in the
// game's own folders: the installed <prefix>/share/prismaloop/resources, then the
// source tree's resources/ for a game run from its build tree.
class FileResources : public eng::Resources {
public:
    explicit FileResources(std::vector<std::filesystem::path> extraFolders = {});

    std::optional<std::string> load(const std::string& name, std::string* error = nullptr) override;

    [[nodiscard]] const std::vector<std::filesystem::path>& folders() const { return folders_; }
    // The game's own folders, in search order.
    [[nodiscard]] static std::vector<std::filesystem::path> gameFolders();
    // Names come from stored data: anything that could leave the folder is refused.
    [[nodiscard]] static bool validName(const std::string& name);

private:
    std::vector<std::filesystem::path> folders_;
};

}  // namespace plat
