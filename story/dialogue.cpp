// The dialogue engine of the level selection and the interlude panels' text.
#include "dialogue.h"

#include "save/keys.h"
#include "save/progress_record.h"
#include "settings/lang.h"
#include "scene_base/values.h"
#include "story/inter_tuto_demo.h"
#include "story/level_selection.h"

#include <algorithm>

namespace game {

namespace {

using L = SpeakerLayout;

// Positions are world units (z 0), scales local scales (s, s, 1).
constexpr std::array<LayoutData, 8> kLayouts{{
    {"Base_data", 1, nullptr, 6.5f, {-2.8f, 0.9f}, std::nullopt, 1.4f, false, 0.14f, {1.5f, -0.4f}, 49},
    {"Sparks_data", 1, "Sparks", 7.5f, {-0.9f, 0.5f}, std::nullopt, 1.4f, false, std::nullopt, {-1.8f, -0.4f}, 40},
    {"Rem_data", 2, "Rem", 8.4f, {-0.1f, -1.2f}, 0.3f, -1.f, true, 0.12f, {-1.2f, -3.f}, 59},
    {"Mel_data", 2, "Mel", 9.f, {0.4f, -1.f}, std::nullopt, -2.f, false, 0.14f, {-1.8f, -4.f}, 48},
    {"Mitchel_data", 1, "Mitchel", 7.7f, {-0.3f, 1.f}, std::nullopt, 1.4f, false, std::nullopt, {-1.8f, -0.5f}, 38},
    {"Rawne_data", 1, "Rawne", 8.7f, {-0.4f, 0.1f}, std::nullopt, 1.4f, false, 0.14f, {-1.8f, -0.5f}, 47},
    {"Marco_data", 1, "Marco", 8.8f, {-0.7f, 0.3f}, std::nullopt, 1.4f, false, 0.14f, {-1.8f, -0.5f}, 47},
    {"Minimiss_data", 1, "Minimiss", 6.2f, {-0.9f, 1.f}, std::nullopt, 1.4f, false, std::nullopt, {-1.8f, -0.5f}, 41},
}};

struct Entry {
    int line = 0;  // 0: no dialogue
    L layout = L::Base_data;
    int fontSize = 0;
};

// Per chapter: the opening, then the dialogues at progress 3, 11, 21 and 41.
constexpr Entry kStarts[8][5] = {
    {{21, L::Base_data}, {16, L::Base_data}, {5, L::Base_data}, {8, L::Base_data}, {11, L::Base_data}},
    {{1, L::Sparks_data}, {}, {4, L::Base_data}, {7, L::Base_data}, {10, L::Sparks_data}},
    {{1, L::Rem_data}, {}, {4, L::Base_data}, {7, L::Base_data}, {10, L::Rem_data, 60}},
    {{1, L::Mel_data}, {}, {5, L::Base_data}, {9, L::Base_data}, {12, L::Mel_data}},
    {{1, L::Mitchel_data}, {}, {4, L::Base_data}, {7, L::Base_data}, {10, L::Mitchel_data}},
    {{1, L::Rawne_data}, {}, {6, L::Sparks_data}, {10, L::Base_data}, {13, L::Rawne_data}},
    {{1, L::Marco_data}, {}, {5, L::Marco_data}, {8, L::Base_data}, {11, L::Marco_data}},
    {{1, L::Minimiss_data}, {}, {4, L::Minimiss_data}, {7, L::Minimiss_data}, {10, L::Base_data}},
};

// The interlude of each chapter (none for 0, 6 and 7) and its description key, in the
// order Explode_Trans tests the names.
struct Interlude {
    const char* name;
    const char* key;
};
// The first five rows of panels in Dialogue::update follow this same order, but the match here is
// by name, not by index.
constexpr std::array<Interlude, 5> kInterludes{{
    {"InterTutoExplosif", "game.intertuto.explosif"},
    {"InterTutoHalloween", "game.intertuto.citrouille"},
    {"InterTutoCrunch", "game.intertuto.crunch"},
    {"InterTutoIce", "game.intertuto.ice"},
    {"InterTutoTwister", "game.intertuto.twister"},
}};

// The banner's text keeps inside this part of the banner's width and height.
constexpr float kTextWidthShare = 0.88f;
constexpr float kTextHeightShare = 0.8f;

}  // namespace

// The enum value is the row number, so the rows of kLayouts must stay in the order of
// SpeakerLayout.
const LayoutData& layoutData(SpeakerLayout layout) { return kLayouts[static_cast<std::size_t>(layout)]; }

std::optional<DialogueStart> chapterDialogue(int sceneNumber, int q) {
    if (sceneNumber < 0 || sceneNumber >= 8) return std::nullopt;
    auto column = std::find(kDialogueProgress.begin(), kDialogueProgress.end(), q);
    if (column == kDialogueProgress.end()) return std::nullopt;
    const Entry& e = kStarts[sceneNumber][column - kDialogueProgress.begin()];
    if (e.line == 0) return std::nullopt;
    return DialogueStart{q, e.line, e.layout, e.fontSize};
}

DialogueChoice chooseDialogue(int sceneNumber, int q, bool canUnlock, int levelsWon) {
    DialogueChoice c;
    bool plays = q == 1 || (canUnlock && (q == 11 || q == 21 || q == 41 || (q == 3 && sceneNumber == 0)));
    if (!plays) return c;
    if (q == 41 && sceneNumber == 7 && levelsWon >= Dialogue::kLastLevelCount) {
        c.kind = DialogueChoice::Kind::Ending;
        return c;
    }
    if (auto d = chapterDialogue(sceneNumber, q)) {
        c.kind = DialogueChoice::Kind::Dialogue;
        c.start = *d;
    }
    return c;
}

// Chapters 2 and 3 put their own character in the second slot, but their dialogues at 11 and 21
// use Base_data and the first slot. So chapter 2 gives slot 2 at progress 1 and 41, and slot 1 at
// 21.
int speakerSlot(int sceneNumber, int q) {
    return (sceneNumber == 2 || sceneNumber == 3) && q != 11 && q != 21 && q != 31 ? 2 : 1;
}

// The result is in the order of kDialogueProgress, which the book then replays. At progress 12 the
// first chapter yields its dialogues at 1, 3 and 11, and the second only 1 and 11, since its entry
// for 3 is empty. At progress 0 or 1 the list is empty.
std::vector<DialogueStart> passedDialogues(int sceneNumber, int q) {
    std::vector<DialogueStart> out;
    for (int at : kDialogueProgress) {
        // The opening is behind the player once the first level is won; a milestone once
        // its win is.
        bool passed = at == 1 ? q > 1 : q >= at;
        if (!passed) continue;
        if (auto d = chapterDialogue(sceneNumber, at)) out.push_back(*d);
    }
    return out;
}

std::string dialogueKey(int chapter, int line) {
    return "game.dialogue." + std::to_string(chapter) + "." + std::to_string(line);
}

// ---- the component ----

void Dialogue::awake() {
    // An audio source already on the object is reused; otherwise one is added for splash() to play
    // through.
    source = gameObject().get<eng::AudioSource>();
    if (!source) source = &gameObject().add<eng::AudioSource>();
}

// The record is re-read at each test; a damaged one is the level selection's to report
// (once, when it starts), not every frame's.
int Dialogue::progress() const {
    // A chapter number outside the record reads as progress 0, for which no dialogue plays and
    // none counts as passed.
    int chapter = shared::SceneNumber;
    if (chapter < 0 || chapter >= kChapters) return 0;
    return readProgress(engine().services().plain->getString(keys::AvancementTest), nullptr)[static_cast<std::size_t>(chapter)];
}

int Dialogue::levelsWon() const {
    return game::levelsWon(readProgress(engine().services().plain->getString(keys::AvancementTest), nullptr));
}

// Turns a layout's portrait name into the sprite field set in the scene. Null, for no name or an
// unknown one, tells applyLayout to fall back on the scene's own portrait.
const std::string* Dialogue::portraitField(const char* field) const {
    if (!field) return nullptr;
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"Sparks", &Sparks}, {"Rem", &Rem},   {"Rawne", &Rawne},      {"Mitchel", &Mitchel},
        {"Marco", &Marco},   {"Mel", &Mel},   {"Minimiss", &Minimiss},
    };
    for (const auto& [name, value] : fields)
        if (name == field) return value;
    return nullptr;
}

eng::GameObject* Dialogue::slotObject(int slot) const { return slot == 2 ? Personnage2 : Personnage; }

void Dialogue::start() {
    Chapitre_En_Cours = shared::SceneNumber + 1;
    Dialogue_En_Cours = 1;
    CanClick = false;
    CanKill = true;
    Tuto_Play = 0;
    // The scene's own values, which a dash of the layout table leaves (or puts back after
    // another layout of the book's replay).
    if (Personnage)
        if (auto* im = Personnage->get<eng::Image>()) ownPortrait_ = im->sprite;
    if (Bandeau) {
        ownBannerX_ = Bandeau->position().x;
        if (auto* im = Bandeau->get<eng::Image>()) ownBanner_ = im->sprite;
    }
    if (Text_Bandeau) ownTextScale_ = Text_Bandeau->localScale.x;

    const int q = progress();
    // The counter's total is the choice's input, whichever component starts first.
    const int won = levelsWon();
    Pieces::Total_Piece_To_Scene = won;
    // The book is offered only when there is a dialogue to replay.
    if (Book) Book->setActive(!passedDialogues(shared::SceneNumber, q).empty());

    DialogueChoice choice = chooseDialogue(shared::SceneNumber, q, shared::CanUnlockAnim, won);
    if (choice.kind == DialogueChoice::Kind::Ending) startEnding();
    else if (choice.kind == DialogueChoice::Kind::Dialogue) open(choice.start);
}

void Dialogue::startEnding() {
    shared::CanUnlockAnim = false;
    // Set before the load because Begin_Game reads it on starting to choose its sequence, where 2
    // is the ending and 0 would become the intro.
    shared::BeginGameLevel = 2;
    Load_Ending = engine().loadSceneAsync("Interstitielle");
}

// Serves both as the text lookup and as the test for the end of a dialogue. A missing text, a text
// equal to its own key and the "END" marker all give nothing; only the first two are logged, as
// the marker is the normal end.
std::optional<std::string> Dialogue::line(int n) {
    const std::string key = dialogueKey(Chapitre_En_Cours, n);
    std::optional<std::string> text = Lang::Get(engine(), key);
    if (!text || *text == key) {
        engine().log().write("Dialogue: no text for " + key + "; the dialogue ends there");
        return std::nullopt;
    }
    if (*text == "END") return std::nullopt;
    return text;
}

// shownLine_ changes only when the text has really been put on the banner, so it still names the
// visible line if the lookup fails.
void Dialogue::showLine(int n) {
    auto text = line(n);
    if (Text_Bandeau && text)
        if (auto* t = Text_Bandeau->get<eng::Text>()) {
            t->text = *text;
            shownLine_ = n;
        }
}

void Dialogue::applyLayout(const DialogueStart& d) {
    const LayoutData& l = layoutData(d.layout);
    // A replay must take the slot from the dialogue's own progress, not the player's. Replaying
    // chapter 2's dialogue of progress 11 when the player is at 41 needs slot 1, while the current
    // progress would give slot 2.
    slot_ = replay_ ? speakerSlot(shared::SceneNumber, d.progress) : speakerSlot(shared::SceneNumber, progress());
    dialogueProgress_ = d.progress;
    if (eng::GameObject* slot = slotObject(slot_)) {
        if (auto* im = slot->get<eng::Image>()) {
            // A named portrait wins. Without one, slot 1 gets its scene sprite back, since an
            // earlier dialogue of the replay may have replaced it; slot 2 keeps what it has.
            if (const std::string* named = portraitField(l.portrait)) im->sprite = *named;
            else if (slot_ == 1) im->sprite = ownPortrait_;
        }
        slot->localScale = {l.portraitScale, l.portraitScale, 1};
    }
    if (Personnage_Control) Personnage_Control->setPosition({l.control.x, l.control.y, 0});
    if (Bandeau) {
        Bandeau->setPosition({l.bannerX.value_or(ownBannerX_), l.bannerY, 0});
        if (auto* im = Bandeau->get<eng::Image>()) im->sprite = l.redBanner ? Panneau_Rouge : ownBanner_;
    }
    if (Text_Bandeau) {
        // The text's box is divided by this scale further down, so that it covers the same share
        // of the banner once scaled. With a banner 10 wide and a scale of 0.14, the box is about
        // 62.9 wide and shows as 8.8.
        const float s = l.textScale.value_or(ownTextScale_);
        Text_Bandeau->localScale = {s, s, 1};
        if (auto* t = Text_Bandeau->get<eng::Text>()) t->fontSize = d.fontSize > 0 ? d.fontSize : l.fontSize;
        // Inside the banner, whatever the text's scale.
        if (Bandeau && s > 0) Text_Bandeau->size = {Bandeau->size.x * kTextWidthShare / s, Bandeau->size.y * kTextHeightShare / s};
    }
    if (Main) Main->setPosition({l.hand.x, l.hand.y, 0});
}

// Dialogue_En_Cours is left on the line after the one shown, and End tells whether that next line
// is missing. With text at 1 and 2 and the marker at 3, opening shows 1 and leaves the counter at
// 2 with End false. When the first line has no text, open_ stays as it was, which Story_So_Far
// checks afterwards.
void Dialogue::open(const DialogueStart& d) {
    if (!line(d.line)) return;  // a dialogue with nothing to say holds nobody under the veil
    applyLayout(d);
    Dialogue_En_Cours = d.line;
    End = false;
    Can_Play_Blob = true;
    open_ = true;
    // Two seconds rather than the usual one, because appearance() brings the banner in only after
    // its first second.
    startSequence(tapDelay(2.0));
    showLine(Dialogue_En_Cours);
    Dialogue_En_Cours += 1;
    // A dialogue of one line ends at its first tap rather than show its marker.
    if (!line(Dialogue_En_Cours)) End = true;
    startSequence(appearance(slot_));
}

// Taps are refused for the given time. The hand's timer starts as they are accepted again, so the
// hand comes 1.5 s after that at the earliest.
eng::Task Dialogue::tapDelay(double seconds) {
    CanClick = false;
    co_await eng::Wait{seconds};
    startSequence(handTimer());
    CanClick = true;
}

eng::Task Dialogue::handTimer() {
    co_await eng::Wait{1.5};
    // The state is tested after the wait, not before: by then the dialogue may have closed or a
    // new tap delay may be running, and the hand must not invite a tap that would be ignored.
    if (CanKill && CanClick && open_ && Main) Main->setActive(true);
}

// The veil and the character come first and the banner a second later. leaving() undoes this in
// another order: the character, then the banner and the veil together.
eng::Task Dialogue::appearance(int slot) {
    if (Voile_Bleu) {
        Voile_Bleu->setActive(true);
        eng::playState(Voile_Bleu, "Voile_Bleu");
    }
    if (eng::GameObject* s = slotObject(slot)) {
        s->setActive(true);
        eng::playState(s, slot == 2 ? "Personnage2_Translate" : "Personnage1_Translate");
    }
    co_await eng::Wait{1.0};
    if (Bandeau) {
        Bandeau->setActive(true);
        eng::playState(Bandeau, "Panneau_Arrive");
    }
}

void Dialogue::update() {
    // Read once, so that all the tests below judge the same press.
    const bool tap = engine().pointer().pressBegan;
    if (tap && open_ && !End && CanClick) {
        startSequence(splash());
        startSequence(tapDelay(1.0));
        if (Main) Main->setActive(false);
        showLine(Dialogue_En_Cours);
        Dialogue_En_Cours += 1;
        // Looks one line ahead. When the tap shows the last line, End rises at once, and the next
        // accepted tap takes the closing branch instead of showing the marker.
        if (!line(Dialogue_En_Cours)) End = true;
    } else if (tap && open_ && End && CanClick && CanKill) {
        if (Can_Play_Blob) {
            startSequence(splash());
            Can_Play_Blob = false;
        }
        // Dropping open_ keeps later taps from closing twice, and CanKill stays down until
        // leaving() is done, which also keeps Story_So_Far from opening the book meanwhile.
        open_ = false;
        startSequence(leaving());
        CanKill = false;
    }

    // CanTuto is raised by leaving() after a dialogue that was not a replay, so the interlude
    // follows the dialogue. Tuto_Play lets it show once per visit.
    if (CanTuto && CanClick && Tuto_Play == 0) {
        eng::GameObject* panels[] = {Inter_Tuto_Explosif, Inter_Tuto_Halloween, Inter_Tuto_Crunch, Inter_Tuto_Ice, Inter_Tuto_Twister};
        const int chapter = shared::SceneNumber;
        // The panels are listed for chapters 1 to 5, hence the minus one: chapter 3 takes
        // panels[2], the Crunch one. Other chapters have none. The progress test below ties the
        // panel to the chapter's opening, not to its later dialogues.
        eng::GameObject* panel = chapter >= 1 && chapter <= 5 ? panels[chapter - 1] : nullptr;
        if (panel && Canvas_Base && progress() == 1) startSequence(showInterlude(panel));
    }
    // showInterlude raises End_Print_Tuto at once but CanClick only after a second, so the panel
    // stays at least that long. Lowering the flag here lets one tap start one dismissal.
    if (tap && End_Print_Tuto && CanClick) {
        End_Print_Tuto = false;
        startSequence(dismissInterlude(Inter_Tuto));
    }
}

// Closes the dialogue in timed steps, then decides what follows: the interlude through CanTuto,
// the ending, the next dialogue of a replay, or nothing.
eng::Task Dialogue::leaving() {
    if (Main) Main->setActive(false);
    const int slot = replay_ ? speakerSlot(shared::SceneNumber, dialogueProgress_) : speakerSlot(shared::SceneNumber, progress());
    eng::GameObject* s = slotObject(slot);
    eng::playState(s, slot == 2 ? "Personnage2_Retour" : "Personnage1_retour");
    co_await eng::Wait{1.0};
    if (s) s->setActive(false);

    const bool replay = replay_;
    // The win just made was the story's last: the ending follows under the veil.
    const bool last = !replay && levelsWon() == kLastLevelCount;
    // A replay must leave both flags alone, or rereading the story would bring up the interlude or
    // use up a win's pending unlock.
    if (!replay) {
        CanTuto = true;
        shared::CanUnlockAnim = false;
    }
    if (Main) Main->setActive(false);
    eng::playState(Bandeau, "Disparition_Panneau");
    // Before the ending the veil stays up, so the level selection is not uncovered while the next
    // scene loads.
    if (!last) eng::playState(Voile_Bleu, "Voile_Bleu_Retour");
    co_await eng::Wait{0.6};
    if (Bandeau) Bandeau->setActive(false);
    if (!last && Voile_Bleu) Voile_Bleu->setActive(false);
    co_await eng::Wait{1.0};
    // Raised before the next replayed dialogue opens, because both the hand and the closing tap
    // depend on it. The book cannot start again here, since replay_ is still set.
    CanKill = true;
    if (last) {
        shared::BeginGameLevel = 2;
        Load_Ending = engine().loadSceneAsync("Interstitielle");
    }
    if (replay) {
        // Close_Book empties the queue, so an interrupted replay ends here just as a finished one
        // does.
        if (replayQueue_.empty()) {
            replay_ = false;
            if (CloseBook) CloseBook->setActive(false);
        } else {
            DialogueStart next = replayQueue_.front();
            replayQueue_.pop_front();
            open(next);
        }
    }
}

eng::Task Dialogue::splash() {
    if (shared::Sound && source) source->playOneShot(Blob_Sounds[static_cast<std::size_t>(engine().random().range(0, 2))], 3);
    // One number picks both the template and its animation, so blobs must stay in the order of
    // kStates: yellow, blue, red, green.
    const int choice = engine().random().range(0, 4);
    eng::GameObject* tmpl = blobs[static_cast<std::size_t>(choice)];
    if (!tmpl) co_return;
    eng::Vec3 at = engine().pointer().world;
    // The pointer's world position serves only when there is no main camera.
    if (auto* cam = engine().mainCamera()) at = cam->nearPlanePoint(engine().pointer().screen);
    // On the dialogue's canvas, in world units, so the splash shows over the veil.
    auto& copy = engine().instantiate(*tmpl, at, &gameObject());
    static constexpr const char* kStates[] = {"YellowAnim", "BlueAnim", "RedAnim", "GreenAnim"};
    eng::playState(&copy, kStates[choice]);
    // A splash removes itself once its animation is over.
    engine().destroy(copy, 1.0);
}

// CanTuto drops first, so that the next update does not start a second panel. The scene's panel
// serves as a template and only its copy is shown and later destroyed.
eng::Task Dialogue::showInterlude(eng::GameObject* panel) {
    CanTuto = false;
    CanClick = false;
    eng::GameObject& copy = engine().instantiate(*panel, {0, 0, 0}, Canvas_Base);
    // The copy was created at the origin, so it takes the template's place within its parent.
    copy.localPosition = panel->localPosition;
    Inter_Tuto = &copy;
    End_Print_Tuto = true;
    Tuto_Play += 1;
    co_await eng::Wait{1.0};
    CanClick = true;
}

eng::Task Dialogue::dismissInterlude(eng::GameObject* panel) {
    // The id is kept instead of the pointer, because the panel may be destroyed during the waits;
    // it is looked up again after each one. Id 0 stands for no panel.
    const eng::GameObject::Id id = panel ? panel->id() : 0;
    co_await eng::Wait{0.5};
    eng::GameObject* p = engine().findById(id);
    eng::playState(p, "Inter_Tuto_Retour");
    co_await eng::Wait{0.7};
    p = engine().findById(id);
    if (p) engine().destroy(*p);
    // Cleared so that no pointer to the destroyed panel remains and Story_So_Far, which refuses
    // while it is set, can open the book again. The comparison leaves a different panel in place.
    if (Inter_Tuto == p) Inter_Tuto = nullptr;
}

void Dialogue::Story_So_Far() {
    // The book waits until no dialogue is open or leaving, no replay is running and no interlude
    // is on screen, since they share the banner, the tap flags and the veil.
    if (open_ || !CanKill || replay_ || End_Print_Tuto || Inter_Tuto) return;
    std::vector<DialogueStart> passed = passedDialogues(shared::SceneNumber, progress());
    if (passed.empty()) return;
    // Must precede open(), whose layout step reads it to choose the slot.
    replay_ = true;
    // The first dialogue opens directly and the rest wait. In the first chapter at progress 21,
    // the opening plays and those of 3, 11 and 21 are queued for leaving() to take one by one.
    replayQueue_.assign(passed.begin() + 1, passed.end());
    open(passed.front());
    // The first dialogue had no text, so nothing opened and no leaving() will come to end the
    // replay; it is undone here, and the close button then follows replay_.
    if (!open_) {
        replay_ = false;
        replayQueue_.clear();
    }
    if (CloseBook) CloseBook->setActive(replay_);
}

void Dialogue::Close_Book() {
    if (!replay_) return;
    // Emptied before anything else, so that leaving(), whether already running or started below,
    // finds nothing to open next.
    replayQueue_.clear();
    if (CloseBook) CloseBook->setActive(false);
    if (!open_) return;  // between two dialogues: the one leaving is the last
    open_ = false;
    // The same steps as a closing tap in update, but without waiting for the last line.
    CanKill = false;
    startSequence(leaving());
}

void Dialogue::inspect(eng::Inspector& in) {
    in.field("Voile_Bleu", Voile_Bleu);
    in.field("Bandeau", Bandeau);
    in.field("Text_Bandeau", Text_Bandeau);
    in.field("Main", Main);
    in.field("Personnage", Personnage);
    in.field("Personnage2", Personnage2);
    in.field("Personnage_Control", Personnage_Control);
    in.field("Canvas_Base", Canvas_Base);
    in.field("Sparks", Sparks);
    in.field("Rem", Rem);
    in.field("Rawne", Rawne);
    in.field("Mitchel", Mitchel);
    in.field("Marco", Marco);
    in.field("Mel", Mel);
    in.field("Minimiss", Minimiss);
    in.field("Panneau_Rouge", Panneau_Rouge);
    // The array's entries appear as separate fields, blobs0 to blobs3.
    for (std::size_t i = 0; i < blobs.size(); ++i) in.field("blobs" + std::to_string(i), blobs[i]);
    in.field("Blob_Sounds0", Blob_Sounds[0]);
    in.field("Blob_Sounds1", Blob_Sounds[1]);
    in.field("Inter_Tuto_Explosif", Inter_Tuto_Explosif);
    in.field("Inter_Tuto_Halloween", Inter_Tuto_Halloween);
    in.field("Inter_Tuto_Crunch", Inter_Tuto_Crunch);
    in.field("Inter_Tuto_Ice", Inter_Tuto_Ice);
    in.field("Inter_Tuto_Twister", Inter_Tuto_Twister);
    in.field("Chapitre_En_Cours", Chapitre_En_Cours);
    in.field("Dialogue_En_Cours", Dialogue_En_Cours);
    in.field("CanClick", CanClick);
    in.field("End", End);
    in.field("CanKill", CanKill);
    in.field("Can_Play_Blob", Can_Play_Blob);
    in.field("CanTuto", CanTuto);
    in.field("End_Print_Tuto", End_Print_Tuto);
    in.field("Tuto_Play", Tuto_Play);
    in.field("Inter_Tuto", Inter_Tuto);
    in.field("Book", Book);
    in.field("CloseBook", CloseBook);
    in.op("Story_So_Far", [this] { Story_So_Far(); });
    in.op("Close_Book", [this] { Close_Book(); });
}

// ---- interlude text ----

const char* Explode_Trans::keyFor(const std::string& name) {
    // The name need only contain the panel's name, so a copy with something added to it still
    // matches. The first match in table order wins, and no match gives null.
    for (const auto& i : kInterludes)
        if (name.find(i.name) != std::string::npos) return i.key;
    return nullptr;
}

void Explode_Trans::start() {
    Descriptif = ownObject(gameObject(), Descriptif, "Descriptif");
    // A panel whose name is not in the table keeps the text it has in the scene.
    if (const char* key = keyFor(gameObject().name())) setTextFromKey(Descriptif, key);
}

void Explode_Trans::inspect(eng::Inspector& in) { in.field("Descriptif", Descriptif); }

}  // namespace game
