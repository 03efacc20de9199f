// Resource look-up in folders on disk.
#include "platform/file_resources.h"

#include "platform/paths.h"
#include "platform/small_file.h"

#include <system_error>

namespace plat {

// Turns a resource name into the text of the first matching file. The constructor fixes the search
// order, extra folders ahead of the game's own, so an extra A.json hides the installed one; load()
// checks the name, then walks that list.
FileResources::FileResources(std::vector<std::filesystem::path> extraFolders) : folders_(std::move(extraFolders)) {
    for (auto& folder : gameFolders()) folders_.push_back(std::move(folder));
}

std::vector<std::filesystem::path> FileResources::gameFolders() {
    std::vector<std::filesystem::path> out;
    if (auto share = installedShareDir(); !share.empty()) out.push_back(share / "resources");
    out.emplace_back(PRISMA_SOURCE_RESOURCE_DIR);
    return out;
}

bool FileResources::validName(const std::string& name) {
    // The length 3 keeps the NUL in the set, which would otherwise end after the backslash. A NUL
    // inside a name would cut the path short when the system opens it.
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::optional<std::string> FileResources::load(const std::string& name, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<std::string> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!validName(name)) return fail("resource name \"" + name + "\" is not allowed");
    std::string looked;
    for (const auto& folder : folders_) {
        auto file = folder / (name + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            looked += (looked.empty() ? "" : ", ") + folder.string();
            continue;
        }
        std::string problem;
        std::optional<std::string> text = readSmallFile(file, &problem);
        // A file that is present but unreadable ends the search, so a later folder's copy never
        // silently takes its place.
        if (!text) return fail("resource \"" + name + "\": cannot read " + file.string() + " (" + problem + ")");
        return text;
    }
    return fail("no resource named \"" + name + "\" (looked for " + name + ".json in " +
                (looked.empty() ? std::string("no folder") : looked) + ")");
}

}  // namespace plat
