// The browser side of the window loop, and the page's query interface.
#ifdef __EMSCRIPTEN__

#include "web_page.h"

#include "input.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/object.h"
#include "engine/primitives.h"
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
    InputRouter* input = nullptr;
};
Page page;

EM_ASYNC_JS(void, waitAnimationFrame, (), { await new Promise(function(done) { requestAnimationFrame(done); }); });

// Sleeps until the page's input listeners call Module.prismaWake (pre.js) or `ms` have
// passed, then until the next animation frame.
EM_ASYNC_JS(void, waitInputOrTime, (double ms), {
    await new Promise(function(done) {
        var timer = 0;
        var wake = function() {
            clearTimeout(timer);
            Module.prismaWake = null;
            done();
        };
        timer = setTimeout(wake, ms);
        Module.prismaWake = wake;
    });
    await new Promise(function(done) { requestAnimationFrame(done); });
});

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

// A control's rectangle in CSS pixels of the page.
nlohmann::json cssRect(const Control& c) {
    const auto [kx, ky] = outputPerCssPixel();
    return {{"x0", c.x0 / kx}, {"y0", c.y0 / ky}, {"x1", c.x1 / kx}, {"y1", c.y1 / ky}};
}

// The text field a press at a point of CSS pixels would give the keyboard to: its
// rectangle, its text and the characters it takes (empty: any), or {"field": false}.
nlohmann::json fieldAt(float x, float y) {
    const auto [kx, ky] = outputPerCssPixel();
    const Control* c = controlAt(*page.drawn, x * kx, y * ky);
    const eng::TextInput* in = c && c->textInput && c->interactable ? c->object->get<eng::TextInput>() : nullptr;
    if (!in) return {{"field", false}};
    nlohmann::json out = cssRect(*c);
    out["field"] = true;
    out["path"] = c->object->path();
    out["text"] = in->text;
    out["allowed"] = in->allowed;
    return out;
}

// Every control of the layout presses meet, bottom to top, in CSS pixels.
nlohmann::json controls() {
    nlohmann::json list = nlohmann::json::array();
    for (const Control& c : page.drawn->controls) {
        nlohmann::json one = cssRect(c);
        one["path"] = c.object->path();
        one["interactable"] = c.interactable;
        one["textInput"] = c.textInput;
        list.push_back(std::move(one));
    }
    return {{"controls", std::move(list)}};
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

Insets pageInsets() {
    // Read again only when the page changed size (a turn, a window resized): reading the
    // insets makes the browser work out the page's style.
    static int lastW = -1, lastH = -1;
    static Insets insets;
    const int w = EM_ASM_INT({ return window.innerWidth; }), h = EM_ASM_INT({ return window.innerHeight; });
    if (w == lastW && h == lastH) return insets;
    lastW = w, lastH = h;
    const auto [kx, ky] = outputPerCssPixel();
    auto side = [](int i) { return static_cast<float>(EM_ASM_DOUBLE({ return Module.prismaInset ? Module.prismaInset($0) : 0; }, i)); };
    insets = {side(0) * ky, side(1) * kx, side(2) * ky, side(3) * kx};
    return insets;
}

bool phoneTurned() { return EM_ASM_INT({ return Module.prismaTurned && Module.prismaTurned() ? 1 : 0; }) != 0; }

bool pageTakesText() {
    return EM_ASM_INT({ return Module.prismaTextInput && document.activeElement === Module.prismaTextInput ? 1 : 0; }) != 0;
}

void followTextEntry() {
    if (!page.input || !page.drawn) return;
    const eng::GameObject* field = page.input->typingField();
    const Control* shown = nullptr;
    for (const Control& c : page.drawn->controls)
        if (c.object == field) shown = &c;
    if (!shown) {
        EM_ASM({ if (Module.prismaTextLeave) Module.prismaTextLeave(); });
        return;
    }
    const auto [kx, ky] = outputPerCssPixel();
    EM_ASM({ if (Module.prismaTextPlace) Module.prismaTextPlace($0, $1, $2, $3); }, shown->x0 / kx, shown->y0 / ky,
           (shown->x1 - shown->x0) / kx, (shown->y1 - shown->y0) / ky);
}

bool backRequested() {
    const bool asked = backAsked;
    backAsked = false;
    return asked;
}

void answerBack(bool leave) {
    if (leave) EM_ASM({ Module.prismaLeave(); });
    else EM_ASM({ Module.prismaStay(); });
}

bool atMainMenu(const eng::Engine& engine) { return engine.activeScene() == "MainMenu"; }

void servePage(eng::Engine& engine, const DrawList& drawn, SDL_Window* window, InputRouter& input) {
    page = {&engine, &drawn, window, &input};
}

void markFirstFrame() {
    EM_ASM({ Module.prismaFirstFrameAt = performance.now(); });
}

void notePass(bool painted) {
    EM_ASM(
        {
            Module.prismaPasses = (Module.prismaPasses || 0) + 1;
            if ($0) Module.prismaPainted = (Module.prismaPainted || 0) + 1;
        },
        painted);
}

void afterPass(double sleepSeconds) {
    if (sleepSeconds > 0) waitInputOrTime(sleepSeconds * 1000);
    else waitAnimationFrame();
}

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

// The page's text input was edited: the field that has the keyboard takes its whole
// text, by its own rules. Returns the field's text as kept (valid until the next call),
// or null when no field has the keyboard.
EMSCRIPTEN_KEEPALIVE const char* prisma_text_set(const char* text) {
    static std::string kept;
    if (!fe::page.input || !fe::page.input->replaceText(text ? text : "")) return nullptr;
    const eng::GameObject* field = fe::page.input->typingField();
    const eng::TextInput* in = field ? field->get<eng::TextInput>() : nullptr;
    kept = in ? in->text : "";
    return kept.c_str();
}

// The page's text input let go of the focus (Enter, the keyboard closed, a tap away).
EMSCRIPTEN_KEEPALIVE void prisma_text_end() {
    if (fe::page.input) fe::page.input->endTyping();
}

// A read-only question from the page, answered in JSON: "scene" (the active scene),
// "locate PATH" (where an object is drawn: centre and size in CSS pixels, opacity,
// sprite), "press X Y" (what a press at a point of CSS pixels would meet: see pressAt),
// "field PATH Component.Field" (a component's field, as the simulator's "field" reads
// it), "stored KEY" (a plain stored value), "values" (every process-wide value by
// its name, as the simulator's "state" gives them), "textfield X Y" (the text field a press
// at a point of CSS pixels gives the keyboard: its rectangle and text), "controls" (every
// control presses meet: path, rectangle in CSS pixels, whether it takes presses, whether
// it is a text field), "screen" (the 9:16 frame of the controls and the whole picture,
// in CSS pixels, and whether the game asks to be turned upright). The answer stays valid
// until the next call.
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
    } else if (q.rfind("textfield ", 0) == 0) {
        float x = 0, y = 0;
        if (std::sscanf(q.c_str() + 10, "%f %f", &x, &y) == 2) out = fe::fieldAt(x, y);
        else out = {{"error", "textfield needs two numbers: " + q}};
    } else if (q == "controls") {
        out = fe::controls();
    } else if (q == "screen") {
        const std::pair<float, float> k = fe::outputPerCssPixel();
        const float kx = k.first, ky = k.second;
        auto css = [kx, ky](const fe::Viewport& v) {
            return nlohmann::json{{"x", v.x / kx}, {"y", v.y / ky}, {"w", v.w / kx}, {"h", v.h / ky}};
        };
        out = {{"frame", css(fe::page.drawn->viewport)}, {"screen", css(fe::page.drawn->screen)}, {"turned", fe::phoneTurned()}};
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
