// SDL drawing of the laid-out scene: textures made on first use at the size they are
// shown (bucketed so that a resize or a rest scale reuses them), scaled by the
// animation when it plays, released when unused for a few seconds.
#include "renderer.h"

#include "fonts.h"
#include "text_fit.h"
#include "palette.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace fe {

namespace {

// Textures are painted at multiples of this many pixels, so small changes of size
// reuse them.
constexpr int kBucket = 4;
constexpr int kMaxTexture = 4096;
// Frames a texture may stay unused before it is released.
constexpr long long kKeepFrames = 240;

// Rounds up, so the texture is at least as large as asked until the upper clamp: 101 px gives 26 *
// 4 = 104, 0 gives 4, and 5000 gives 4096, which the draw then stretches.
int bucket(float v) {
    int n = static_cast<int>(std::ceil(v / kBucket)) * kBucket;
    return std::clamp(n, kBucket, kMaxTexture);
}

// The clamp comes before the cast because a Uint8 wraps: 1.2 would become 306 and then 50, a dark
// channel instead of a full one.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

// Bitmap rows are packed with no padding, hence the pitch of w * 4, and RGBA32 means that byte
// order on any machine. The caller owns the result; null means SDL could not make the texture.
SDL_Texture* upload(SDL_Renderer* r, const Bitmap& bm) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, bm.w, bm.h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, bm.rgba.data(), bm.w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Starts at byte 3 and steps by 4, so it reads the alpha bytes alone. One pixel below 255 rules
// out the unblended copy in drawSprite.
bool opaque(const Bitmap& bm) {
    for (std::size_t i = 3; i < bm.rgba.size(); i += 4)
        if (bm.rgba[i] != 255) return false;
    return true;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, Fonts& fonts, eng::Log* log) : renderer_(renderer), fonts_(fonts), log_(log) {}

// The cache owns its textures, so this must run while the SDL renderer that made them still
// exists.
Renderer::~Renderer() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

// Cache keys do not hold the options, so a kept sprite would go on showing the old symbols. The
// whole cache goes, text and backdrops included, and refills on the next draw.
void Renderer::setArtOptions(const ArtOptions& o) {
    if (o.symbols == art_.symbols) return;
    art_ = o;
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
}

// Sprites, texts and backdrops share one map, told apart by the key's first letter. The pointer
// returned stays good while other entries are added, until its own entry is evicted or the cache
// is cleared.
Renderer::Texture* Renderer::spriteTexture(const std::string& name, float w, float h) {
    int bw = bucket(w), bh = bucket(h);
    std::string key = "S" + name + "|" + std::to_string(bw) + "x" + std::to_string(bh);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        std::optional<Bitmap> bm = paintSprite(name, bw, bh, art_);
        if (!bm) {
            // The name is remembered in `reported_`, which outlives the texture, so repainting the
            // fallback after an eviction does not log it again.
            if (reported_.insert("sprite " + name).second && log_)
                log_->write("Renderer: no sprite named \"" + name + "\"; drawn as a plain tile");
            bm = paintFallback(bw, bh);
        }
        it = textures_.emplace(key, Texture{upload(renderer_, *bm), bw, bh, 0, opaque(*bm)}).first;
    }
    // A failed upload is cached too, with a null texture: it draws nothing and is not tried again
    // until the entry is evicted.
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

Renderer::Texture* Renderer::textTexture(const std::string& text, const std::string& font, int px, int wrap) {
    // The colour is left out of the key because callers tint the texture as they draw it. The text
    // comes last, so a \"|\" inside it cannot be taken for one of the separators before it.
    std::string key = "T" + font + "|" + std::to_string(px) + "|" + std::to_string(wrap) + "|" + text;
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Texture t;
        if (SDL_Surface* s = renderText(fonts_, font, px, text, wrap)) {
            t.texture = SDL_CreateTextureFromSurface(renderer_, s);
            t.w = s->w;
            t.h = s->h;
            SDL_FreeSurface(s);
            if (t.texture) {
                SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
            }
        }
        it = textures_.emplace(key, t).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

// The texture is requested at the rest size and stretched to the current one, so a pulsing sprite
// keeps one texture instead of making one per size. `alpha` replaces the item's own alpha, which
// the caller has already multiplied in.
void Renderer::drawSprite(const DrawItem& d, const std::string& sprite, float alpha) {
    if (alpha <= 0.002f) return;
    Texture* t = spriteTexture(sprite, d.restW > 1 ? d.restW : d.w, d.restH > 1 ? d.restH : d.h);
    if (!t) return;
    // Colour, alpha and blend mode stay on a cached texture that several items may share, so they
    // are set again before each copy.
    SDL_SetTextureColorMod(t->texture, byte(d.color.r), byte(d.color.g), byte(d.color.b));
    SDL_SetTextureAlphaMod(t->texture, byte(alpha));
    // A backdrop with no transparency is copied, not blended: much cheaper in software.
    bool copy = t->opaque && byte(alpha) == 255 && d.rotation == 0;
    SDL_SetTextureBlendMode(t->texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect dst{d.cx - d.w / 2, d.cy - d.h / 2, d.w, d.h};
    if (d.fill >= 1) {
        SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, d.rotation, nullptr, SDL_FLIP_NONE);
        return;
    }
    if (d.fill <= 0) return;
    // A partial fill shows the bottom of the picture. With a 200-row texture, a fill of 0.25 and
    // d.h of 100, rows 150 to 199 are drawn 25 pixels high from dst.y + 75. Using the rounded row
    // count for `shown` keeps the picture's scale unchanged.
    int srcH = std::max(1, static_cast<int>(std::lround(t->h * d.fill)));
    SDL_Rect src{0, t->h - srcH, t->w, srcH};
    float shown = d.h * static_cast<float>(srcH) / static_cast<float>(t->h);
    SDL_FRect part{dst.x, dst.y + dst.h - shown, dst.w, shown};
    SDL_RenderCopyExF(renderer_, t->texture, &src, &part, d.rotation, nullptr, SDL_FLIP_NONE);
}

// Divides the animation's scale out before measuring: 33 px text at scale 1.1 is fitted as 30 px.
// The reference holds until a later call empties the cache.
const FittedText& Renderer::fitted(const DrawItem& d, float poseScale) {
    // Fitted at rest, so a label that pulses is measured once.
    DrawItem rest = d;
    rest.w = d.restW, rest.h = d.restH;
    rest.fontPx = poseScale > 0 ? d.fontPx / poseScale : d.fontPx;
    rest.wrapPx = poseScale > 0 ? d.wrapPx / poseScale : d.wrapPx;
    std::string key = d.font + "|" + std::to_string(std::lround(rest.fontPx)) + "|" + std::to_string(std::lround(rest.w)) +
                      "|" + std::to_string(std::lround(rest.h)) + "|" + (rest.wrapPx > 0 ? "b|" : "u|") + d.name;
    auto it = fits_.find(key);
    if (it == fits_.end()) {
        // Emptied before the new entry goes in, so the reference returned below is never to a
        // cleared one. Losing the others costs a new measurement.
        if (fits_.size() > 4096) fits_.clear();
        it = fits_.emplace(key, fitText(fonts_, rest)).first;
    }
    return it->second;
}

void Renderer::drawText(const DrawItem& d) {
    // Text keeps its pixel size; only an animation's scale changes it.
    float k = d.restH > 0 ? d.h / d.restH : 1;
    // The fitted text is rendered at its rest size with no further wrapping, and `k` then
    // stretches the finished texture about the item's centre.
    const FittedText& fit = fitted(d, k);
    Texture* t = textTexture(fit.text, d.font, fit.px, 0);
    if (!t) return;
    SDL_SetTextureColorMod(t->texture, byte(d.color.r), byte(d.color.g), byte(d.color.b));
    SDL_SetTextureAlphaMod(t->texture, byte(d.color.a));
    float w = t->w * k, h = t->h * k;
    SDL_FRect dst{d.cx - w / 2, d.cy - h / 2, w, h};
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, d.rotation, nullptr, SDL_FLIP_NONE);
}

// One white-tinted texture serves twice, first as the shadow and then over it, so the order
// matters. The type size follows the rest height: 100 px at a label size of 0.3 gives 30 px type,
// with the shadow 1.8 px lower.
void Renderer::drawLabel(const DrawItem& d, const SpriteLabel& label) {
    int px = std::max(6, static_cast<int>(std::lround(d.restH * label.size)));
    Texture* t = textTexture(std::string(label.text), "Bold", px, 0);
    if (!t) return;
    float k = d.restH > 0 ? d.h / d.restH : 1;
    float w = t->w * k, h = t->h * k;
    float cy = d.cy + label.dy * d.h;
    SDL_SetTextureColorMod(t->texture, 120, 30, 40);
    SDL_SetTextureAlphaMod(t->texture, byte(d.color.a * 0.45f));
    SDL_FRect shadow{d.cx - w / 2, cy - h / 2 + px * 0.06f * k, w, h};
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &shadow, d.rotation, nullptr, SDL_FLIP_NONE);
    SDL_SetTextureColorMod(t->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t->texture, byte(d.color.a));
    SDL_FRect dst{d.cx - w / 2, cy - h / 2, w, h};
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, d.rotation, nullptr, SDL_FLIP_NONE);
}

// The camera's background as a soft vertical gradient, lighter at the top: painted once
// per colour and frame size, then copied, which the software renderer does quickly.
void Renderer::drawBackdrop(const DrawList& list) {
    const Viewport& v = list.screen;
    const eng::Color c = list.background;
    int w = static_cast<int>(v.w), h = static_cast<int>(v.h);
    if (w < 1 || h < 1) return;
    // The position is not in the key: the gradient depends on the distance from the screen's top,
    // so a screen that moves without resizing can reuse the texture.
    std::string key = "B" + std::to_string(byte(c.r)) + "," + std::to_string(byte(c.g)) + "," + std::to_string(byte(c.b)) +
                      "|" + std::to_string(w) + "x" + std::to_string(h);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Bitmap bm;
        bm.w = w;
        bm.h = h;
        bm.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            const eng::Color row = cameraBackdropAt(list, v.y + static_cast<float>(y));
            const Uint8 px[4] = {byte(row.r), byte(row.g), byte(row.b), 255};
            for (int x = 0; x < w; ++x) std::copy(px, px + 4, &bm.rgba[(static_cast<std::size_t>(y) * w + x) * 4]);
        }
        it = textures_.emplace(key, Texture{upload(renderer_, bm), w, h, 0, true}).first;
    }
    it->second.lastUsed = frame_;
    if (!it->second.texture) return;
    SDL_SetTextureBlendMode(it->second.texture, SDL_BLENDMODE_NONE);
    SDL_Rect dst{static_cast<int>(v.x), static_cast<int>(v.y), w, h};
    SDL_RenderCopy(renderer_, it->second.texture, nullptr, &dst);
}

// The letterboxed frame places the controls while the second viewport covers the full output,
// which lets backdrops run past the frame.
const DrawList& Renderer::draw(const eng::Engine& engine, int outputW, int outputH) {
    return draw(layoutScene(engine, letterbox(outputW, outputH), Viewport{0, 0, static_cast<float>(outputW), static_cast<float>(outputH)}));
}

// The returned reference is to `last_`, so the next draw() replaces what it refers to.
const DrawList& Renderer::draw(DrawList layout) {
    last_ = std::move(layout);
    paint(last_);
    return last_;
}

// The frame number goes up first, so textures used here are stamped with it, and eviction comes
// last, when no item still holds a texture pointer.
void Renderer::paint(const DrawList& layout) {
    ++frame_;
    viewport_ = layout.viewport;
    for (const auto& s : layout.unknownStates)
        if (reported_.insert("state " + s).second && log_) log_->write("Renderer: no animation for state \"" + s + "\"");

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, 255);
    SDL_RenderClear(renderer_);
    // The whole screen is the game's; the frame only places the controls.
    const Viewport& v = layout.screen;
    SDL_Rect clip{static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.w), static_cast<int>(v.h)};
    SDL_RenderSetClipRect(renderer_, &clip);
    drawBackdrop(layout);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // Remembers that the clip is narrowed, so the first unclipped item after a scroll view
    // restores the screen's clip and later ones leave it alone.
    bool clipping = false;
    for (const DrawItem& d : layout.items) {
        if (d.clipped || clipping) {
            // A scroll view's content is cut to its rectangle, within the screen.
            SDL_Rect r = clip;
            if (d.clipped) {
                // Rounded outwards, so 10.4 to 20.2 keeps pixels 10 to 20 and a partly covered
                // edge is not lost. A view wholly off the screen gets size 0, not a negative one.
                int x0 = std::max(clip.x, static_cast<int>(std::floor(d.clipX0))), y0 = std::max(clip.y, static_cast<int>(std::floor(d.clipY0)));
                int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(d.clipX1))), y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(d.clipY1)));
                r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            }
            SDL_RenderSetClipRect(renderer_, &r);
            clipping = d.clipped;
        }
        switch (d.kind) {
        case DrawItem::Kind::Sprite: {
            // The night picture fades in over the day one: at night 0.25 they are drawn with 0.75
            // and 0.25 of the alpha. At 1 the first call returns early and the label is left out.
            drawSprite(d, d.name, d.color.a * (1 - d.night));
            if (d.night > 0) drawSprite(d, std::string(kNightSprite), d.color.a * d.night);
            if (auto label = spriteLabel(d.name); label && d.night < 1) drawLabel(d, *label);
            break;
        }
        case DrawItem::Kind::Text: drawText(d); break;
        }
    }
    evictUnused();
}

// Call it after paint(), which sets `viewport_`. The list is walked from its end, so the last
// notice sits lowest and earlier ones stack above it; expired ones are skipped, not removed.
void Renderer::drawNotices(const std::vector<Notice>& notices, double now) {
    const Viewport& v = viewport_;
    float y = v.y + v.h * 0.86f;
    for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
        double age = now - it->shownAt;
        if (age < 0 || age > kNoticeSeconds) continue;
        // Fades in over 0.15 s and out over the last 0.4 s: age 0.06 gives 0.4, and age 2.3 gives
        // 0.5.
        float alpha = static_cast<float>(std::min({1.0, age / 0.15, (kNoticeSeconds - age) / 0.4}));
        int px = std::max(8, static_cast<int>(v.h * 0.024f));
        Texture* t = textTexture(it->text, "Bold", px, static_cast<int>(v.w * 0.8f));
        if (!t) continue;
        DrawItem pill;
        pill.cx = v.x + v.w / 2;
        pill.cy = y;
        pill.w = pill.restW = t->w + px * 2.0f;
        pill.h = pill.restH = t->h + px * 1.2f;
        pill.color = {1, 1, 1, 1};
        // This may add an entry to the cache while `t` is in use. That works because an
        // unordered_map does not move its elements when it grows.
        drawSprite(pill, std::string(kNoticeSprite), alpha);
        SDL_SetTextureColorMod(t->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(t->texture, byte(alpha));
        SDL_FRect dst{pill.cx - t->w / 2.0f, pill.cy - t->h / 2.0f, static_cast<float>(t->w), static_cast<float>(t->h)};
        SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
        y -= pill.h * 1.15f;
    }
}

// Runs on one painted frame in 60, so a texture goes between 241 and 300 frames after its last
// use. Frames are counted by paint(), so time without painting ages nothing.
void Renderer::evictUnused() {
    if (frame_ % 60) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace fe
