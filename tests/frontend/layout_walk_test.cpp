// Every registered screen, in French and in English, at rest and with each of its panels
// open: no label spills out of its rectangle, and no control lies over another.
#include "frontend/fonts.h"
#include "frontend/reach.h"
#include "frontend/scene_layout.h"
#include "frontend/sprite_art.h"
#include "frontend/text_fit.h"

#include "app/scenes.h"
#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"
#include "engine/social.h"
#include "platform/file_resources.h"
#include "rules/cell.h"
#include "store/house_ads.h"
#include "tests/support/game_engine.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <memory>
#include <utility>

namespace {

constexpr double kDt = 1.0 / 60;
const fe::Viewport kFrame{0, 0, 540, 960};
// A finger's target: 44 CSS pixels on the smallest phone screen the game is made for,
// 360 x 640 CSS pixels, whose 9:16 frame is the whole screen; in pixels of kFrame.
constexpr float kMinTarget = 44.f * 540 / 360;

// What a screen needs before it is entered, by scene name; screens not listed are
// entered as they are.
struct Visit {
    std::string scene;
    std::string what;
    std::function<void(eng::Engine&, eng::MemoryStore& plain, eng::MemoryStore& secure)> prepare;
    // What a player holds once the screen is up, checked as well (a preview shown while held).
    std::function<void(eng::Engine&)> hold = nullptr;
    // A puzzle screen whose palette takes a pick: checked again with a colour picked, its
    // selected colour shown above the palette.
    bool picks = false;
};

void setValue(const char* name, eng::Value v) {
    if (auto* value = eng::SharedValues::find(name)) value->set(v);
}

std::vector<Visit> visits(const std::vector<std::string>& scenes) {
    std::vector<Visit> out;
    for (const std::string& s : scenes) {
        if (s == "LevelSelection") {
            // Every chapter, so every level number from 1 to 320 is shown.
            for (int chapter = 0; chapter < 8; ++chapter)
                out.push_back({s, "chapter " + std::to_string(chapter + 1), [chapter](eng::Engine&, eng::MemoryStore& plain, eng::MemoryStore&) {
                                   setValue("ResourcesToLoad.SceneNumber", eng::Value{static_cast<long long>(chapter)});
                                   plain.setString("AvancementTest", R"({"Data":[41,41,41,41,41,41,41,30]})");
                               }});
        } else if (s == "Game") {
            for (int chapter : {0, 7})
                out.push_back({s, "chapter " + std::to_string(chapter + 1), [chapter](eng::Engine&, eng::MemoryStore& plain, eng::MemoryStore& secure) {
                                   const char* letters = "ABCDEFGH";
                                   secure.setString("JsonResource", std::string(1, letters[chapter]));
                                   plain.setString("CurrentLevel", "40");
                                   setValue("ResourcesToLoad.SceneNumber", eng::Value{static_cast<long long>(chapter)});
                                   setValue("LevelPresentation.Current", eng::Value{std::to_string(40 + 40 * chapter)});
                               },
                               nullptr, true});
        } else if (s == "EditorGame") {
            // The try-it scene plays the editor's stored level (without one it opens its failure panel).
            out.push_back({s, "", [](eng::Engine&, eng::MemoryStore& plain, eng::MemoryStore&) {
                               std::string record;
                               for (int k = 0; k < 36; ++k) record += k % 7 == 0 ? "2," : "1,";
                               plain.setString("EditorScript", record + "3");
                           }});
        } else if (s == "LevelEditor") {
            // A complete grid, so the solver's advice shows under the screen's panels.
            out.push_back({s, "", [](eng::Engine&, eng::MemoryStore& plain, eng::MemoryStore&) {
                               std::string record;
                               for (int k = 0; k < 36; ++k) record += k % 5 == 0 ? "2," : "1,";
                               plain.setString("EditorScript", record + "3");
                           }});
        } else if (s == "Daily") {
            // Today (the memory platform's 2027-01-03) solved, after a run of days: the
            // longest state, streak and win texts.
            out.push_back({s, "solved", [](eng::Engine&, eng::MemoryStore& plain, eng::MemoryStore&) {
                               plain.setString("DailyResults",
                                               R"({"best":123,"run":{"end":"2027-01-03","length":123},"days":{"2027-01-02":{"solved":true,"moves":6,"colours":"123451"},)"
                                               R"("2027-01-03":{"solved":true,"moves":6,"colours":"123451"}}})");
                           }});
            // Today not yet played: its palette takes a pick.
            out.push_back({s, "to play", [](eng::Engine&, eng::MemoryStore&, eng::MemoryStore&) {}, nullptr, true});
        } else if (s == "MainMenu") {
            // As a new player sees it, and logged in, with the social panel's own buttons.
            out.push_back({s, "", [](eng::Engine&, eng::MemoryStore& plain, eng::MemoryStore&) {
                               plain.setString("AvancementTest", R"({"Data":[41,41,41,41,41,41,41,30]})");
                           }});
            out.push_back({s, "logged in", [](eng::Engine& e, eng::MemoryStore& plain, eng::MemoryStore&) {
                               static eng::MemorySocial social;
                               social.logged = true;
                               eng::Services services;
                               services.social = &social;
                               e.setServices(services);
                               plain.setString("AvancementTest", R"({"Data":[41,41,41,41,41,41,41,30]})");
                           }});
        } else if (s == "Local_Game") {
            // Named players, and the target colour's preview held up.
            out.push_back({s, "", [](eng::Engine&, eng::MemoryStore& plain, eng::MemoryStore&) {
                               plain.setString("Player1", "Alexandrine");
                               plain.setString("Player2", "Bob");
                           },
                           [](eng::Engine& e) { eng::invokeOperation(e.find("Palette"), "PalettesMultiLocal", "PointerDown"); },
                           true});
        } else if (s == "Interstitielle") {
            for (long long level : {1, 2})
                out.push_back({s, level == 1 ? "intro" : "ending", [level](eng::Engine&, eng::MemoryStore&, eng::MemoryStore&) {
                                   setValue("Begin_Game.Level", eng::Value{level});
                               }});
        } else {
            out.push_back({s, "", [](eng::Engine&, eng::MemoryStore& plain, eng::MemoryStore&) {
                               plain.setString("AvancementTest", R"({"Data":[41,41,41,41,41,41,41,30]})");
                           }});
        }
    }
    return out;
}

bool inside(const eng::GameObject* o, const eng::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

struct LayoutWalk : ::testing::TestWithParam<const char*> {
    std::unique_ptr<fe::Fonts> fonts;
    void SetUp() override {
        std::string error;
        fonts = fe::Fonts::open(&error);
        ASSERT_TRUE(fonts) << error;
    }

    fe::Backdrop backdrop;

    // A label reads where it is drawn: inside its button's face with a margin, and at a
    // contrast of 4.5:1 or more with what lies under it. A field's greyed placeholder says
    // the field is empty and is no text to read; a label under a veil or a panel's dim is
    // not meant to be read while they cover it.
    void legible(const fe::DrawList& drawn, std::size_t i, const fe::FittedText& fit, const std::string& where) {
        const fe::DrawItem& t = drawn.items[i];
        if (const auto* field = t.object->get<eng::TextInput>(); field && field->text.empty()) return;
        // Scrolled out of its view: not on screen.
        if (t.clipped && (t.cx < t.clipX0 || t.cx > t.clipX1 || t.cy < t.clipY0 || t.cy > t.clipY1)) return;
        for (std::size_t j = i + 1; j < drawn.items.size(); ++j) {
            const fe::DrawItem& c = drawn.items[j];
            const bool cover = c.kind == fe::DrawItem::Kind::Sprite && c.color.a > 0.05f &&
                               (c.name == "Blocker" || c.object->get<eng::ScreenCover>());
            if (cover && std::abs(c.cx - t.cx) < c.w / 2 && std::abs(c.cy - t.cy) < c.h / 2) return;
        }
        const float ratio = backdrop.contrast(drawn, i, fit.w, fit.h);
        EXPECT_GE(ratio, fe::kTextContrast) << where << ": \"" << t.name << "\" on " << t.object->path()
                                            << " has a contrast of " << ratio << ":1 with what lies under it";
        const eng::GameObject* parent = t.object->parent();
        if (!parent || !parent->get<eng::Button>() || t.object->get<eng::TextInput>()) return;
        for (const auto& b : drawn.items) {
            if (b.object != parent || b.kind != fe::DrawItem::Kind::Sprite) continue;
            // A label beside its picture (a chapter's number by its house) is not on it.
            if (std::abs(t.cx - b.cx) > b.w / 2 || std::abs(t.cy - b.cy) > b.h / 2) break;
            const std::vector<fe::P> ink = fe::inkOf(*fonts, t.font, fit);
            // The picture an answer button paints beside its word keeps half an em from it.
            if (auto icon = fe::spriteIcon(b.name, b.w, b.h)) {
                const float gap = 0.5f * static_cast<float>(fit.px);
                int near = 0;
                for (const fe::P& p : ink) {
                    const float x = t.cx + p.x - b.cx, y = t.cy + p.y - b.cy;
                    near += x > icon->x0 - gap && x < icon->x1 + gap && y > icon->y0 - gap && y < icon->y1 + gap;
                }
                EXPECT_EQ(near, 0) << where << ": \"" << t.name << "\" on " << t.object->path()
                                   << " comes within half an em of its button's icon";
            }
            const float margin = std::floor(fe::kCaptionMargin * static_cast<float>(fit.px));
            const float room = backdrop.clearance(b, ink, t.cx, t.cy, margin);
            EXPECT_GE(room, margin) << where << ": \"" << t.name << "\" on " << t.object->path() << " keeps " << room
                                    << " px inside its button, less than " << margin << " px";
            break;
        }
    }

    // Checks what is drawn now; `within`, when set, limits the check to that subtree, and
    // `except` leaves one of its subtrees out (a blocker that lies under everything).
    void check(const eng::Engine& e, const std::string& where, const eng::GameObject* within = nullptr,
               const eng::GameObject* except = nullptr) {
        fe::DrawList drawn = fe::layoutScene(e, kFrame);
        for (std::size_t i = 0; i < drawn.items.size(); ++i) {
            const fe::DrawItem& d = drawn.items[i];
            if (d.kind != fe::DrawItem::Kind::Text || (within && !inside(d.object, within))) continue;
            fe::FittedText fit = fe::fitText(*fonts, d);
            EXPECT_TRUE(fit.fits && !fit.ellipsized)
                << where << ": \"" << d.name << "\" on " << d.object->path() << " needs " << fit.w << "x" << fit.h
                << " px at " << fit.px << " px but has " << d.w << "x" << d.h << (fit.ellipsized ? " (cut)" : "");
            legible(drawn, i, fit, where);
        }
        // No picture covers a label: a badge on its button (the star of a level won), or a
        // picture beside it drawn over it.
        for (std::size_t i = 0; i < drawn.items.size(); ++i) {
            const auto& t = drawn.items[i];
            if (t.kind != fe::DrawItem::Kind::Text || (within && !inside(t.object, within))) continue;
            const eng::GameObject* parent = t.object->parent();
            if (!parent) continue;
            const fe::FittedText fit = fe::fitText(*fonts, t);
            const float tx0 = t.cx - fit.w / 2, tx1 = t.cx + fit.w / 2, ty0 = t.cy - fit.h / 2, ty1 = t.cy + fit.h / 2;
            bool parentsOwn = true;  // the parent's first picture is what the label sits on
            for (std::size_t j = 0; j < drawn.items.size(); ++j) {
                const auto& p = drawn.items[j];
                if (p.kind != fe::DrawItem::Kind::Sprite) continue;
                bool badge = false;
                if (p.object == parent) {
                    if (std::exchange(parentsOwn, false)) continue;
                    badge = true;
                }
                const bool over = j > i && p.object != t.object && p.object->parent() == parent;
                if (!badge && !over) continue;
                float ox = std::min(tx1, p.cx + p.w / 2) - std::max(tx0, p.cx - p.w / 2);
                float oy = std::min(ty1, p.cy + p.h / 2) - std::max(ty0, p.cy - p.h / 2);
                EXPECT_FALSE(ox > 1 && oy > 1) << where << ": \"" << t.name << "\" on " << t.object->path() << " meets "
                                               << p.name << (badge ? " on its button" : " drawn over it");
            }
        }
        std::vector<const fe::Control*> live;
        for (const auto& c : drawn.controls)
            if (c.interactable && (!within || inside(c.object, within)) && !(except && inside(c.object, except)))
                live.push_back(&c);
        if (within) {
            // An open panel's dim lies over everything outside the panel's own overlay.
            const eng::GameObject* overlay = within;
            while (overlay->parent()) overlay = overlay->parent();
            const auto dim = std::find_if(drawn.items.begin(), drawn.items.end(), [&](const fe::DrawItem& d) {
                return d.name == "Blocker" && d.object->parent() == overlay;
            });
            if (dim != drawn.items.end()) {
                for (auto d = dim + 1; d != drawn.items.end(); ++d) {
                    EXPECT_TRUE(inside(d->object, overlay))
                        << where << ": " << d->object->path() << " is drawn over the dim of " << within->path();
                }
            }
            // A panel's controls stay inside its painted rim (paintPanel: the face is inset 3 %
            // of the shorter side, the rim 2.4 % more): none crosses the panel's edge.
            const fe::DrawItem* face = nullptr;
            for (const auto& d : drawn.items)
                if (d.object == within && d.kind == fe::DrawItem::Kind::Sprite) face = &d;
            // The store's pages are left out: their page arrows sit astride the sides.
            if (face && face->name == "Panel") {
                const float rim = 0.054f * std::min(face->w, face->h);
                const float x0 = face->cx - face->w / 2 + rim, x1 = face->cx + face->w / 2 - rim;
                const float y0 = face->cy - face->h / 2 + rim, y1 = face->cy + face->h / 2 - rim;
                for (const fe::Control* c : live) {
                    // A round close badge may sit astride a corner.
                    const float w = c->x1 - c->x0, h = c->y1 - c->y0, cx = (c->x0 + c->x1) / 2, cy = (c->y0 + c->y1) / 2;
                    const bool badge = std::abs(w - h) < 2 && std::min(std::abs(cx - x0), std::abs(cx - x1)) < w &&
                                       std::min(std::abs(cy - y0), std::abs(cy - y1)) < h;
                    if (badge) continue;
                    EXPECT_TRUE(c->x0 >= x0 - 1 && c->x1 <= x1 + 1 && c->y0 >= y0 - 1 && c->y1 <= y1 + 1)
                        << where << ": " << c->object->path() << " crosses the edge of " << within->path();
                }
            }
        }
        // Every control and every grid cell is a finger's target: its picture at rest (or,
        // without one, its rectangle) is at least kMinTarget on each side.
        auto restSize = [&](const eng::GameObject* o) -> std::optional<std::pair<float, float>> {
            for (const auto& d : drawn.items)
                if (d.object == o && d.kind == fe::DrawItem::Kind::Sprite) return std::pair{d.restW, d.restH};
            return std::nullopt;
        };
        for (const auto& control : drawn.controls) {
            const fe::Control* c = &control;
            if ((within && !inside(c->object, within)) || (except && inside(c->object, except))) continue;
            const auto size = restSize(c->object).value_or(std::pair{c->x1 - c->x0, c->y1 - c->y0});
            EXPECT_TRUE(size.first >= kMinTarget - 0.5f && size.second >= kMinTarget - 0.5f)
                << where << ": " << c->object->path() << " is a " << size.first << "x" << size.second
                << " px target, under " << kMinTarget;
        }
        for (const auto& d : drawn.items) {
            if (d.ui || d.kind != fe::DrawItem::Kind::Sprite || !d.object->get<eng::Collider2D>() ||
                !rules::parseCellName(d.object->name()) || (within && !inside(d.object, within)))
                continue;
            EXPECT_TRUE(d.restW >= kMinTarget - 0.5f && d.restH >= kMinTarget - 0.5f)
                << where << ": cell " << d.object->path() << " is drawn " << d.restW << "x" << d.restH << " px, under " << kMinTarget;
        }
        for (std::size_t i = 0; i < live.size(); ++i) {
            fe::Reach r = fe::reach(drawn, *live[i]->object);
            EXPECT_TRUE(r.reachable) << where << ": " << live[i]->object->path() << " is " << r.why;
            for (std::size_t j = i + 1; j < live.size(); ++j) {
                const fe::Control &a = *live[i], &b = *live[j];
                if (inside(a.object, b.object) || inside(b.object, a.object)) continue;
                float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                EXPECT_FALSE(ox > 1 && oy > 1) << where << ": " << a.object->path() << " and " << b.object->path() << " overlap";
            }
        }
    }

    // On a puzzle screen at rest nothing of its UI is drawn over a cell of the grid: the
    // selected colour, the palette, the counters and labels all keep clear of every cell's
    // drawn square. Only what is meant to cover the level may: the overlay's panels and
    // their dim, a screen cover, and the hint's pointing hand, which travels over the grid.
    void clearOfGrid(const eng::Engine& e, const std::string& where) {
        const fe::DrawList drawn = fe::layoutScene(e, kFrame);
        std::vector<const fe::DrawItem*> cells;
        for (const auto& d : drawn.items)
            if (!d.ui && d.kind == fe::DrawItem::Kind::Sprite && d.object->get<eng::Collider2D>() &&
                rules::parseCellName(d.object->name()))
                cells.push_back(&d);
        EXPECT_FALSE(cells.empty()) << where << ": no grid cell is drawn";
        auto covering = [](const eng::GameObject* o) {
            for (; o; o = o->parent()) {
                if (o->get<eng::ScreenCover>()) return true;
                if (const auto* im = o->get<eng::Image>(); im && (im->sprite == "Panel" || im->sprite == "Blocker"))
                    return true;
                if (!o->parent() && (o->name() == "CanvasQuit" || o->name() == "Canvas_Astuce")) return true;
            }
            return false;
        };
        for (const auto& d : drawn.items) {
            if (!d.ui || d.color.a <= 0.05f || d.w < 1 || d.h < 1 || covering(d.object)) continue;
            for (const fe::DrawItem* c : cells) {
                const float ox = std::min(d.cx + d.w / 2, c->cx + c->w / 2) - std::max(d.cx - d.w / 2, c->cx - c->w / 2);
                const float oy = std::min(d.cy + d.h / 2, c->cy + c->h / 2) - std::max(d.cy - d.h / 2, c->cy - c->h / 2);
                if (ox > 1 && oy > 1) {
                    ADD_FAILURE() << where << ": " << (d.kind == fe::DrawItem::Kind::Text ? "the text \"" + d.name + "\" on " : "")
                                  << d.object->path() << " (" << d.cx - d.w / 2 << ".." << d.cx + d.w / 2 << " x "
                                  << d.cy - d.h / 2 << ".." << d.cy + d.h / 2 << " px) is drawn over the cell "
                                  << c->object->path() << " (" << c->cx - c->w / 2 << ".." << c->cx + c->w / 2 << " x "
                                  << c->cy - c->h / 2 << ".." << c->cy + c->h / 2 << " px)";
                    break;
                }
            }
        }
    }
};

// A bold text item of a layout, its box `width` x `height`, at `px` before fitting.
fe::DrawItem boldText(const std::string& text, float width, float height, float px) {
    fe::DrawItem d;
    d.kind = fe::DrawItem::Kind::Text;
    d.name = text;
    d.font = "Bold";
    d.w = d.restW = d.wrapPx = width;
    d.h = d.restH = height;
    d.fontPx = px;
    return d;
}

}  // namespace

TEST_P(LayoutWalk, EveryScreenAndPanelFits) {
    const std::string language = GetParam();
    std::vector<std::string> scenes;
    {
        eng::Engine probe;
        app::registerGameScenes(probe);
        scenes = probe.buildScenes();
    }
    ASSERT_FALSE(scenes.empty());
    for (const Visit& v : visits(scenes)) {
        const std::string where = language + " " + v.scene + (v.what.empty() ? "" : " (" + v.what + ")");
        test::GameEngine game(language);
        eng::Engine& e = *game.engine;
        v.prepare(e, game.plain, game.secure);
        ASSERT_TRUE(e.loadSceneNow(v.scene)) << where;
        for (int f = 0; f < 150; ++f) e.runFrame(kDt);
        check(e, where);
        const bool puzzle = v.scene == "Game" || v.scene == "Local_Game" || v.scene == "Daily";
        if (puzzle) clearOfGrid(e, where);
        if (v.picks) {
            // The first colour the palette takes, pressed as a player would.
            eng::GameObject* palette = e.find("Palette");
            eng::GameObject* current = e.find("CurrentPalette");
            ASSERT_TRUE(palette && current && current->get<eng::Image>()) << where;
            for (eng::GameObject* b : palette->children()) {
                auto* button = b->get<eng::Button>();
                if (!button || !button->interactable) continue;
                button->click();
                e.runFrame(kDt);
                if (!current->get<eng::Image>()->sprite.empty()) break;
            }
            EXPECT_FALSE(current->get<eng::Image>()->sprite.empty()) << where << ": no colour of the palette could be picked";
            for (int f = 0; f < 30; ++f) e.runFrame(kDt);
            check(e, where + " with a colour picked");
            clearOfGrid(e, where + " with a colour picked");
        }
        if (v.hold) {
            v.hold(e);
            e.runFrame(kDt);
            check(e, where + " held");
            if (puzzle) clearOfGrid(e, where + " held");
        }

        // Each panel in turn: the game's panels are "Panel" images that slide in, and the
        // store's "StorePanel" images that show at once.
        std::vector<eng::GameObject::Id> panels;
        e.forEachObject([&](eng::GameObject& o) {
            if (auto* im = o.get<eng::Image>(); im && (im->sprite == "Panel" || im->sprite == "StorePanel")) panels.push_back(o.id());
        });
        for (auto id : panels) {
            eng::GameObject* panel = e.findById(id);
            if (!panel) continue;
            for (eng::GameObject* o = panel; o; o = o->parent()) o->setActive(true);
            if (auto* anim = panel->get<eng::Animator>()) anim->play("QuitScreen");
            for (int f = 0; f < 40; ++f) e.runFrame(kDt);
            if ((panel = e.findById(id))) check(e, where + " with " + panel->path() + " open", panel);
            if ((panel = e.findById(id))) {
                if (auto* anim = panel->get<eng::Animator>()) anim->play("UnQuitScreen");
                else panel->setActive(false);
            }
            for (int f = 0; f < 30; ++f) e.runFrame(kDt);
        }
    }
}

// The house adverts' overlay, over the chapter map: each advert, rewarded and paced,
// while it counts down and once it can be closed.
TEST_P(LayoutWalk, EveryHouseAdvertFits) {
    const std::string language = GetParam();
    eng::MemoryServiceSet memory;
    plat::FileResources shipped;
    memory.platform.language = language;
    eng::MemorySettings settings;
    settings.values = {{"ads_game_id", "1234567"}};
    eng::Services s = memory.newRun(&shipped);
    s.settings = &settings;
    eng::Engine e(s);
    app::registerGameScenes(e);
    game::HouseAds house(e);
    game::UseAdsService use(&house);
    house.initialise("1234567", false);
    // The map's local shop with the adverts' two controls.
    ASSERT_TRUE(e.loadSceneNow("quartiers"));
    e.runFrame(kDt);
    eng::GameObject* shop = e.find("CanvasStore/Store/UseMonnaie");
    ASSERT_TRUE(shop);
    for (eng::GameObject* o = shop; o; o = o->parent()) o->setActive(true);
    for (int f = 0; f < 40; ++f) e.runFrame(kDt);
    check(e, language + " map shop with the adverts", shop);
    for (const char* placement : {"rewardedVideo", ""}) {
        for (int advert = 0; advert < 3; ++advert) {
            ASSERT_TRUE(e.loadSceneNow("quartiers"));
            for (int f = 0; f < 90; ++f) e.runFrame(kDt);
            ASSERT_TRUE(house.ready(placement));
            house.show(placement, {});
            eng::GameObject* overlay = e.find("HouseAd");
            ASSERT_TRUE(overlay);
            const std::string where = language + " house advert " + std::to_string(advert) + " (" +
                                      (*placement ? placement : "paced") + ")";
            e.runFrame(kDt);
            const eng::GameObject* blocker = e.find("HouseAd/Blocker");
            check(e, where, overlay, blocker);
            for (int f = 0; f < 5 * 60; ++f) e.runFrame(kDt);
            check(e, where + " once it can be closed", overlay, blocker);
            if (auto* close = e.find("HouseAd/Close")) close->get<eng::Button>()->click();
            e.runFrame(kDt);
        }
    }
}

// The store's confirmation with each offer, on balances that cover it and on balances
// that do not: its texts and the line of what the exchange would leave fit.
TEST_P(LayoutWalk, TheStoresConfirmationFitsEveryOffer) {
    const std::string language = GetParam();
    for (int diamonds : {0, 999999}) {
        test::GameEngine g(language);
        eng::MemorySocial social;
        social.logged = true;
        eng::Services s;
        s.social = &social;
        g.engine->setServices(s);
        ASSERT_TRUE(g.engine->loadSceneNow("Game"));
        for (int f = 0; f < 70; ++f) g.engine->runFrame(kDt);
        setValue("Store.IndiceStat", eng::Value{99999LL});
        setValue("Store.MonnaieStat", eng::Value{static_cast<long long>(diamonds)});
        eng::GameObject* store = g.engine->find("CanvasStore/Store");
        ASSERT_NE(store, nullptr);
        store->setActive(true);
        for (const char* offer : {"Indices5", "Indices10", "Indices20"}) {
            ASSERT_TRUE(eng::invokeOperation(store, "Store", offer));
            for (int f = 0; f < 5; ++f) g.engine->runFrame(kDt);
            check(*g.engine, language + " " + offer + " on " + std::to_string(diamonds) + " diamonds",
                  g.engine->find("CanvasStore/Store/Valid_Screen"));
            ASSERT_TRUE(eng::invokeOperation(store, "Store", "Quit"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LayoutWalk, ::testing::Values("French", "English"));

TEST(TextFit, ALabelShrinksToStayOnItsLineThenEndsInAnEllipsisAndAWrappingOneBreaksBetweenWords) {
    std::string error;
    auto fonts = fe::Fonts::open(&error);
    ASSERT_TRUE(fonts) << error;
    struct Case {
        const char* text;
        float w, h, px;
        bool bounded;
        // expected
        bool wrapping, shrunk, ellipsized;
        int lines;
    } cases[] = {
        {"12", 84, 84, 55, true, false, false, false, 1},             // fits as it is
        {"320", 84, 84, 55, true, false, true, false, 1},             // a three-digit level number shrinks
        {"Réessayer", 170, 70, 35, true, false, true, false, 1},
        {"Un libellé bien trop long pour son bouton", 170, 70, 35, true, false, true, true, 1},
        {"Voulez-vous vraiment quitter ce niveau ?", 400, 150, 40, true, true, false, false, 3},
        {"Voulez-vous vraiment quitter ce niveau ?", 200, 60, 40, false, false, false, false, 1},  // no width: as it is
    };
    for (const auto& c : cases) {
        fe::DrawItem d;
        d.kind = fe::DrawItem::Kind::Text;
        d.name = c.text;
        d.w = d.restW = c.w, d.h = d.restH = c.h;
        d.fontPx = c.px;
        d.wrapPx = c.bounded ? c.w : 0;
        fe::FittedText fit = fe::fitText(*fonts, d);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fit.wrapping, c.wrapping);
        EXPECT_EQ(fit.shrunk, c.shrunk);
        EXPECT_EQ(fit.ellipsized, c.ellipsized);
        EXPECT_EQ(fit.lines, c.lines);
        if (c.bounded) {
            EXPECT_TRUE(fit.fits);
            EXPECT_LE(fit.w, c.w + 0.5f);
            EXPECT_LE(fit.h, c.h + 0.5f);
            EXPECT_GE(fit.px, static_cast<int>(c.px * fe::kMinFontScale));
        }
        if (c.ellipsized) {
            EXPECT_NE(fit.text.find("\xE2\x80\xA6"), std::string::npos);
        }
    }
}

// The drawn picture of a fitted label has the lines its fit chose: every text of both
// tables, in boxes as narrow as a dialogue's and as wide as a panel's.
TEST(TextFit, EveryShippedTextIsDrawnInTheLinesItsFitChose) {
    std::string error;
    auto fonts = fe::Fonts::open(&error);
    ASSERT_TRUE(fonts) << error;
    plat::FileResources shipped;
    int checked = 0;
    for (const char* table : {"lang.fr", "lang.en"}) {
        auto rows = nlohmann::json::parse(shipped.load(table).value_or("[]"));
        ASSERT_FALSE(rows.empty()) << table;
        for (const auto& row : rows) {
            const std::string text = row.at(1).get<std::string>();
            for (float width : {300.f, 410.f, 480.f}) {
                fe::FittedText fit = fe::fitText(*fonts, boldText(text, width, 400, 26));
                // As the renderer draws a label: only its fit breaks its lines.
                SDL_Surface* s = fe::renderText(*fonts, "Bold", fit.px, fit.text);
                if (!s) continue;
                const int lineSkip = TTF_FontLineSkip(fonts->get("Bold", fit.px));
                EXPECT_EQ(s->h / lineSkip, fit.lines) << table << " at " << width << " px: " << fit.text;
                EXPECT_LE(s->w, width + 0.5f) << table << ": " << fit.text;
                SDL_FreeSurface(s);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// French puts a space before ? ! : ; and the space never breaks there: no fitted line of
// the French table starts with such a mark (nor does a line end with an opening «).
TEST(TextFit, AFrenchQuestionMarkStaysWithItsWord) {
    std::string error;
    auto fonts = fe::Fonts::open(&error);
    ASSERT_TRUE(fonts) << error;
    auto fitted = [&](const std::string& text, float width, float px) {
        return fe::fitText(*fonts, boldText(text, width, 600, px)).text;
    };
    struct Case {
        const char* text;
        float width, px;
        const char* expected;
    } cases[] = {
        {"Quitter l'éditeur ?", 400, 48, "Quitter\nl'éditeur ?"},
        {"Bravo !", 150, 48, "Bravo !"},
        {"Il dit : « Encore ! »", 200, 40, "Il dit :\n« Encore ! »"},
    };
    for (const auto& c : cases) EXPECT_EQ(fitted(c.text, c.width, c.px), c.expected) << c.text;

    plat::FileResources shipped;
    auto rows = nlohmann::json::parse(shipped.load("lang.fr").value_or("[]"));
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
        for (float width : {250.f, 330.f, 410.f, 480.f}) {
            const std::string text = fitted(row.at(1).get<std::string>(), width, 40);
            std::size_t start = 0;
            while (start <= text.size()) {
                std::size_t end = text.find('\n', start);
                std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                for (const char* mark : {"?", "!", ":", ";", "\xC2\xBB"})
                    EXPECT_NE(line.rfind(mark, 0), 0u) << "a line starts with " << mark << " in: " << text;
                EXPECT_FALSE(line.size() >= 2 && line.compare(line.size() - 2, 2, "\xC2\xAB") == 0) << text;
                if (end == std::string::npos) break;
                start = end + 1;
            }
        }
}

TEST(QuitQuestion, BothWordingsFitTheirPanelWholeInBothLanguages) {
    std::string error;
    auto fonts = fe::Fonts::open(&error);
    ASSERT_TRUE(fonts) << error;
    for (const char* language : {"French", "English"}) {
        SCOPED_TRACE(language);
        test::GameEngine g(language);
        g.secure.setString("JsonResource", "A");
        g.plain.setString("CurrentLevel", "5");
        ASSERT_TRUE(g.engine->loadSceneNow("Game"));
        for (int f = 0; f < 90; ++f) g.engine->runFrame(kDt);
        eng::GameObject* question = g.engine->find("CanvasQuit/Image/Text");
        ASSERT_NE(question, nullptr);
        for (eng::GameObject* o = question; o; o = o->parent()) o->setActive(true);
        g.engine->find("CanvasQuit/Image")->get<eng::Animator>()->play("QuitScreen");
        auto fittedPx = [&](bool restart) {
            eng::SharedValues::find("GameGrid.RestartRequested")->set(eng::Value{restart});
            for (int f = 0; f < 40; ++f) g.engine->runFrame(kDt);
            for (const auto& d : fe::layoutScene(*g.engine, kFrame).items)
                if (d.object == question && d.kind == fe::DrawItem::Kind::Text) {
                    fe::FittedText fit = fe::fitText(*fonts, d);
                    EXPECT_TRUE(fit.fits && !fit.ellipsized) << d.name;
                    return fit.px;
                }
            ADD_FAILURE() << "the question is not drawn";
            return 0;
        };
        // The restart wording is set smaller than the quit wording; each must fit whole.
        EXPECT_GT(fittedPx(false), 30);
        EXPECT_GT(fittedPx(true), 20);
    }
}

// WCAG 2's reference pairs: black on white, the grey that just misses 4.5:1, pure red on
// white, and a colour against itself.
TEST(TextFit, TheContrastRatioIsWcags) {
    const struct {
        eng::Color a, b;
        float ratio;
    } cases[] = {
        {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.f},
        {{0x77 / 255.f, 0x77 / 255.f, 0x77 / 255.f, 1}, {1, 1, 1, 1}, 4.48f},
        {{1, 0, 0, 1}, {1, 1, 1, 1}, 4.0f},
        {{0.3f, 0.6f, 0.2f, 1}, {0.3f, 0.6f, 0.2f, 1}, 1.f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(fe::contrastRatio(c.a, c.b), c.ratio, 0.01f);
        EXPECT_NEAR(fe::contrastRatio(c.b, c.a), c.ratio, 0.01f) << "either way round";
    }
}
