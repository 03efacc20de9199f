// Parsing of the game's command line.
#include "options.h"

namespace fe {

const char* const kGameUsage =
    "usage: prismaloop [--scene NAME] [--data-dir DIR] [--resources DIR]... [--settings FILE]\n"
    "                  [--fullscreen] [--no-symbols] [--help] [--version]\n"
    "  --scene NAME      start at scene NAME instead of the first scene of the build\n"
    "  --data-dir DIR    where the stored preferences live (default: the user's data directory)\n"
    "  --resources DIR   a resource folder searched before the built-in resources; repeatable\n"
    "  --settings FILE   the settings file to use instead of the user's\n"
    "  --fullscreen      start in fullscreen (F11 toggles it)\n"
    "  --no-symbols      draw the colours without their symbols\n"
    "Keys: Escape opens the quit panel, M switches the sound, F11 toggles fullscreen.\n";

// One pass from left to right that stops at the first error. The program name must not be in args,
// since a bare word is reported as an unknown option. --help does not end the parsing, so a bad
// option after it still fails. When --scene, --data-dir or --settings is repeated, the last one
// wins.
std::optional<GameOptions> parseGameOptions(const std::vector<std::string>& args, std::string* error) {
    GameOptions o;
    // error may be null; on success it is left untouched.
    auto fail = [error](const std::string& what) -> std::optional<GameOptions> {
        if (error) *error = what;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the value is not read again as an option: for
        // {"--scene", "Menu"} i goes from 0 to 1 here and the loop moves on to 2. An empty value
        // counts as missing, because an empty string in GameOptions means the default.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--no-symbols") o.symbols = false;
        else if (a == "--scene") {
            if (!value(o.scene)) return fail("--scene needs a scene name");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return fail("--data-dir needs a directory");
        } else if (a == "--resources") {
            if (!value(v)) return fail("--resources needs a directory");
            // Appended in command-line order.
            o.resources.push_back(v);
        } else if (a == "--settings") {
            if (!value(o.settings)) return fail("--settings needs a file");
        } else {
            return fail("unknown option " + a);
        }
    }
    return o;
}

}  // namespace fe
