// The browser side of the window loop, and the page's query interface.
#ifdef __EMSCRIPTEN__

#include "web_page.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/value_json.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <utility>

namespace fe {

namespace {

bool backAsked = false;

struct Page {
    eng::Engine* engine = nullptr;
    const DrawList* drawn = nullptr;
    SDL_Window* window = nullptr;
};
Page page;

EM_ASYNC_JS(void, waitAnimationFrame, (), { await new Promise(function(done) { requestAnimationFrame(done); }); });

// Output pixels per CSS pixel of the page, across and down.
std::pair<float, float> outputPerCssPixel() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetWindowSize(page.window, &ww, &wh);
    if (SDL_Renderer* r = SDL_GetRenderer(page.window)) SDL_GetRendererOutputSize(r, &ow, &oh);
    return {ww > 0 && ow > 0 ? static_cast<float>(ow) / ww : 1, wh > 0 && oh > 0 ? static_cast<float>(oh) / wh : 1};
}

// The centre of an object as drawn last, in CSS pixels of the page.
nlohmann::json locate(const std::string& path) {
    nlohmann::json out = {{"path", path}};
    eng::GameObject* o = page.engine->find(path);
    out["found"] = o != nullptr;
    if (!o) return out;
    out["active"] = o->activeInHierarchy();
    const auto [kx, ky] = outputPerCssPixel();
    for (const DrawItem& d : page.drawn->items) {
        if (d.object != o) continue;
        out["drawn"] = true;
        out["x"] = d.cx / kx;
        out["y"] = d.cy / ky;
        out["w"] = d.w / kx;
        out["h"] = d.h / ky;
        out["alpha"] = d.color.a;
        if (d.kind == DrawItem::Kind::Sprite) out["sprite"] = d.name;
        return out;
    }
    out["drawn"] = false;
    return out;
}

// What a press at a point of CSS pixels meets in the layout presses go to: the control
// on top there (even one that refuses presses), the drag area, and the screen cover over
// the controls; a press on none of them goes to the world.
nlohmann::json pressAt(float x, float y) {
    const auto [kx, ky] = outputPerCssPixel();
    const Control* c = controlAt(*page.drawn, x * kx, y * ky);
    const eng::GameObject* area = dragAreaAt(*page.drawn, x * kx, y * ky);
    const eng::GameObject* cover = page.engine->topCover();
    return {{"control", c ? c->object->path() : ""},
            {"interactable", c && c->interactable},
            {"dragArea", area ? area->path() : ""},
            {"cover", cover ? cover->path() : ""}};
}

// A component's inspected field, as the simulator's "field" command reads it.
nlohmann::json fieldOf(const std::string& question) {
    const std::size_t space = question.find(' ');
    const std::string path = question.substr(0, space);
    const std::string member = space == std::string::npos ? "" : question.substr(space + 1);
    const std::size_t dot = member.find('.');
    if (dot == std::string::npos) return {{"error", "field needs PATH Component.Field: " + question}};
    eng::GameObject* o = page.engine->find(path);
    if (!o) return {{"error", "no object " + path}};
    eng::Component* c = o->getByTypeName(member.substr(0, dot));
    if (!c) return {{"error", path + " has no " + member.substr(0, dot)}};
    eng::Inspector in;
    c->inspect(in);
    const auto* f = in.findField(member.substr(dot + 1));
    if (!f) return {{"error", member + " is not a field"}};
    return {{"path", path}, {"field", member}, {"value", eng::valueJson(f->get())}};
}

}  // namespace

void followPageSize(SDL_Window* window) {
    const int w = EM_ASM_INT({ return window.innerWidth; });
    const int h = EM_ASM_INT({ return window.innerHeight; });
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (w > 0 && h > 0 && (w != ww || h != wh)) SDL_SetWindowSize(window, w, h);
}

bool backRequested() {
    const bool asked = backAsked;
    backAsked = false;
    return asked;
}

void servePage(eng::Engine& engine, const DrawList& drawn, SDL_Window* window) { page = {&engine, &drawn, window}; }

void markFirstFrame() {
    EM_ASM({ Module.prismaFirstFrameAt = performance.now(); });
}

void afterPass() { waitAnimationFrame(); }

bool shareText(const std::string& text) {
    return EM_ASM_INT(
               {
                   if (!navigator.share) return 0;
                   // The sheet answers later; a player who closes it has shared nothing, which is theirs to decide.
                   navigator.share({text : UTF8ToString($0)}).catch(function() {});
                   return 1;
               },
               text.c_str()) != 0;
}

}  // namespace fe

extern "C" {

// The browser's back gesture.
EMSCRIPTEN_KEEPALIVE void prisma_back() { fe::backAsked = true; }

// A read-only question from the page, answered in JSON: "scene" (the active scene),
// "locate PATH" (where an object is drawn: centre and size in CSS pixels, opacity,
// sprite), "press X Y" (what a press at a point of CSS pixels would meet: see pressAt),
// "field PATH Component.Field" (a component's field, as the simulator's "field" reads
// it), "stored KEY" (a plain stored value), "values" (every process-wide value by
// its name, as the simulator's "state" gives them). The answer stays valid until the
// next call.
EMSCRIPTEN_KEEPALIVE const char* prisma_query(const char* question) {
    static std::string answer;
    nlohmann::json out;
    const std::string q = question ? question : "";
    if (!fe::page.engine) {
        out = {{"error", "the game is not running"}};
    } else if (q == "scene") {
        out = {{"scene", fe::page.engine->activeScene()}};
    } else if (q.rfind("locate ", 0) == 0) {
        out = fe::locate(q.substr(7));
    } else if (q.rfind("press ", 0) == 0) {
        float x = 0, y = 0;
        if (std::sscanf(q.c_str() + 6, "%f %f", &x, &y) == 2) out = fe::pressAt(x, y);
        else out = {{"error", "press needs two numbers: " + q}};
    } else if (q.rfind("field ", 0) == 0) {
        out = fe::fieldOf(q.substr(6));
    } else if (q == "values") {
        out = {{"values", eng::sharedValuesJson()}};
    } else if (q.rfind("stored ", 0) == 0) {
        const std::string key = q.substr(7);
        out = {{"key", key}, {"value", nullptr}};
        if (eng::KeyValueStore* plain = fe::page.engine->services().plain)
            if (auto v = plain->read(key)) {
                if (const int* i = std::get_if<int>(&*v)) out["value"] = *i;
                else out["value"] = std::get<std::string>(*v);
            }
    } else {
        out = {{"error", "unknown question: " + q}};
    }
    answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}
}

#endif
