// Draws the scene graph with an SDL_Renderer: the layout of scene_layout.h, painted
// with the procedural sprites of sprite_art.h (cached as textures per name and pixel
// size) and text through SDL_ttf. The drawing conventions are in scene_layout.h.
#pragma once

#include "scene_layout.h"
#include "sprite_art.h"
#include "text_fit.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {
class Engine;
class Log;
}  // namespace eng

namespace fe {

class Fonts;

// A short message shown over the game, with the time it appeared (seconds of any
// steady clock the caller uses for `now`).
struct Notice {
    std::string text;
    double shownAt = 0;
};
inline constexpr double kNoticeSeconds = 2.5;

class Renderer {
public:
    // `log` receives one line per unknown sprite or state name; may be null.
    Renderer(SDL_Renderer* renderer, Fonts& fonts, eng::Log* log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void setArtOptions(const ArtOptions& o);
    [[nodiscard]] const ArtOptions& artOptions() const { return art_; }

    // Draws the engine's current frame over the whole output of w x h pixels, the
    // 9:16 frame centred in it, and returns what was laid out (for hit tests).
    const DrawList& draw(const eng::Engine& engine, int outputW, int outputH);
    // Draws a layout made by layoutScene (over the output it was made for), and keeps it.
    const DrawList& draw(DrawList layout);
    // The same for a layout its caller keeps (the window's frame view): nothing is copied.
    void paint(const DrawList& layout);
    // Draws the notices still due at `now` over the last frame drawn.
    void drawNotices(const std::vector<Notice>& notices, double now);

    [[nodiscard]] std::size_t cachedTextures() const { return textures_.size(); }

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long long lastUsed = 0;
        bool opaque = false;  // every pixel fully covered
    };
    Texture* spriteTexture(const std::string& name, float w, float h);
    Texture* textTexture(const std::string& text, const std::string& font, int px, int wrap);
    void drawSprite(const DrawItem& d, const std::string& sprite, float alpha);
    void drawText(const DrawItem& d);
    const FittedText& fitted(const DrawItem& d, float poseScale);
    // A sprite's own text, white with a soft drop shadow.
    void drawLabel(const DrawItem& d, const SpriteLabel& label);
    void drawBackdrop(const DrawList& list);
    void evictUnused();

    SDL_Renderer* renderer_;
    Fonts& fonts_;
    eng::Log* log_;
    ArtOptions art_;
    std::unordered_map<std::string, Texture> textures_;
    std::set<std::string> reported_;
    std::unordered_map<std::string, FittedText> fits_;
    long long frame_ = 0;
    DrawList last_;     // what draw() was given
    Viewport viewport_;  // of the layout painted last: where notices go
};

}  // namespace fe
