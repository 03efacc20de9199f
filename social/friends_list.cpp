// The friends list and its scene.
#include "social/friends_list.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "settings/labels.h"
#include "settings/lang.h"
#include "scene_base/ui.h"
#include "social/graph_json.h"

#include <algorithm>

namespace social {

// Shows the player's friends as a column of buttons and builds the scene that holds them. When the
// component starts, one coroutine asks for the friends, then for all their pictures at once, makes
// a button for each picture answer and then asks for that friend's score. Buttons are told apart
// by object name, which is the friend's id, and by object id, under which the scores are kept for
// a change of language. ReturnScene is read when the player goes back.
eng::SharedValue<std::string> ReturnScene("FBPlayerRecup.ReturnScene", "MainMenu");

namespace {

bool decimal(const std::string& s) {
    // An id becomes part of request paths and the name of a button, so anything but 1 to 20 digits
    // is refused.
    return !s.empty() && s.size() <= 20 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void FBPlayerRecup::Open(eng::Engine& engine) { engine.loadScene("FBPlayers"); }

void FBPlayerRecup::start() { startSequence(Fetch()); }

eng::Task FBPlayerRecup::Fetch() {
    auto& social = *engine().services().social;
    auto answer = social.graphGet("/me/friends");
    // A refused request comes back already done and needs no wait. The raw pointer stays valid
    // because answer lives in the coroutine for as long as it waits.
    if (!answer->done) co_await eng::WaitUntil{[p = answer.get()] { return p->done; }};
    if (!answer->error.empty()) {
        engine().log().write("FBPlayerRecup: the friends request failed: " + answer->error);
        // Logged out, the list is not empty but unknown: the player is told how to see it.
        // The line's key label is told, so that a change of language keeps this text.
        if (Empty && !social.loggedIn()) {
            if (auto* label = Empty->get<game::KeyLabel>()) label->key = "game.friends.loggedout";
            game::setTextFromKey(Empty, "game.friends.loggedout");
        }
        co_return;
    }
    auto o = JsonObject::parse(answer->body);
    auto data = o ? o->objects("data") : std::nullopt;
    if (!data) {
        engine().log().write("FBPlayerRecup: the friends answer has no \"data\" list");
        co_return;
    }
    // Names and ids by member name: a reader that sorts members would swap them by position.
    for (const auto& f : *data) {
        auto name = f.text("name");
        auto id = f.text("id");
        if (!id || !decimal(*id)) {
            engine().log().write("FBPlayerRecup: a friend without a decimal id is skipped");
            continue;
        }
        friends_.push_back({name.value_or(""), *id});
    }
    std::vector<eng::SocialCallPtr> pictures;
    // All requests start together, so the wait is about that of the slowest one. Each answer is
    // expected to be JSON with the picture's address under "data".
    for (const auto& f : friends_) pictures.push_back(social.graphGet("/" + f.id + "/picture?redirect=false"));
    std::vector<bool> handled(pictures.size(), false);
    // Counts the answers not yet handled. With no friends it is 0, the loop below never runs and
    // the Empty line stays visible.
    std::size_t left = pictures.size();
    // Each friend's levels won, asked once their button exists; by button object id.
    std::vector<std::pair<eng::GameObject::Id, eng::SocialCallPtr>> scores;
    while (left > 0 || !scores.empty()) {
        // If the pictures of three friends finish in the order 2, 0, 1, the buttons made are still
        // those of friends 0, 1 and 2, because makeButton counts on its own.
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (handled[i] || !pictures[i]->done) continue;
            handled[i] = true;
            --left;
            std::string url;
            if (pictures[i]->error.empty()) {
                auto p = JsonObject::parse(pictures[i]->body);
                auto inner = p ? p->object("data") : std::nullopt;
                url = inner ? inner->text("url").value_or("") : "";
            } else {
                engine().log().write("FBPlayerRecup: a picture request failed: " + pictures[i]->error);
            }
            // Every answer, failed or not, makes the next button: the buttons follow the
            // friends answer's order whichever picture came first.
            if (auto* made = makeButton(url))
                scores.emplace_back(made->id(), social.graphGet("/" + made->name() + "/scores"));
        }
        for (auto it = scores.begin(); it != scores.end();) {
            if (!it->second->done) {
                ++it;
                continue;
            }
            // The button is looked up again by id, since frames may have passed since it was made;
            // showScore accepts a null button.
            showScore(engine().findById(it->first), *it->second);
            it = scores.erase(it);
        }
        // Waits a frame only while an answer is outstanding, so the coroutine ends in the same
        // pass that handles the last one.
        if (left > 0 || !scores.empty()) co_await eng::NextFrame{};
    }
}

void FBPlayerRecup::showScore(eng::GameObject* button, const eng::SocialCall& answer) {
    auto* label = button ? button->find("Score") : nullptr;
    auto* text = label ? label->get<eng::Text>() : nullptr;
    if (!text) return;
    auto o = answer.error.empty() ? JsonObject::parse(answer.body) : std::nullopt;
    auto data = o ? o->objects("data") : std::nullopt;
    auto won = data && !data->empty() ? data->front().integer("score") : std::nullopt;
    // Both ends count as valid: 0 and 320 are shown, while -1 and 321 leave the label as it was.
    if (!won || *won < 0 || *won > 320) return;  // no score shown rather than a wrong one
    // Remembered here and not in the other showScore, which retranslate calls while it walks
    // through won_; adding there would change the list during the loop.
    won_.emplace_back(button->id(), static_cast<int>(*won));
    showScore(button, static_cast<int>(*won));
}

void FBPlayerRecup::showScore(eng::GameObject* button, int won) {
    auto* label = button ? button->find("Score") : nullptr;
    auto* text = label ? label->get<eng::Text>() : nullptr;
    if (!text) return;
    std::string line = game::Lang::Get(engine(), "game.friends.levels").value_or("%d");
    // Replaced by hand rather than used as a format, so a translation without the mark is shown
    // unchanged. With "%d levels" and 12 the line reads "12 levels"; without a translation it is
    // just "12".
    if (auto at = line.find("%d"); at != std::string::npos) line.replace(at, 2, std::to_string(won));
    text->text = line;
}

void FBPlayerRecup::retranslate() {
    for (auto [id, won] : won_) showScore(engine().findById(id), won);
}

eng::GameObject* FBPlayerRecup::makeButton(const std::string& pictureUrl) {
    // j_ is the index of the next friend to get a button. Past the last friend, or with the
    // template or content not set, nothing is made and the caller asks for no score.
    if (!Button || !Content || j_ >= static_cast<int>(friends_.size())) return nullptr;
    const Friend& f = friends_[static_cast<std::size_t>(j_)];
    // Rows start at the content's origin: friend 0 at 0, friend 1 at 50, friend 2 at 100.
    auto& copy = engine().instantiate(*Button, {0, kSpacing * static_cast<float>(j_), 0});
    copy.setParent(Content);
    copy.setName(f.id);
    // Bound to the copy, not to the template, so that a click logs the name of this friend's
    // button.
    if (auto* b = copy.get<eng::Button>()) b->bind(copy, FbButonLevel::kTypeName, "clic");
    if (auto* t = copy.getInChildren<eng::Text>()) t->text = f.name;
    if (!pictureUrl.empty()) lastPicture_ = pictureUrl;
    ++j_;
    if (Empty) Empty->setActive(false);
    return &copy;
}

void FBPlayerRecup::Back() { engine().loadScene(ReturnScene()); }

void FBPlayerRecup::inspect(eng::Inspector& in) {
    in.field("Button", Button);
    in.field("Content", Content);
    in.readOnly("j", [this] { return eng::Value{static_cast<long long>(j_)}; });
    in.readOnly("lastPicture", [this] { return eng::Value{lastPicture_}; });
    in.op("Back", [this] { Back(); });
}

void FbButonLevel::clic() { engine().log().write(gameObject().name()); }

void FbButonLevel::inspect(eng::Inspector& in) { in.op("clic", [this] { clic(); }); }

void buildFBPlayers(eng::Engine& e) {
    using shared::button;
    using shared::image;
    using shared::label;
    shared::mainCamera(e);
    auto& canvas = e.create("Canvas");
    canvas.add<eng::Canvas>();
    image(e, "Background", canvas, 0, 0, 1080, 1920, "MenuBackground");
    // Between the back button at the top left and the same room at the right.
    label(e, "Title", canvas, 0, 760, 700, 160, "", 80).add<game::KeyLabel>("game.friends.title");
    auto& view = image(e, "Scroll", canvas, 0, -60, 960, 1300, "Panel");
    auto& scroll = view.add<eng::ScrollView>();
    // Buttons sit 50 content units apart; the content is scaled so that they read as
    // rows of a comfortable height.
    auto& content = shared::uiObject(e, "Content", view, 0, -560, 300, 400);
    // With this scale the spacing of 50 becomes 160 canvas units and a button height of 44 becomes
    // about 141, which leaves a gap of about 19 between rows.
    content.localScale = {3.2f, 3.2f, 1};
    scroll.content = &content;
    // A child of the view and not of the content, so it is not scaled. It starts out visible, and
    // makeButton hides it with the first friend.
    auto& empty = label(e, "Empty", view, 0, 0, 860, 200, "", 54);
    empty.add<game::KeyLabel>("game.friends.none");

    auto& list = e.create("FBPlayerRecup");
    auto& recup = list.add<FBPlayerRecup>();
    recup.Content = &content;
    recup.Empty = &empty;
    // Only the pattern for the rows: makeButton gives each copy its name, text and click binding.
    auto& tmpl = e.createTemplate("Button");
    tmpl.size = {270, 44};
    tmpl.add<eng::Image>().sprite = "Button";
    tmpl.add<eng::Button>();
    tmpl.add<FbButonLevel>();
    auto& text = e.create("Text", &tmpl);
    text.localPosition = {-30, 0, 0};
    text.size = {200, 40};
    text.add<eng::Text>().fontSize = 17;
    // The name matters, because showScore finds this label by it. The label stays blank until a
    // valid score arrives.
    auto& score = e.create("Score", &tmpl);
    score.localPosition = {100, 0, 0};
    score.size = {70, 40};
    score.add<eng::Text>().fontSize = 12;
    recup.Button = &tmpl;

    auto& back = button(e, "Back", canvas, -430, 850, 150, 150, "ButtonBack");
    back.get<eng::Button>()->bind(list, FBPlayerRecup::kTypeName, "Back");
    back.setTag("QuitButton");  // Escape
}

}  // namespace social
