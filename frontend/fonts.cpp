// Font files and their per-size handles.
#include "fonts.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace fe {

std::unique_ptr<Fonts> Fonts::open(std::string* error) {
    for (const char* f : {kBoldFile, kRegularFile}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f, ec)) {
            if (error) *error = std::string("font file ") + f + " is missing (Debian package fonts-dejavu-core)";
            return nullptr;
        }
    }
    if (TTF_Init() != 0) {
        if (error) *error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        return nullptr;
    }
    return std::unique_ptr<Fonts>(new Fonts());
}

Fonts::~Fonts() {
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    // Text rendering stays available to other users of SDL_ttf in the process: TTF_Init
    // counts its callers, so each open is matched by one quit.
    TTF_Quit();
}

TTF_Font* Fonts::get(const std::string& name, int px) {
    px = std::clamp(px, 4, 512);
    std::string file = name == "Regular" ? kRegularFile : kBoldFile;
    auto key = std::make_pair(file, px);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    open_[key] = f;
    return f;
}

}  // namespace fe
