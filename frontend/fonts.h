// The fonts text is drawn with: DejaVu from Debian's fonts-dejavu-core, opened once per
// pixel size.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace fe {

class Fonts {
public:
    // Checks that the font files exist and SDL_ttf starts; nullptr with `error` set
    // (naming the missing file and the package that provides it) otherwise.
    static std::unique_ptr<Fonts> open(std::string* error);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font a Text names ("" and "Bold": the bold face; "Regular": the regular one)
    // at a pixel size, or nullptr when it cannot be opened.
    [[nodiscard]] TTF_Font* get(const std::string& name, int px);

    static constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

private:
    Fonts() = default;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
};

}  // namespace fe
