// Headless drawing: the renderer on SDL's software renderer over a memory surface, with
// no window and no video driver. Used for the simulator's snapshots, the tests and the
// benchmarks.
#pragma once

#include "palette.h"
#include "renderer.h"

#include <memory>
#include <string>

struct SDL_Surface;

namespace eng {
class Engine;
class Log;
}  // namespace eng

namespace fe {

inline constexpr int kSnapshotWidth = 540;
inline constexpr int kSnapshotHeight = 960;

class HeadlessRenderer {
public:
    // nullptr with `error` set when SDL, the fonts or the surface cannot be had.
    static std::unique_ptr<HeadlessRenderer> create(int w, int h, eng::Log* log, std::string* error);
    ~HeadlessRenderer();
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    // Draws the engine's current frame, and the notices due at `now`; the engine's
    // screen becomes this surface, so that its camera maps presses as the picture shows.
    const DrawList& render(eng::Engine& engine, const std::vector<Notice>& notices = {}, double now = 0);
    [[nodiscard]] Renderer& renderer() { return *renderer_; }
    // The pixel at (x, y), y from the top, of the last frame drawn.
    [[nodiscard]] Rgb8 pixel(int x, int y) const;
    // An error text, empty on success.
    [[nodiscard]] std::string savePng(const std::string& file) const;
    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }

private:
    HeadlessRenderer() = default;
    int w_ = 0, h_ = 0;
    SDL_Surface* surface_ = nullptr;
    struct SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<Renderer> renderer_;
};

// The simulator's snapshot: the current frame at 540 x 960 into a PNG file. Returns an
// error text, empty on success. Keeps its renderer between calls.
std::string writeSnapshot(eng::Engine& engine, const std::string& file);

}  // namespace fe
