// The software renderer on a memory surface.
#include "snapshot.h"

#include "fonts.h"

#include "engine/engine.h"

#include <SDL.h>
#include <SDL_image.h>

namespace fe {

// Draws an engine's frame into memory with SDL's software renderer and hands the result out as
// single pixels or a PNG file. create builds the parts in the order they depend on each other:
// fonts, surface, SDL renderer, then the Renderer on top; a failure returns null and the
// destructor frees what was already made. render has to run before pixel or savePng, because both
// read the surface it fills. writeSnapshot runs that sequence on one cached instance and builds a
// new one for a different engine.
std::unique_ptr<HeadlessRenderer> HeadlessRenderer::create(int w, int h, eng::Log* log, std::string* error) {
    auto fail = [error](std::string what) {
        if (error) *error = std::move(what);
        return nullptr;
    };
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return fail("snapshot size out of range");
    std::unique_ptr<HeadlessRenderer> r(new HeadlessRenderer());
    r->w_ = w;
    r->h_ = h;
    std::string fontError;
    r->fonts_ = Fonts::open(&fontError);
    if (!r->fonts_) return fail(fontError);
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->surface_) return fail(std::string("cannot make a drawing surface: ") + SDL_GetError());
    r->sdl_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->sdl_) return fail(std::string("cannot start the software renderer: ") + SDL_GetError());
    r->renderer_ = std::make_unique<Renderer>(r->sdl_, *r->fonts_, log);
    return r;
}

HeadlessRenderer::~HeadlessRenderer() {
    // Tear down in reverse order: the Renderer was built on sdl_, and sdl_ draws on surface_. The
    // null checks cover an object that create gave up on halfway.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

const DrawList& HeadlessRenderer::render(eng::Engine& engine, const std::vector<Notice>& notices, double now) {
    engine.setScreenSize(w_, h_);
    const DrawList& list = renderer_->draw(engine, w_, h_);
    renderer_->drawNotices(notices, now);
    // SDL may hold draw commands back in a batch; flushing puts them on the surface before pixel
    // or savePng reads it.
    SDL_RenderFlush(sdl_);
    return list;
}

Rgb8 HeadlessRenderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
    // Rows are pitch bytes apart, which may be more than w_ * 4.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2]};
}

std::string HeadlessRenderer::savePng(const std::string& file) const {
    if (IMG_SavePNG(surface_, file.c_str()) != 0) return "cannot write " + file + ": " + IMG_GetError();
    return {};
}

std::string writeSnapshot(eng::Engine& engine, const std::string& file) {
    static std::unique_ptr<HeadlessRenderer> headless;
    static const eng::Engine* owner = nullptr;
    if (!headless || owner != &engine) {
        std::string error;
        headless = HeadlessRenderer::create(kSnapshotWidth, kSnapshotHeight, &engine.log(), &error);
        // Clearing the owner after a failure makes the next call try again.
        owner = headless ? &engine : nullptr;
        if (!headless) return error;
    }
    headless->render(engine);
    return headless->savePng(file);
}

}  // namespace fe
