// The start-up screen and the main menu.
#include "main_menu.h"

#include "save/data_get_set.h"
#include "save/progress_record.h"
#include "save/progress_rules.h"
#include "scene_base/values.h"

namespace game {

// Takes the player from start-up to the intro or the chapter map, with short-lived splashes under
// taps on the way. The menu settles the progress record in start(), and a press starts a sequence
// that picks the scene from the record's first number. The splashes share one pool through
// ObjectPooler::current: a tap activates an inactive copy, and switching it off a second later is
// what frees it again.
void Load_Main_Menu::start() { startSequence(waitThenLoad()); }

eng::Task Load_Main_Menu::waitThenLoad() {
    co_await eng::Wait{2.0};
    const auto& scenes = engine().buildScenes();
    // Position 1 exists only when the build lists two scenes or more; with fewer, the start-up
    // screen stays.
    if (scenes.size() > 1) engine().loadSceneAsync(scenes[1]);
}

void MainMenuScript::start() {
    Data_Get_Set data(*engine().services().plain, *engine().services().secure, &engine().log());
    std::string record = data.sauvegarde();
    if (record.empty()) startMainMenu(data);
    else data.sauvegarde(record);
    Avance = data.sauvegarde();
    shared::MainMenuLoaded = true;
}

void MainMenuScript::Return() {
    eng::playState(PlayButton, "PlayButton");
    startSequence(play(Avance));
}

// The record is taken by value, so the coroutine keeps its own copy across the wait and the route
// follows the record as it was at the press.
eng::Task MainMenuScript::play(std::string record) {
    co_await eng::Wait{1.0};
    if (readProgress(record, &engine().log())[0] == 1) {
        shared::BeginGameLevel = 1;
        engine().loadScene("Interstitielle");
    } else {
        engine().loadScene("quartiers");
    }
}

void MainMenuScript::inspect(eng::Inspector& in) {
    in.field("Avance", Avance);
    in.op("Return", [this] { Return(); });
}

void Quit_App::Quit() { engine().services().platform->quit(); }

void Quit_App::inspect(eng::Inspector& in) { in.op("Quit", [this] { Quit(); }); }

void ObjectPooler::start() {
    current = this;
    audio = gameObject().get<eng::AudioSource>();
    if (!audio) audio = &gameObject().add<eng::AudioSource>();
    PooledObjects.clear();
    // Each template that is set gives Amount_Per_Blob copies: five templates at the default 2 make
    // a pool of 10.
    for (eng::GameObject* blob : {BlobBleu, BlobRouge, BlobVert, BlobBlanc, BlobJaune}) {
        if (!blob) continue;
        for (int i = 0; i < Amount_Per_Blob; ++i) {
            auto& copy = engine().instantiate(*blob, {0, 0, 0}, &gameObject());
            copy.setActive(false);
            PooledObjects.push_back(&copy);
        }
    }
}

eng::GameObject* ObjectPooler::GetPooledBlob() {
    // The pool's own source: decoration that plays whatever the sound switch says.
    audio->playOneShot(Blobs_Sounds[static_cast<std::size_t>(engine().random().range(0, 2))], 3);
    int n = static_cast<int>(PooledObjects.size());
    // Draws can repeat, so a free splash may be missed: with 10 copies and one free, ten draws
    // miss it about one time in three. An empty pool skips the loop.
    for (int draw = 0; draw < n; ++draw) {
        eng::GameObject* candidate = PooledObjects[static_cast<std::size_t>(engine().random().range(0, n))];
        if (!candidate->activeSelf()) return candidate;
    }
    return nullptr;
}

void PoolObject::update() {
    if (engine().pointer().pressBegan) Clic();
}

void PoolObject::Clic() {
    if (!ObjectPooler::current) return;
    eng::Vec3 at = engine().pointer().world;
    if (auto* cam = engine().mainCamera()) at = cam->screenToWorld(engine().pointer().screen, 0);
    eng::GameObject* blob = ObjectPooler::current->GetPooledBlob();
    if (!blob) return;
    blob->setPosition(at);
    blob->localScale = {2, 2, 2};
    blob->setActive(true);
    const std::string& tag = blob->tag();
    const char* state = tag == "BBleu"     ? "BlueAnim"
                        : tag == "BRed"    ? "RedAnim"
                        : tag == "BYellow" ? "YellowAnim"
                        : tag == "BWhite"  ? "WhiteAnim"
                        : tag == "BVert"   ? "GreenAnim"
                                           : nullptr;
    if (state) eng::playState(blob, state);
    startSequence(hideLater(blob->id()));
}

// The splash is looked up by id after the wait, so one destroyed meanwhile is skipped instead of
// being reached through a dangling pointer.
eng::Task PoolObject::hideLater(eng::GameObject::Id blob) {
    co_await eng::Wait{1.0};
    if (auto* b = engine().findById(blob)) b->setActive(false);
}

void PoolObject::inspect(eng::Inspector& in) { in.op("Clic", [this] { Clic(); }); }

}  // namespace game
