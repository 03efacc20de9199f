// The intro and ending scene's sequence.
#include "begin_game.h"

#include "settings/lang.h"
#include "scene_base/values.h"

namespace game {

void Begin_Game::awake() {
    source = gameObject().get<eng::AudioSource>();
    if (!source) source = &gameObject().add<eng::AudioSource>();
}

std::string Begin_Game::line(int n) {
    std::string key = "game.begin." + std::to_string(n);
    return Lang::Get(engine(), key).value_or(key);
}

void Begin_Game::showLine(int n) {
    if (Dialogue)
        if (auto* t = Dialogue->get<eng::Text>()) {
            t->text = line(n);
            shownLine_ = n;
        }
}

void Begin_Game::start() {
    // Opened with no level asked for (started on its own, as a developer does with
    // --scene): the intro, rather than an idle town with no way on.
    if (shared::BeginGameLevel == 0) shared::BeginGameLevel = 1;
    engine().dontDestroyOnLoad(gameObject());
    startSequence(tapDelay());
    startSequence(opening(shared::BeginGameLevel));
}

eng::Task Begin_Game::tapDelay() {
    CanClick = false;
    co_await eng::Wait{1.0};
    startSequence(handTimer());
    CanClick = true;
}

eng::Task Begin_Game::handTimer() {
    co_await eng::Wait{1.5};
    if (CanKill && CanClick && Main) Main->setActive(true);
}

eng::Task Begin_Game::opening(int level) {
    co_await eng::Wait{0.5};
    if (level == 1) {
        Dialogue_En_Cours = 1;
        eng::playState(Maire, "Maire_Arrive");
    } else if (level == 2) {
        Dialogue_En_Cours = 100;
        eng::playState(Renaud, "Renaud_Arrive");
    } else {
        co_return;
    }
    co_await eng::Wait{0.5};
    eng::playState(Panneau, "Panneau_Arrive");
}

void Begin_Game::update() {
    int level = shared::BeginGameLevel;
    if (level != 1 && level != 2) return;
    int first = level == 1 ? 1 : 100;
    int lastSplash = level == 1 ? 6 : 104;

    if (Dialogue_En_Cours == first) {
        showLine(first);
        if (level == 1 && Panneau)
            if (auto* img = Panneau->get<eng::Image>()) img->sprite = Cadre_Rouge;
        Dialogue_En_Cours = first + 1;
    }

    if (engine().pointer().pressBegan && CanClick) {
        if (Dialogue_En_Cours <= lastSplash) startSequence(splash());
        showLine(Dialogue_En_Cours);
        if (Main) Main->setActive(false);
        CanClick = false;
        Dialogue_En_Cours += 1;
        std::string next = line(Dialogue_En_Cours);
        if (next == "END") {
            Dialogue_En_Cours += 1;
            startSequence(changeOfSpeaker(level));
        } else if (next == "END2") {
            Load_Quartiers = engine().loadSceneAsync("quartiers");
            CanLoadQuartiers = true;
        } else {
            startSequence(tapDelay());
        }
    }

    if (CanLoadQuartiers && !departing_ && Load_Quartiers && Load_Quartiers->isDone) {
        departing_ = true;
        startSequence(departure());
    }
}

void Begin_Game::onSceneLoaded(const std::string& name) {
    // The sign survives only the load of the chapter map it asked for, to leave over
    // it. Any other scene (the intro left early) ends it, so that it never lingers over
    // another screen nor doubles when the intro opens again. The load of its own scene
    // reaches it before it survives loads, and is not one to leave.
    if (gameObject().scene() != eng::Engine::kPersistentScene) return;
    if (!(CanLoadQuartiers && name == "quartiers")) engine().destroy(gameObject());
}

eng::Task Begin_Game::changeOfSpeaker(int level) {
    if (level == 1) co_await eng::Wait{2.0};
    eng::playState(Panneau, "Panneau_Depart");
    co_await eng::Wait{0.5};
    if (Panneau)
        if (auto* img = Panneau->get<eng::Image>()) img->sprite = level == 1 ? Cadre_Bleu : Cadre_Rouge;
    showLine(Dialogue_En_Cours);
    eng::playState(level == 1 ? Renaud : Maire, level == 1 ? "Renaud_Arrive" : "Maire_Arrive");
    co_await eng::Wait{0.5};
    eng::playState(Panneau, "Panneau_Arrive");
    Dialogue_En_Cours += 1;
    startSequence(tapDelay());
}

eng::Task Begin_Game::departure() {
    co_await eng::Wait{0.5};
    eng::playState(Panneau, "Panneau_Depart");
    co_await eng::Wait{0.5};
    eng::playState(Renaud, "Renaud_Depart");
    eng::playState(Maire, "Maire_Depart");
    co_await eng::Wait{0.5};
    eng::playState(Background, "Background_Depart");
    co_await eng::Wait{0.5};
    engine().destroy(gameObject());
}

eng::Task Begin_Game::splash() {
    if (shared::Sound) source->playOneShot(Blob_Sounds[static_cast<std::size_t>(engine().random().range(0, 2))], 3);
    int choice = engine().random().range(0, 4);
    eng::GameObject* tmpl = blobs[static_cast<std::size_t>(choice)];
    if (!tmpl) co_return;
    eng::Vec3 at = engine().pointer().world;
    if (auto* cam = engine().mainCamera()) at = cam->nearPlanePoint(engine().pointer().screen);
    auto& copy = engine().instantiate(*tmpl, at);
    static constexpr const char* kStates[] = {"YellowAnim", "BlueAnim", "RedAnim", "GreenAnim"};
    eng::playState(&copy, kStates[choice]);
    // A splash removes itself once its animation is over.
    engine().destroy(copy, 1.0);
}

void Begin_Game::inspect(eng::Inspector& in) {
    in.field("Dialogue_En_Cours", Dialogue_En_Cours);
    in.field("CanClick", CanClick);
    in.field("CanKill", CanKill);
    in.field("CanLoadQuartiers", CanLoadQuartiers);
}

}  // namespace game
