// The window loop. Each iteration: events to the engine's input, one engine frame of
// the elapsed wall time (capped), sounds, then the picture at the drawable's size.
#include "game_window.h"

#include "audio.h"
#include "fonts.h"
#include "frame_view.h"
#include "input.h"
#include "pacing.h"
#include "renderer.h"
#include "web_page.h"
#include "window_place.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "engine/panel_blocker.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace fe {

namespace {

double seconds(Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

struct SdlVideo {
    bool ok = false;
    SdlVideo() { ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
    ~SdlVideo() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // The last user of SDL also releases what SDL_Init set up behind the subsystems
        // (its connection to the session bus).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

// The keys of play, by the names the input router takes.
const char* gameKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_1: case SDLK_KP_1: return "1";
    case SDLK_2: case SDLK_KP_2: return "2";
    case SDLK_3: case SDLK_KP_3: return "3";
    case SDLK_4: case SDLK_KP_4: return "4";
    case SDLK_5: case SDLK_KP_5: return "5";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_RETURN: case SDLK_KP_ENTER: return "Return";
    case SDLK_SPACE: return "Space";
    default: return nullptr;
    }
}

}  // namespace

std::string readClipboard() {
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
}

void writeClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

int runWindow(eng::Engine& engine, const WindowOptions& options, const WindowHooks& hooks) {
    eng::Log& log = engine.log();
    const Uint64 started = SDL_GetPerformanceCounter();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are handled as fingers
    SdlVideo video;
    if (!video.ok) {
        log.write(std::string("Window: cannot start the video system: ") + SDL_GetError());
        return 1;
    }
    // A session with no display would otherwise fall to a driver that draws nowhere and
    // run unseen; one asked for by name (tests, snapshots) is taken as asked.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool hidden = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    if (hidden && !(asked && *asked)) {
        log.write("Window: no display to open the game's window on (is DISPLAY or WAYLAND_DISPLAY set?)");
        return 1;
    }
    std::vector<Rect> usable;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) usable.push_back({r.x, r.y, r.w, r.h});
    }
    if (usable.empty()) {
        log.write(std::string("Window: no display to open the game's window on: ") + SDL_GetError());
        return 1;
    }
    std::string fontError;
    std::unique_ptr<Fonts> fonts = Fonts::open(&fontError);
    if (!fonts) {
        log.write("Window: " + fontError);
        return 1;
    }
    const std::optional<WindowPlace> kept = options.stateDir.empty() ? std::nullopt : readWindowPlace(options.stateDir);
    WindowPlace place = chooseWindow(kept, usable);
    place.fullscreen = place.fullscreen || options.fullscreen;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (place.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow("Prisma Loop", place.rect.x, place.rect.y, place.rect.w, place.rect.h, flags);
    if (!window) {
        log.write(std::string("Window: cannot open a window: ") + SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(window, kMinWindowW, kMinWindowH);
    // The display's rate caps the frames, whatever the renderer says of vsync.
    [[maybe_unused]] double period = 1.0 / 60;  // the page is paced by animation frames
    if (SDL_DisplayMode mode{}; SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate >= 24)
        period = 1.0 / mode.refresh_rate;
    bool vsync = true;
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) {
        vsync = false;
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        log.write(std::string("Window: cannot draw in the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    vsync = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        log.write("Window: " + std::to_string(place.rect.w) + "x" + std::to_string(place.rect.h) + " points at " +
                  std::to_string(place.rect.x) + "," + std::to_string(place.rect.y) + (place.fullscreen ? " fullscreen" : "") + ", " +
                  std::to_string(ow) + "x" + std::to_string(oh) + " pixels, renderer " + (info.name ? info.name : "?") +
                  (vsync ? " with vsync" : ""));
    }

    {
        Renderer renderer(sdl, *fonts, &log);
        renderer.setArtOptions({options.symbols});
        Audio audio(log);
        InputRouter input(engine);
        std::vector<Notice> notices;
        bool fingerDown = false;  // the first finger down is the primary press
        SDL_FingerID finger = 0;
        FrameView view;  // where presses go: this frame's layout
        const DrawList& drawn = view.current();
        bool running = true, firstFrame = true;
        Uint64 last = SDL_GetPerformanceCounter();
        bool dirty = true;  // the window needs its picture again whatever the layout says
        bool hadNotices = false;
        long long frames = 0, painted = 0;
        // The windowed place, kept for the next run (also while fullscreen).
        WindowPlace keep = place;
        auto noteWindowed = [&] {
            if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
            SDL_GetWindowPosition(window, &keep.rect.x, &keep.rect.y);
            SDL_GetWindowSize(window, &keep.rect.w, &keep.rect.h);
        };
        bool turned = false;  // a phone held sideways: the game asks to be turned upright
#ifdef __EMSCRIPTEN__
        servePage(engine, drawn, window, input);
        // The page stops asking for frames while nothing moves. The pass after a sleep
        // catches up: the time slept is given to the engine whole (nothing moved, and
        // timers must end on time), its events wait for the next pass, whose frame
        // time is a frame's again.
        Pacing pacing;
        double slept = 0;
#endif
        while (running) {
            [[maybe_unused]] bool tookInput = false;
#ifdef __EMSCRIPTEN__
            // The canvas follows the page; the browser's back gesture is Escape.
            followPageSize(window);
            // On the main menu, with no panel open, Escape has nothing to close: back there
            // leaves the page.
            const bool back = backRequested();
            bool leave = false;
            if (back) {
                leave = !input.escapeKey() && !eng::PanelBlocker::top(engine) && atMainMenu(engine);
                tookInput = true;
            }
            if (const bool now = phoneTurned(); now != turned) {
                turned = now;
                fingerDown = false;
                input.cancel();
            }
            // While the page's text input has the focus, what is typed reaches the field
            // through it alone.
            const bool pageText = pageTakesText();
            const bool catchingUp = slept > 0;
#else
            constexpr bool pageText = false;
            const bool catchingUp = false;
#endif
            int ow = 0, oh = 0, ww = 0, wh = 0;
            SDL_GetRendererOutputSize(sdl, &ow, &oh);
            SDL_GetWindowSize(window, &ww, &wh);
            // Mouse positions come in window points; the picture is in drawable pixels.
            float kx = ww > 0 ? static_cast<float>(ow) / ww : 1, ky = wh > 0 ? static_cast<float>(oh) / wh : 1;
            SDL_Event ev;
            while (!catchingUp && SDL_PollEvent(&ev)) {
                tookInput = true;
                // Sideways, the screen only asks to be turned: presses wait for it.
                if (turned && (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_FINGERDOWN || ev.type == SDL_MOUSEMOTION ||
                               ev.type == SDL_FINGERMOTION))
                    continue;
                switch (ev.type) {
                case SDL_QUIT: running = false; break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                        input.press(drawn, static_cast<float>(ev.button.x) * kx, static_cast<float>(ev.button.y) * ky);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) input.release();
                    break;
                case SDL_FINGERDOWN:
                    if (!fingerDown) {
                        fingerDown = true;
                        finger = ev.tfinger.fingerId;
                        input.press(drawn, ev.tfinger.x * static_cast<float>(ow), ev.tfinger.y * static_cast<float>(oh));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if ((ev.motion.state & SDL_BUTTON_LMASK) && ev.motion.which != SDL_TOUCH_MOUSEID)
                        input.motion(static_cast<float>(ev.motion.x) * kx, static_cast<float>(ev.motion.y) * ky);
                    break;
                case SDL_FINGERMOTION:
                    if (fingerDown && finger == ev.tfinger.fingerId)
                        input.motion(ev.tfinger.x * static_cast<float>(ow), ev.tfinger.y * static_cast<float>(oh));
                    break;
                case SDL_FINGERUP:
                    if (fingerDown && finger == ev.tfinger.fingerId) {
                        fingerDown = false;
                        input.release();
                    }
                    break;
                case SDL_TEXTINPUT:
                    if (!pageText) input.typeText(ev.text.text);
                    break;
                case SDL_WINDOWEVENT:
                    // A press held when the window loses the keyboard and mouse ends there.
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        fingerDown = false;
                        input.cancel();
                    }
                    if (ev.window.event == SDL_WINDOWEVENT_MOVED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) noteWindowed();
                    dirty = true;
                    break;
                case SDL_KEYDOWN:
                    // While a text field has the keyboard, keys edit it and the shortcuts rest.
                    if (pageText) break;
                    if (input.typing()) {
                        SDL_Keycode key = ev.key.keysym.sym;
                        if (key == SDLK_BACKSPACE) input.backspace();
                        else if (key == SDLK_v && (ev.key.keysym.mod & KMOD_CTRL)) input.typeText(readClipboard());
                        else if (!ev.key.repeat && (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER))
                            input.endTyping();
                        break;
                    }
                    if (ev.key.repeat) break;
                    if (ev.key.keysym.sym == SDLK_ESCAPE) input.escapeKey();
                    else if (ev.key.keysym.sym == SDLK_m) input.soundKey();
                    else if (const char* name = gameKey(ev.key.keysym.sym)) {
                        input.key(drawn, name);
                        dirty = true;  // the cursor may have moved
                    }
                    else if (ev.key.keysym.sym == SDLK_F11) {
                        bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        if (!full) noteWindowed();
                        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    }
                    break;
                default: break;
                }
            }
            if (!running) break;
            // The system's text entry (and any input method) runs only while a field has the keyboard.
            if (bool typing = input.typing(); typing != (SDL_IsTextInputActive() == SDL_TRUE)) {
                if (typing) SDL_StartTextInput();
                else SDL_StopTextInput();
            }

            Uint64 nowTicks = SDL_GetPerformanceCounter();
            double dt = std::clamp(seconds(nowTicks - last), 0.0, catchingUp ? kMaxSleptTime : kMaxFrameTime);
            last = nowTicks;
            // The controls keep to the 9:16 frame inside the screen's safe area; the
            // picture fills the whole screen around it.
#ifdef __EMSCRIPTEN__
            const Insets insets = pageInsets();
#else
            const Insets insets;
#endif
            const Viewport frame = safeFrame(ow, oh, insets);
            const Viewport screen{0, 0, static_cast<float>(ow), static_cast<float>(oh)};
            engine.setScreenSize(static_cast<int>(frame.w), static_cast<int>(frame.h));
            engine.runFrame(dt);
            input.afterFrame();
            audio.update(engine);
            double wall = seconds(nowTicks - started);
            if (hooks.takeNotices)
                for (auto& text : hooks.takeNotices()) notices.push_back({std::move(text), wall});
            std::erase_if(notices, [wall](const Notice& n) { return wall - n.shownAt > kNoticeSeconds; });

            ++frames;
            [[maybe_unused]] const long long paintedBefore = painted;
            if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) {
                // An unchanged picture is not drawn again: an idle screen costs its
                // engine frame and its layout only.
                const eng::Camera* camera = engine.mainCamera();
                DrawList next = turned ? turnPhoneLayout(screen, hooks.text ? hooks.text("game.screen.turn") : std::string(),
                                                         camera ? camera->background : DrawList{}.background)
                                       : layoutScene(engine, frame, screen);
                if (!turned) input.drawCursor(next);
                const bool noticesShown = !notices.empty() || hadNotices;
                hadNotices = !notices.empty();
                if (view.take(std::move(next), dirty || noticesShown)) {
                    renderer.paint(drawn);
                    renderer.drawNotices(notices, wall);
                    SDL_RenderPresent(sdl);
                    ++painted;
                    dirty = false;
                }
                if (firstFrame) {
                    log.write("Window: first frame after " + std::to_string(static_cast<int>(wall * 1000)) + " ms");
#ifdef __EMSCRIPTEN__
                    markFirstFrame();
#endif
                    firstFrame = false;
                }
            }
#ifdef __EMSCRIPTEN__
            followTextEntry();
            // In the page the browser's animation frames pace the loop, or it sleeps.
            const bool held = fingerDown || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK);
            const eng::HttpClient* http = engine.services().http;
            const bool busy = dirty || !notices.empty() || input.typing() || (http && http->inFlight() > 0);
            slept = pacing.after({painted > paintedBefore, tookInput || held, busy, catchingUp, engine.nextTimedWake()});
            notePass(painted > paintedBefore);
            afterPass(slept);
#else
            // The cap: the rest of this frame's period is slept, vsync or not.
            double spent = seconds(SDL_GetPerformanceCounter() - nowTicks);
            if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000));
#endif
            const bool quit = hooks.quitRequested && hooks.quitRequested();
#ifdef __EMSCRIPTEN__
            // A page is not closed by its script: quitting leaves it, and the game goes on
            // should the player come back to it.
            if (back || quit) answerBack(quit || leave);
#else
            if (quit) running = false;
#endif
        }
        noteWindowed();
        keep.fullscreen = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (!options.stateDir.empty())
            if (auto e = writeWindowPlace(options.stateDir, keep); !e.empty()) log.write("Window: " + e);
        log.write("Window: " + std::to_string(painted) + " of " + std::to_string(frames) + " frames drawn");
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    log.write("Window: closed");
    return 0;
}

}  // namespace fe
