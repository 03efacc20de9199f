// The simulator's command language.
#include "simulator.h"

#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"
#include "engine/value_json.h"
#include "frontend/input.h"
#include "frontend/reach.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace sim {

using nlohmann::json;

namespace {

// Turns lines of text into engine calls and JSON answers. run reads a line, execute trims it and
// takes off the command word, and dispatch matches that word and parses the other arguments. A bad
// command throws CommandError, which execute answers as an error object, so a failure does not end
// the session. Pointer commands queue input and run frames of kFrameTime to let the engine handle
// it, while queries such as object or state run none. Between commands the simulator keeps marks
// of the sounds, notices and opened links already reported, so those answers list only new
// entries.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Text made of blanks alone gives an empty string, which execute takes as a line without a
// command.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Takes the next token off `rest`: a word, or a double-quoted text.
std::string token(std::string& rest) {
    rest = trim(rest);
    if (rest.empty()) return {};
    std::string t;
    if (rest[0] == '"') {
        auto end = rest.find('"', 1);
        if (end == std::string::npos) throw CommandError("unterminated quote");
        // There are no escapes: the text ends at the next quote. From "My Button" 3 the token is
        // My Button, and rest keeps the blank before the 3.
        t = rest.substr(1, end - 1);
        rest = rest.substr(end + 1);
    } else {
        auto sp = rest.find_first_of(" \t");
        t = rest.substr(0, sp);
        rest = sp == std::string::npos ? std::string() : rest.substr(sp + 1);
    }
    return t;
}

// A quoted empty text counts as missing too, so "" cannot fill a required argument.
std::string need(std::string& rest, const char* what) {
    std::string t = token(rest);
    if (t.empty()) throw CommandError(std::string("missing ") + what);
    return t;
}

// The whole text has to be a number: 12x and 1.5 are refused because reading stops before the end,
// and a value too large for long long is refused through ec.
long long toInt(const std::string& s, const char* what) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) throw CommandError(std::string("not an integer ") + what + ": " + s);
    return v;
}

double toNumber(const std::string& s, const char* what) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The empty text needs its own test, since strtod then stops at the start, which is also the
    // end. isfinite refuses inf, nan and overflows such as 1e400.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v))
        throw CommandError(std::string("not a number ") + what + ": " + s);
    return v;
}

double rounded(double v) { return eng::roundedForJson(v); }

std::string hexColor(const eng::Color& c) {
    // Clamped before scaling, so that each channel fits two hex digits: 1.5 prints as FF, and 0.5
    // gives 127.5, which rounds to 128 and prints as 80.
    auto ch = [](float v) { return static_cast<int>(std::lround(std::min(std::max(v, 0.f), 1.f) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", ch(c.r), ch(c.g), ch(c.b), ch(c.a));
    return buf;
}

// Describes one object for the object and tree commands. Keys that belong to a component appear
// only if the object carries it, so a missing key means a missing component.
json objectEntry(const eng::GameObject& o) {
    json j;
    j["path"] = o.path();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeInHierarchy();
    // Given only when the two differ: an object switched on under an inactive parent shows active
    // false and activeSelf true.
    if (o.activeSelf() != o.activeInHierarchy()) j["activeSelf"] = o.activeSelf();
    if (auto* s = o.get<eng::SpriteRenderer>()) {
        j["sprite"] = s->sprite;
        j["color"] = hexColor(s->color);
    }
    if (auto* img = o.get<eng::Image>()) {
        // With both a SpriteRenderer and an Image on one object, the renderer's sprite and colour
        // stay, and the image adds only its fill.
        if (!j.contains("sprite")) j["sprite"] = img->sprite;
        if (!j.contains("color")) j["color"] = hexColor(img->color);
        j["fill"] = rounded(img->fillAmount);
    }
    if (auto* t = o.get<eng::Text>()) {
        j["text"] = t->text;
        j["fontSize"] = t->fontSize;
        if (!j.contains("color")) j["color"] = hexColor(t->color);
    } else if (auto* in = o.get<eng::TextInput>()) {
        j["text"] = in->text;
    }
    if (auto* b = o.get<eng::Button>()) j["interactable"] = b->interactable;
    if (auto* a = o.get<eng::Animator>()) {
        // null stands for an animator with no last state, so a script need not compare with an
        // empty name.
        j["anim"] = a->lastState().empty() ? json(nullptr) : json(a->lastState());
        j["animPlays"] = a->plays();
    }
    auto p = o.position();
    j["x"] = rounded(p.x);
    j["y"] = rounded(p.y);
    j["z"] = rounded(p.z);
    // The scale is the object's own, without its parents' scales, unlike the position above.
    j["sx"] = rounded(o.localScale.x);
    j["sy"] = rounded(o.localScale.y);
    return j;
}

}  // namespace

Simulator::Simulator(eng::Engine& engine, eng::MemoryPlatform& platform)
    : engine_(engine), platform_(platform), keys_(std::make_unique<fe::InputRouter>(engine)) {}

Simulator::~Simulator() = default;

// Returns an empty string for blank lines and # comments, for which run prints nothing. Any other
// line gives one JSON answer, and failed tells whether it is an error; it is reset at each call.
std::string Simulator::execute(const std::string& line, bool& failed) {
    failed = false;
    std::string text = trim(line);
    if (text.empty() || text[0] == '#') return {};
    std::string rest = text;
    try {
        std::string cmd = token(rest);
        return dispatch(cmd, rest);
    } catch (const std::exception& e) {
        failed = true;
        // With the default handler, dump throws on text that is not valid UTF-8. The message may
        // quote the user's input, and a throw from inside this catch would leave execute, so bad
        // bytes are replaced instead.
        return json{{"error", e.what()}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

// Works on its own copy of rest, which shrinks as arguments are taken off it. Handlers with a
// fixed argument list call endRest before they act, so surplus text is refused before the action
// runs; a new command should keep that order.
std::string Simulator::dispatch(const std::string& cmd, std::string rest) {
    static const std::string ok = R"({"ok":true})";
    // "@GameGrid" finds the object through a component of that type, any other text is a path.
    // Both ways throw when nothing is found, so callers need no null check.
    auto findObject = [&](const std::string& path) -> eng::GameObject& {
        eng::GameObject* o = nullptr;
        if (!path.empty() && path[0] == '@') {
            if (auto* c = engine_.findComponent(path.substr(1))) o = &c->gameObject();
            if (!o) throw CommandError("no object carries a " + path.substr(1));
        } else {
            o = engine_.find(path);
            if (!o) throw CommandError("no object at " + path);
        }
        return *o;
    };
    // Splits at the first dot: "GameGrid.Show_Solution" looks up the component GameGrid, lets it
    // list its members into in, and returns Show_Solution. The caller owns in because it searches
    // it afterwards, invoke among the operations and field among the fields.
    auto componentMember = [&](eng::GameObject& o, const std::string& member, eng::Inspector& in) -> std::string {
        auto dot = member.find('.');
        if (dot == std::string::npos) throw CommandError("expected Component.Member, got " + member);
        std::string type = member.substr(0, dot);
        eng::Component* c = o.getByTypeName(type);
        if (!c) throw CommandError(o.path() + " has no " + type);
        c->inspect(in);
        return member.substr(dot + 1);
    };
    auto frames = [&](long long n) {
        for (long long i = 0; i < n; ++i) engine_.runFrame(kFrameTime);
    };
    auto endRest = [&] {
        if (!trim(rest).empty()) throw CommandError("unexpected text: " + trim(rest));
    };

    if (cmd == "boot") {
        endRest();
        if (engine_.buildScenes().empty()) throw CommandError("the build has no scenes");
        // boot clears the world before it loads the first scene; the scene command below loads
        // without this reset.
        engine_.resetWorld();
        engine_.loadSceneNow(engine_.buildScenes().front());
        frames(1);
        return ok;
    }
    if (cmd == "scene") {
        // The whole remainder is the name, so it may contain blanks and is written without quotes.
        std::string name = trim(rest);
        if (name.empty()) throw CommandError("missing scene name");
        if (!engine_.loadSceneNow(name)) throw CommandError("no scene named " + name);
        frames(1);
        return ok;
    }
    if (cmd == "frames") {
        long long n = toInt(need(rest, "frame count"), "frame count");
        endRest();
        if (n < 0) throw CommandError("negative frame count");
        frames(n);
        return ok;
    }
    if (cmd == "wait") {
        double s = toNumber(need(rest, "seconds"), "seconds");
        endRest();
        if (s < 0) throw CommandError("negative wait");
        // Whole frames until S seconds of game time have passed; a paused game still
        // runs the frames S would take at normal speed.
        double start = engine_.time().time;
        // The small amount taken off before rounding up keeps rounding noise from costing a frame:
        // a quotient of 30.0000001 gives 30 frames, while 30.2 gives 31.
        long long atNormalSpeed = static_cast<long long>(std::ceil(s / kFrameTime - 1e-6));
        // At scale 0 game time stands still, so the loop below could not reach its goal and the
        // cap would divide by zero.
        if (engine_.time().timeScale <= 0) {
            frames(atNormalSpeed);
            return ok;
        }
        // Bounds the loop in case the game slows or pauses while it runs. At scale 0.5, a wait of
        // 60 normal frames gets a cap of 60 / 0.5 + 2 = 122; normally the loop ends earlier, once
        // s seconds of game time have passed.
        long long cap = static_cast<long long>(std::ceil(atNormalSpeed / engine_.time().timeScale)) + 2;
        for (long long i = 0; i < cap && engine_.time().time - start < s - 1e-9; ++i) frames(1);
        return ok;
    }
    if (cmd == "net") {
        std::string limit = token(rest);
        endRest();
        double seconds = limit.empty() ? 10.0 : toNumber(limit, "seconds");
        if (seconds < 0) throw CommandError("negative wait");
        // Frames run as fast as they can: a real server's answer may take many of them.
        // Between frames with a transfer in flight the simulator yields the processor a
        // moment, so a server on the same machine gets to answer.
        auto& http = *engine_.services().http;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        long long n = 0;
        // The test comes last, so even a limit of 0 runs one frame.
        do {
            frames(1);
            ++n;
            if (http.inFlight() == 0) break;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        } while (std::chrono::steady_clock::now() < deadline);
        // An inFlight above 0 tells the script that the time limit ended the wait, not the
        // transfers.
        return json{{"frames", n}, {"inFlight", http.inFlight()}}.dump();
    }
    if (cmd == "tap" || cmd == "tapcell") {
        double x = toNumber(need(rest, "x"), "x");
        double y = toNumber(need(rest, "y"), "y");
        endRest();
        // Cells are one world unit apart, with cell 0,0 at (-2.5, -1.6): cell 2,3 becomes the
        // point (-0.5, 1.4).
        if (cmd == "tapcell") x -= 2.5, y -= 1.6;
        engine_.queuePress({static_cast<float>(x), static_cast<float>(y)});
        frames(1);
        // Unlike swipe, no frame runs after the release: it stays queued until a later command
        // runs one.
        engine_.queueRelease();
        return ok;
    }
    if (cmd == "swipe") {
        double x0 = toNumber(need(rest, "x0"), "x0"), y0 = toNumber(need(rest, "y0"), "y0");
        double x1 = toNumber(need(rest, "x1"), "x1"), y1 = toNumber(need(rest, "y1"), "y1");
        double s = toNumber(need(rest, "seconds"), "seconds");
        endRest();
        if (s < 0) throw CommandError("negative swipe time");
        // At least one move, so a swipe of 0 seconds still travels to its end point, in a single
        // step.
        const long long moves = std::max(1LL, static_cast<long long>(std::llround(s / kFrameTime)));
        engine_.queuePress({static_cast<float>(x0), static_cast<float>(y0)});
        frames(1);
        for (long long i = 1; i <= moves; ++i) {
            // k starts at 1 / moves, since the press already stands at the start, and ends at 1,
            // the end point. Four moves stop at a quarter, half, three quarters and the whole way.
            double k = static_cast<double>(i) / static_cast<double>(moves);
            engine_.queueMove({static_cast<float>(x0 + (x1 - x0) * k), static_cast<float>(y0 + (y1 - y0) * k)});
            frames(1);
        }
        engine_.queueRelease();
        frames(1);
        // The two frames added to the moves are those of the press and the release.
        return json{{"frames", moves + 2}}.dump();
    }
    if (cmd == "press") {
        std::string path = need(rest, "path");
        endRest();
        auto& target = findObject(path);
        // A click goes where a player's would: a control that is not drawn, lies off the
        // frame or under another control never sees it. A button that refuses clicks
        // refuses it itself, as it does in the window.
        fe::Reach r = fe::reach(engine_, target);
        if (!r.reachable && r.why != "not interactable") {
            // A refused press runs a frame as well, so it takes the same game time as an accepted
            // one.
            frames(1);
            return json{{"pressed", path}, {"accepted", false}, {"why", r.why}}.dump(-1, ' ', false,
                                                                                  json::error_handler_t::replace);
        }
        // The click is only queued here; accepted is read after the frame in which the engine
        // deals with it.
        auto result = engine_.queueClick(target);
        frames(1);
        return json{{"pressed", path}, {"accepted", result->accepted}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "key") {
        std::string name = need(rest, "key name");
        endRest();
        const fe::Viewport frame{0, 0, static_cast<float>(engine_.screenWidth()), static_cast<float>(engine_.screenHeight())};
        auto handled = keys_->key(fe::layoutScene(engine_, frame), name);
        // An empty result means the name is no known key, which is an error. A known key that
        // nothing used is a normal answer with handled false.
        if (!handled) throw CommandError("unknown key " + name);
        frames(1);
        keys_->afterFrame();
        json out{{"key", name}, {"handled", *handled}};
        // Laid out again, because the key and the frame after it may have changed what is on
        // screen.
        if (keys_->cursorShown(fe::layoutScene(engine_, frame))) out["cursor"] = keys_->cursor();
        return out.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    // Sends half a click straight to the object, without the reach test that press makes. Put
    // frames or wait between down and up to hold the pointer.
    if (cmd == "down" || cmd == "up") {
        std::string path = need(rest, "path");
        endRest();
        auto& o = findObject(path);
        if (cmd == "down") engine_.queuePointerDown(o);
        else engine_.queuePointerUp(o);
        frames(1);
        return ok;
    }
    if (cmd == "drag") {
        std::string path = need(rest, "path");
        double dx = toNumber(need(rest, "dx"), "dx");
        double dy = toNumber(need(rest, "dy"), "dy");
        double s = toNumber(need(rest, "seconds"), "seconds");
        endRest();
        if (s < 0) throw CommandError("negative drag time");
        auto& o = findObject(path);
        // From the object's centre in the units it is laid out in: canvas units from its
        // canvas's centre under a screen canvas, world units elsewhere.
        eng::Vec3 from = o.position();
        const eng::GameObject* canvas = nullptr;
        // The walk goes on up to the root instead of stopping at the first match, so with nested
        // screen canvases the outermost one sets the origin.
        for (const eng::GameObject* p = &o; p; p = p->parent())
            if (const auto* c = p->get<eng::Canvas>(); c && c->enabled && c->screenSpace) canvas = p;
        // Makes the start relative to the canvas: an object at (400, 50) under a canvas at (100,
        // 0) starts from (300, 50).
        if (canvas) from = from - canvas->position();
        const long long moves = std::max(1LL, static_cast<long long>(std::llround(s / kFrameTime)));
        engine_.queueDrag(o, eng::DragPhase::Begin, {from.x, from.y});
        frames(1);
        // Asked after the Begin frame, in which the engine settles who takes the drag. With no
        // taker the answer says null, but the moves and the end are still sent.
        eng::GameObject* taker = engine_.dragTarget();
        json taken = taker ? json(taker->path()) : json(nullptr);
        for (long long i = 1; i <= moves; ++i) {
            double k = static_cast<double>(i) / static_cast<double>(moves);
            engine_.queueDrag(o, eng::DragPhase::Move,
                              {static_cast<float>(from.x + dx * k), static_cast<float>(from.y + dy * k)});
            frames(1);
        }
        // The end repeats the position of the last move, so the drop happens at the full dx, dy
        // from the start.
        engine_.queueDrag(o, eng::DragPhase::End, {static_cast<float>(from.x + dx), static_cast<float>(from.y + dy)});
        frames(1);
        return json{{"dragged", path}, {"taken", taken}, {"frames", moves + 2}}.dump(-1, ' ', false,
                                                                                    json::error_handler_t::replace);
    }
    if (cmd == "type") {
        std::string path = need(rest, "path");
        auto* input = findObject(path).get<eng::TextInput>();
        if (!input) throw CommandError(path + " has no text input");
        // After a quoted path the separating blank is still in front of the text; without this, it
        // would become part of what is typed.
        if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
        input->setText(rest);
        return ok;
    }
    // keys enters text through typeText, where type hands the whole text to setText. Both commands
    // here answer with the text the field then holds, and neither runs a frame.
    if (cmd == "keys" || cmd == "backspace") {
        std::string path = need(rest, "path");
        auto* input = findObject(path).get<eng::TextInput>();
        if (!input) throw CommandError(path + " has no text input");
        if (cmd == "keys") {
            if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
            input->typeText(rest);
        } else {
            endRest();
            input->backspace();
        }
        return json{{"path", path}, {"text", input->text}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "invoke") {
        std::string path = need(rest, "path");
        std::string member = need(rest, "Component.Operation");
        auto& o = findObject(path);
        eng::Inspector in;
        std::string name = componentMember(o, member, in);
        // Whatever follows the member name, trimmed, becomes the operation's single argument. It
        // may be empty or contain blanks, which is why endRest is not called.
        const auto* op = in.findOp(name);
        if (!op) throw CommandError(member + " is not an operation");
        (*op)(trim(rest));
        return ok;
    }
    if (cmd == "field") {
        std::string path = need(rest, "path");
        std::string member = need(rest, "Component.Field");
        endRest();
        auto& o = findObject(path);
        eng::Inspector in;
        std::string name = componentMember(o, member, in);
        const auto* f = in.findField(name);
        if (!f) throw CommandError(member + " is not a field");
        return json{{"path", path}, {"field", member}, {"value", eng::valueJson(f->get())}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "value") {
        std::string name = need(rest, "value name");
        std::string text = trim(rest);
        auto* v = eng::SharedValues::find(name);
        if (!v) throw CommandError("no process-wide value named " + name);
        // The current value serves as the pattern for reading the text. Text that does not parse
        // and a value that set refuses give the same error.
        auto parsed = eng::parseValueLike(v->get(), text);
        if (!parsed || !v->set(*parsed)) throw CommandError("not a value for " + name + ": " + text);
        return ok;
    }
    if (cmd == "state") {
        endRest();
        return json{{"values", eng::sharedValuesJson()}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "get" || cmd == "set") {
        std::string which = need(rest, "store");
        if (which != "plain" && which != "secure") throw CommandError("store must be plain or secure: " + which);
        eng::KeyValueStore* store = which == "plain" ? engine_.services().plain
                                                       : static_cast<eng::KeyValueStore*>(engine_.services().secure);
        if (!store) throw CommandError("no " + which + " store");
        // Runs before the key is read or written, as the store needs its password and salt first.
        // The call is repeated at each secure command, so the opener has to accept being called
        // again.
        if (which == "secure" && openSecure_) openSecure_();
        std::string key = need(rest, "key");
        if (cmd == "get") {
            endRest();
            auto v = store->read(key);
            // A key that is not stored answers null, which keeps it apart from a stored 0 or an
            // empty text.
            json value = nullptr;
            if (v) value = std::holds_alternative<int>(*v) ? json(std::get<int>(*v)) : json(std::get<std::string>(*v));
            return json{{"store", which}, {"key", key}, {"value", value}}.dump(-1, ' ', false, json::error_handler_t::replace);
        }
        std::string type = need(rest, "type (int or text)");
        if (type == "int") {
            long long n = toInt(need(rest, "value"), "value");
            endRest();
            // Read as long long first, so 3000000000 is refused with a clear message instead of
            // being changed by the cast to int.
            if (n < INT32_MIN || n > INT32_MAX) throw CommandError("value out of the 32-bit range");
            if (!store->write(key, static_cast<int>(n))) throw CommandError("the " + which + " store could not keep " + key + " beyond this run (see the log)");
        } else if (type == "text") {
            if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
            if (!store->write(key, rest)) throw CommandError("the " + which + " store could not keep " + key + " beyond this run (see the log)");
        } else {
            throw CommandError("type must be int or text: " + type);
        }
        return ok;
    }
    if (cmd == "object") {
        std::string path = need(rest, "path");
        endRest();
        return objectEntry(findObject(path)).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "drawn") {
        std::string path = need(rest, "path");
        endRest();
        auto& target = findObject(path);
        // What the window draws for the object in this frame, back to front, in output
        // pixels of the frame at the screen size (y down).
        const fe::Viewport frame{0, 0, static_cast<float>(engine_.screenWidth()), static_cast<float>(engine_.screenHeight())};
        json items = json::array();
        fe::DrawList drawn = fe::layoutScene(engine_, frame);
        keys_->drawCursor(drawn);
        for (const fe::DrawItem& d : drawn.items) {
            // One object may yield several items, or none: an empty list means that the frame
            // draws nothing for it.
            if (d.object != &target) continue;
            json item{{"kind", d.kind == fe::DrawItem::Kind::Text ? "text" : "sprite"},
                      {"name", d.name},
                      {"x", rounded(d.cx)},
                      {"y", rounded(d.cy)},
                      {"w", rounded(d.w)},
                      {"h", rounded(d.h)},
                      {"rotation", rounded(d.rotation)},
                      {"color", hexColor(d.color)}};
            items.push_back(std::move(item));
        }
        return json{{"path", path}, {"items", std::move(items)}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "tree") {
        std::string path = token(rest);
        endRest();
        json list = json::array();
        if (path.empty()) {
            engine_.forEachObject([&](eng::GameObject& o) { list.push_back(objectEntry(o)); });
        } else {
            std::vector<eng::GameObject*> stack{&findObject(path)};
            while (!stack.empty()) {
                auto* o = stack.back();
                stack.pop_back();
                list.push_back(objectEntry(*o));
                // Children go on the stack in reverse, so they come off in their own order and
                // each parent precedes its children: A with children B and C, where B holds D,
                // lists A, B, D, C.
                for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
            }
        }
        return json{{"objects", list}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "tagged") {
        std::string tag = need(rest, "tag");
        endRest();
        json paths = json::array();
        for (auto* o : engine_.findWithTag(tag)) paths.push_back(o->path());
        return json{{"tag", tag}, {"paths", paths}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "scenes") {
        endRest();
        return json{{"scenes", engine_.buildScenes()}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "controls") {
        endRest();
        json paths = json::array();
        engine_.forEachObject([&](eng::GameObject& o) {
            // Stricter than press: a button that is not interactable is left out here, while press
            // still sends it the click and reports the refusal.
            if (o.get<eng::Button>() && !o.pendingDestroy() && fe::reach(engine_, o).reachable) paths.push_back(o.path());
        });
        return json{{"controls", paths}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "scene?") {
        endRest();
        json persistent = json::array();
        for (auto* o : engine_.persistentRoots()) persistent.push_back(o->path());
        return json{{"active", engine_.activeScene()}, {"loaded", engine_.loadedScenes()}, {"persistent", persistent}}
            .dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "time") {
        endRest();
        return json{{"time", rounded(engine_.time().time)}, {"frame", engine_.time().frameCount}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "log") {
        endRest();
        return json{{"log", engine_.log().take()}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "sounds") {
        endRest();
        json list = json::array();
        const auto& all = engine_.sounds();
        // Starts where the last sounds command stopped: with 3 already reported and 5 in the list,
        // entries 3 and 4 are given and the mark moves to 5.
        for (std::size_t i = soundsSeen_; i < all.size(); ++i)
            list.push_back({{"source", all[i].source}, {"clip", all[i].clip}, {"volume", rounded(all[i].volume)}});
        soundsSeen_ = all.size();
        return json{{"sounds", list}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "notices") {
        endRest();
        // The mark is an offset into the platform's list, so the list may only grow; were it
        // shortened, the range would start beyond its end. The same holds for opened below.
        std::vector<std::string> out(platform_.notices.begin() + static_cast<std::ptrdiff_t>(noticesSeen_),
                                     platform_.notices.end());
        noticesSeen_ = platform_.notices.size();
        return json{{"notices", out}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "opened") {
        endRest();
        std::vector<std::string> out(platform_.opened.begin() + static_cast<std::ptrdiff_t>(openedSeen_),
                                     platform_.opened.end());
        openedSeen_ = platform_.opened.size();
        return json{{"urls", out}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "clipboard") {
        endRest();
        return json{{"text", platform_.clipboard()}}.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (cmd == "snapshot") {
        // The whole remainder is the file name, so blanks in it need no quotes, and quotes would
        // become part of the name.
        std::string file = trim(rest);
        if (file.empty()) throw CommandError("missing file name");
        if (!snapshot_) throw CommandError("no renderer in this build");
        // The renderer, set from outside through setSnapshot, returns an empty string on success
        // and otherwise the error text.
        std::string err = snapshot_(engine_, file);
        if (!err.empty()) throw CommandError(err);
        return ok;
    }
    if (cmd == "quit") {
        endRest();
        // Only sets the flag: this command is still answered, and run then stops before it reads
        // another line.
        quit_ = true;
        return ok;
    }
    throw CommandError("unknown command: " + cmd);
}

// Goes on after a failed command and remembers it, so a script is played to its end and the exit
// status still shows the failure.
int Simulator::run(std::istream& in, std::ostream& out) {
    bool anyFailed = false;
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        bool failed = false;
        std::string answer = execute(line, failed);
        if (answer.empty()) continue;
        anyFailed = anyFailed || failed;
        out << answer << '\n';
        // Flushed at each answer, so a program that drives the simulator through a pipe can wait
        // for it before sending the next command.
        out.flush();
    }
    return anyFailed ? 1 : 0;
}

}  // namespace sim
