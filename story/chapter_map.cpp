// The chapter map's presses and locks.
#include "chapter_map.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "save/keys.h"
#include "save/progress_record.h"
#include "scene_base/values.h"
#include "story/chapters.h"

namespace game {

// The index goes into the table unchecked, so callers must pass 0 to 7, as the operations in
// inspect do. The flag stays down after an accepted press, so no second press can start another
// load during the wait; start() raises it again when the map next opens.
void QuartiersScript::openChapter(int index) {
    if (!Can_Launch_Quartier) return;
    Can_Launch_Quartier = false;
    const ChapterInfo& chapter = kChapterTable[static_cast<std::size_t>(index)];
    // Pressing chapter 2 stores letter "C" and SceneNumber 2. Both are set before the load,
    // because ResourcesToLoad reads the number when the level selection starts.
    engine().services().secure->setString(keys::JsonResource, chapter.letter);
    shared::currentChapitre = "LevelSelection";
    shared::SceneNumber = index;
    eng::playState(engine().find(std::string(kMapMid) + chapter.mapObject), "BlueSquareRebond");
    startSequence(launchChapter());
}

eng::Task QuartiersScript::launchChapter() {
    // Leaves the pressed chapter's rebound 0.6 s to show before the map goes.
    co_await eng::Wait{0.6};
    if (auto* sign = engine().findByName("CanvasQuitLevel")) engine().destroy(*sign);
    engine().loadSceneAsync("LevelSelection");
}

void QuartiersScript::Daily() {
    // The scene is tested before the flag drops, so a build without it leaves the other buttons
    // working.
    if (!Can_Launch_Quartier || !engine().hasScene("Daily")) return;
    Can_Launch_Quartier = false;
    engine().loadSceneAsync("Daily");
}

void QuartiersScript::MultiPlayer() {
    if (!Can_Launch_Quartier) return;
    if (!engine().hasScene("MultiMain")) {
        // The two-player mode is not in this build yet: say so rather than load nothing.
        engine().services().platform->showNotice("Fonctionnalité à venir");
        return;
    }
    // Lowered only once a load is certain; after the notice above, the map still answers presses.
    Can_Launch_Quartier = false;
    engine().loadSceneAsync("MultiMain");
}

void QuartiersScript::Quit() {
    if (!Can_Launch_Quartier) return;
    Can_Launch_Quartier = false;
    if (auto* sign = engine().findByName("CanvasQuitLevel")) engine().destroy(*sign);
    engine().loadSceneAsync("MainMenu");
}

void QuartiersScript::inspect(eng::Inspector& in) {
    in.field("Can_Launch_Quartier", Can_Launch_Quartier);
    // Each operation captures its own copy of i, so "Pumpkin" keeps opening chapter 2 after the
    // loop has ended.
    for (int i = 0; i < 8; ++i) in.op(kChapterTable[static_cast<std::size_t>(i)].operation, [this, i] { openChapter(i); });
    in.op("MultiPlayer", [this] { MultiPlayer(); });
    in.op("Daily", [this] { Daily(); });
    in.op("Quit", [this] { Quit(); });
}

void UnlockQuartiers::start() {
    AvancementAll = engine().services().plain->getString(keys::AvancementTest);
    Progress progress = readProgress(AvancementAll, &engine().log());
    // Starts at 1 because the first chapter is never locked. Progress 0 means locked: with
    // progress[3] at 0, objects[3] takes darkened[3] and its button stops responding.
    for (std::size_t k = 1; k < 8; ++k) {
        if (progress[k] != 0 || !objects[k]) continue;
        if (auto* img = objects[k]->get<eng::Image>()) img->sprite = darkened[k];
        if (auto* b = objects[k]->get<eng::Button>()) b->interactable = false;
    }
}

void UnlockQuartiers::inspect(eng::Inspector& in) { in.field("AvancementAll", AvancementAll); }

void ResourcesToLoad::start() {
    std::string scene = engine().activeScene();
    if (scene == "LevelSelection") {
        int n = shared::SceneNumber;
        // A number outside the table shows no decor, rather than index past the arrays.
        if (n < 0 || n > 7) return;
        if (auto* p = Panneaux[static_cast<std::size_t>(n)]) p->setActive(true);
        if (auto* q = Quartiers_Sprites[static_cast<std::size_t>(n)]) q->setActive(true);
    } else if (scene == "quartiers") {
        engine().services().secure->setString(keys::JsonResource, "");
        shared::currentChapitre = "quartiers";
    }
}

}  // namespace game
