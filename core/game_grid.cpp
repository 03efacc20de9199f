// The story grid: set-up, the budget and its counter, win and loss.
#include "game_grid.h"

#include "core/palette_buttons.h"
#include "core/sprites.h"
#include "engine/engine.h"
#include "engine/panel_blocker.h"
#include "rules/level.h"
#include "save/data_get_set.h"
#include "save/keys.h"
#include "save/progress_record.h"
#include "scene_base/values.h"

#include "json/safe_json.h"

#include <charconv>

namespace game {

namespace {

void playOn(eng::GameObject* obj, const std::string& state) { eng::playState(obj, state, true); }

// The order matters to WinTest, which counts by index and logs through the index list 0, 4, 1, 3,
// 2; moving an entry here would mislabel the logged counts.
constexpr const char* kPlainTags[] = {"Rouge", "Bleu", "Vert", "Jaune", "Blanc"};

// Accepts a string only when the whole of it is one decimal integer that fits an int: "12" gives
// 12, while "", "12a", " 3" and an overflowing number all give 0. The callers pass level names, so
// an unreadable name becomes 0, which lies outside the tutorial range of 1 to 3.
int toInt(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : 0;
}

// The hint button's drawn look (the scene gives it one), or null.
eng::Feedback* hintLook(eng::GameObject* hint) { return hint ? hint->get<eng::Feedback>() : nullptr; }

// The story grid reads the story palette and plays by the story's tap rules.
GridPolicy storyPolicy() {
    GridPolicy p;
    p.rules = rules::Grid::Story;
    p.canPlay = &shared::CanPlay;
    p.colorSelected = &shared::ColorSelected;
    // Colours are numbered from 1 and the array from 0, so colour 5 lands in slot 4.
    for (int k = 1; k <= 5; ++k) p.palette[static_cast<std::size_t>(k - 1)] = &shared::paletteUsable(k);
    return p;
}

}  // namespace

GameGrid::GameGrid() : ComponentOf(storyPolicy()) {}
GameGrid::GameGrid(const GameGrid& o) : ComponentOf(o) {}
// Defined here rather than in the header because the unique_ptr member needs Data_Get_Set to be a
// complete type when it is destroyed, and the header only declares that class.
GameGrid::~GameGrid() = default;

bool GameGrid::isTutorialLevel() const { return JSONToLoad == "A" && Current_Level >= 1 && Current_Level <= 3; }

// A scene without a hint button, or a button without one of the two components, is accepted: each
// part is set only when it is there.
void GameGrid::setHintUsable(bool usable) {
    eng::GameObject* hint = engine().findWithTagFirst("Indice");
    if (!hint) return;
    if (auto* b = hint->get<eng::Button>()) b->interactable = usable;
    if (eng::Feedback* look = hintLook(hint)) look->greyed = !usable;
}

// Compares the level's text, not its number, so only the exact string "3" matches. This test ties
// together the loss counter, its reset on a win and the tutor.
bool GameGrid::isLevelThreeOfFirstChapter() const { return shared::SceneNumber == 0 && Level == "3"; }

// ---- set-up ----

void GameGrid::awake() {
    source = puzzleSoundSource(gameObject());
    if (auto* levelCanvas = engine().findWithTagFirst("CanvasQuitLevel"))
        if (auto* canvas = levelCanvas->get<eng::Canvas>()) {
            eng::Camera* cam = engine().mainCamera();
            canvas->worldCamera = cam ? &cam->gameObject() : nullptr;
        }
}

void GameGrid::start() {
    auto& plain = *engine().services().plain;
    auto& secure = *engine().services().secure;
    // Has to exist before a win can be recorded, since WaitGameWin dereferences it without a
    // check.
    Sauvegarde = std::make_unique<Data_Get_Set>(plain, secure, &engine().log());
    shared::RestartRequested = false;
    PlayerPlay = false;
    PlayTuto = false;
    // The text form is kept because it is the key of the level inside the resource; the number
    // serves the range tests.
    Level = plain.getString(keys::CurrentLevel);
    Current_Level = toInt(Level);
    shared::CanLaunchLevel = true;
    JSONToLoad = secure.getString(keys::JsonResource);
    resetPlayFlags();
    if (!isLevelThreeOfFirstChapter()) {
        if (Canvas_Help) engine().destroy(*Canvas_Help);
        // Both pointers are cleared with the canvas, so the later null checks hold and helpId_
        // becomes 0.
        Canvas_Help = nullptr;
        Help = nullptr;
    } else if (plain.getInt(keys::Nbre_Echec_Level_3) >= 3) {
        // From the third loss on, the palette offers red alone and only the tutor hands
        // over the other colours: a count past 3 (stored before the tutor existed) gets
        // him too, or the level could never be won.
        if (Help) Help->setActive(true);
        PlayTuto = true;
        // Each tutorial walks the level from its first step, a replay included.
        shared::Coup_En_Cours = 1;
    }
    helpId_ = Help ? Help->id() : 0;
    // The first tutorial levels never offer a hint: drawn greyed from the start, before
    // the button's use is settled once the grid is up.
    if (eng::Feedback* look = hintLook(engine().findWithTagFirst("Indice")); look && isTutorialLevel()) look->greyed = true;
    startSequence(WaitForInitialise());
    resetPalette();
}

// The first link of the set-up chain: cells after 0.6 s, then the budget, then BeginGame, which
// waits another 0.5 s, so play opens about 1.1 s after start(). A failed build ends the chain
// here, and GameBegin is then not set by it.
eng::Task GameGrid::WaitForInitialise() {
    co_await eng::Wait{0.6};
    InitialiseCubes();
    if (!BuildError.empty()) co_return;
    InitialiseCoups();
    startSequence(BeginGame());
}

// On the tutorial levels the hint stays unusable, the owned-steps count is hidden and
// CanShowSolution is left alone; the other levels get all three. GameBegin comes last, once these
// are settled.
eng::Task GameGrid::BeginGame() {
    co_await eng::Wait{0.5};
    const bool tutorialLevels = isTutorialLevel();
    setHintUsable(!tutorialLevels);
    if (!tutorialLevels) CanShowSolution = true;
    if (Owned_Steps) Owned_Steps->setActive(!tutorialLevels);
    if (!tutorialLevels) showOwnedSteps();
    GameBegin = true;
}

// The reason must not be empty, because WaitForInitialise takes an empty BuildError as a built
// level. The log gets the detail while the player sees only a general notice.
void GameGrid::reportBuildFailure(const std::string& why) {
    BuildError = why;
    engine().log().write("Level " + Level + " of resource \"" + JSONToLoad + "\" cannot be built: " + why);
    engine().services().platform->showNotice("Ce niveau ne peut pas être chargé.");
}

// Goes from the resource's text to its "Levels" object, then to the array named by Level, and
// hands the entries to the rules parser before any cell is built. Each failing step reports its
// own reason and returns at once.
void GameGrid::InitialiseCubes() {
    std::string error;
    auto text = engine().services().resources->load(JSONToLoad, &error);
    if (!text) return reportBuildFailure(error);
    safejson::Read read = safejson::read(*text);
    if (!read) return reportBuildFailure("the resource is not a JSON object (" + read.error + ")");
    const nlohmann::json& doc = read.value;
    if (!doc.is_object()) return reportBuildFailure("the resource is not a JSON object");
    auto levels = doc.find("Levels");
    if (levels == doc.end() || !levels->is_object()) return reportBuildFailure("the resource has no \"Levels\" object");
    auto level = levels->find(Level);
    if (level == levels->end() || !level->is_array()) return reportBuildFailure("no level \"" + Level + "\"");
    // Entries are brought to text whatever their JSON type, so a budget written as 6 or as "6"
    // reads the same. They stay in the member because InitialiseCoups and its budget entry come
    // later.
    levelEntries_.clear();
    for (auto& e : *level) {
        if (e.is_string()) levelEntries_.push_back(e.get<std::string>());
        else if (e.is_number_integer()) levelEntries_.push_back(std::to_string(e.get<long long>()));
        else levelEntries_.push_back(e.dump());
    }
    auto parsed = rules::parseLevel(levelEntries_);
    if (!parsed) return reportBuildFailure(parsed.error().message());
    if (!buildCells(parsed->board, &error)) return reportBuildFailure(error);
}

// Only a single character from '1' to '6' is taken, one for each sprite in Digits: '4' gives a
// budget of 4 and the sprite at index 3, "Quatre". Anything else leaves the budget and the counter
// as they were.
void GameGrid::InitialiseCoups() {
    if (levelEntries_.size() <= rules::BudgetEntry) return;
    const std::string& budget = levelEntries_[rules::BudgetEntry];
    if (budget.size() != 1 || budget[0] < '1' || budget[0] > '6') return;
    NbreDeCoups = budget[0] - '0';
    if (NbreCoups)
        if (auto* img = NbreCoups->get<eng::Image>()) img->sprite = Digits[static_cast<std::size_t>(NbreDeCoups - 1)];
}

// ---- the story's part of the frame and of the tap ----

void GameGrid::frameStarts() {
    if (source) source->mute = !shared::Sound;
    if (Moove_Hand_To_Palette) startSequence(Timer_Hand_Begin());
    if (Moove_Hand_To_Cube) Moove_Hand_Cube();
}

void GameGrid::moveCounted() { NbreDeCoups -= 1; }

void GameGrid::frameSteps() {
    // The range check keeps the index inside Digits. At 0 or below the sprite is left alone, so
    // the cross that WinTest puts up for a loss is not overwritten.
    if (NbreDeCoups >= 1 && NbreDeCoups <= 6 && NbreCoups)
        if (auto* img = NbreCoups->get<eng::Image>()) img->sprite = Digits[static_cast<std::size_t>(NbreDeCoups - 1)];
}

void GameGrid::tapAccepted(int colour) {
    // Colour 0 changes nothing: the hint stays usable and the player does not yet count as having
    // played.
    if (colour == 0) return;
    setHintUsable(false);
    PlayerPlay = true;
}

void GameGrid::tapped() {
    // Only a tap that changes something counts as a begun move; Desactive_Astuce_Hand compares
    // this number to see whether its test is out of date.
    if (CanChange) ++movesBegun_;
    playOn(NbreCoups, "UseCoup");
}

// ---- end of move ----

void GameGrid::WinTest() {
    if (LockColor) {
        shared::ColorSelected = 0;
        LockColor = false;
    }
    int counts[5];
    std::string line;
    for (int i = 0; i < 5; ++i) counts[i] = static_cast<int>(engine().findWithTag(kPlainTags[i]).size());
    // Logged red, white, blue, yellow, green.
    for (int i : {0, 4, 1, 3, 2}) line += (line.empty() ? "" : "-") + std::to_string(counts[i]);
    engine().log().write(line);
    bool won = false;
    // The level is won when one plain colour holds the whole grid: on a 6 by 6 grid, one of the
    // five counts must be 36. A cell that carries another tag leaves every count short.
    for (int c : counts) won = won || c == Column * Row;
    // The win is tested before the budget, so filling the grid with the very last move is a win
    // and not a loss.
    if (won) {
        Win = true;
        if (CurrentNight) startSequence(UnSetNight());
        if (WinStarsWhite && NbreCoups) {
            auto& stars = engine().instantiate(*WinStarsWhite, {0, 0, 0}, NbreCoups->parent());
            stars.localPosition = {NbreCoups->localPosition.x, NbreCoups->localPosition.y, 0};
        }
        if (NbreCoups)
            if (auto* img = NbreCoups->get<eng::Image>()) img->sprite = Valid;
        GameWin();
    } else if (NbreDeCoups <= 0) {
        Loose = true;
        if (CurrentNight) startSequence(UnSetNight());
        if (NbreCoups)
            if (auto* img = NbreCoups->get<eng::Image>()) img->sprite = Croix;
        // Guards the stored loss count: should the test run again on a lost level, the loss is not
        // counted twice.
        if (!gameOverRun_) {
            gameOverRun_ = true;
            GameOver();
        }
    } else {
        CanShowSolution = true;
    }
    CanBlob = true;
    // A panel opened while the move played out (the quit question) keeps the grid
    // closed; closing it gives play back. So does the tutor about to explain the next
    // step (once the hand's follow-up has run).
    if (!eng::PanelBlocker::anyOpen(engine()) && !(explainNextStep_ && !Win && !Loose)) shared::CanPlay = true;
    advancePending_ = true;
    // The number of begun moves is passed by value as it stands at this test. If it is 4 now and a
    // tap makes it 5 within the follow-up's 0.1 s, the follow-up sees the difference and stops
    // early.
    startSequence(Desactive_Astuce_Hand(movesBegun_));
}

void GameGrid::GameWin() {
    shared::AnimationLevelSelection = true;
    shared::CanPlay = false;
    startSequence(WaitGameWin());
}

eng::Task GameGrid::WaitGameWin() {
    co_await eng::Wait{0.5};
    auto& plain = *engine().services().plain;
    std::string record = Sauvegarde->sauvegarde();
    // Winning clears the count only once the tutor had been called in. With 2 losses stored it
    // stays at 2, so one more loss on a replay brings him.
    if (isLevelThreeOfFirstChapter() && plain.getInt(keys::Nbre_Echec_Level_3) >= 3)
        plain.setInt(keys::Nbre_Echec_Level_3, 0);
    Avancement = toInt(Level) + 1;
    shared::ColorSelected = 0;
    // When applyLevelWin yields nothing, no record is written and no unlock animation is asked
    // for; the win screen still plays.
    if (auto updated = applyLevelWin(record, shared::SceneNumber, toInt(Level), &engine().log())) {
        shared::CanUnlockAnim = true;
        Sauvegarde->sauvegarde(*updated);
    }
    playOn(engine().find("CanvasQuit/GameWin"), "NewWinAnim");
    playOn(engine().find("CanvasQuit/GameWin/Bot/ButtonShare"), "ShareFBFonduWinScreen");
    co_await eng::Wait{0.7};
    co_await eng::Wait{0.2};
    static constexpr const char* kStates[] = {"YellowAnim", "BlueAnim", "RedAnim", "GreenAnim"};
    // Five splashes, the first about 1.4 s after the win and the others 0.2 s apart.
    for (int n = 0; n < 5; ++n) {
        if (n > 0) co_await eng::Wait{0.2};
        int a = engine().random().range(0, 4);
        int x = engine().random().range(-3, 3);
        float y = engine().random().range(-5.5f, 5.5f);
        // One index picks both the template and its state name, so BlobAnims must keep the order
        // of kStates: yellow, blue, red, green. An empty slot drops that splash only.
        eng::GameObject* tmpl = BlobAnims[static_cast<std::size_t>(a)];
        if (!tmpl) continue;
        auto& splash = engine().instantiate(*tmpl, {static_cast<float>(x), y, 0});
        splash.localScale = {BlobSize, BlobSize, 0};
        play(Blob_Sound, 3);
        playOn(&splash, kStates[a]);
    }
}

void GameGrid::GameOver() {
    if (isLevelThreeOfFirstChapter()) {
        auto& plain = *engine().services().plain;
        // Stored at once, before the loss screen's delay. The third loss turns 2 into 3, which is
        // the value start() looks for on the next load.
        plain.setInt(keys::Nbre_Echec_Level_3, plain.getInt(keys::Nbre_Echec_Level_3) + 1);
    }
    shared::ColorSelected = 0;
    shared::CanPlay = false;
    startSequence(GOWait());
}

eng::Task GameGrid::GOWait() {
    co_await eng::Wait{0.5};
    playOn(engine().find("CanvasQuit/GameOver"), "NewLooseAnim");
}

// The late half of an end-of-move test. It hides the hand in any case, then advances the solution
// step and gives play back only if no newer move has begun and the level is still open.
eng::Task GameGrid::Desactive_Astuce_Hand(long long movesAtTest) {
    co_await eng::Wait{0.1};
    if (Main_Astuce) Main_Astuce->setActive(false);
    // Cleared before the early return below, or a newer move would leave it set.
    advancePending_ = false;
    // A move begun in the meantime owns the play gate and the colour now.
    if (movesBegun_ != movesAtTest) co_return;
    Solution_En_Cours += 1;
    // After a move made by the hint the chosen colour is dropped; once the player has made a move
    // of their own, the colour stays selected for the next tap.
    if (!PlayerPlay) shared::ColorSelected = 0;
    if (Win || Loose) co_return;
    CanShowSolution = true;
    // While the tutor explains, play stays closed, so the line that opens it must not be reached.
    if (explainNextStep()) co_return;
    if (!eng::PanelBlocker::anyOpen(engine())) shared::CanPlay = true;
}

// Reloads nothing itself: it notes the request, closes play and brings up the quit question. It is
// ignored while play is closed or after the level has ended.
void GameGrid::Recommencer() {
    if (!shared::CanPlay || Win || Loose) return;
    shared::RestartRequested = true;
    shared::CanPlay = false;
    playOn(engine().find("CanvasQuit/Image"), "QuitScreen");
}

// ---- inspector ----

void GameGrid::inspect(eng::Inspector& in) {
    inspectMachine(in);
    in.field("Level", Level);
    in.field("Current_Level", Current_Level);
    in.field("JSONToLoad", JSONToLoad);
    in.field("NbreDeCoups", NbreDeCoups);
    in.field("PlayerPlay", PlayerPlay);
    in.field("CanShowSolution", CanShowSolution);
    in.field("PlayTuto", PlayTuto);
    in.field("Avancement", Avancement);
    in.field("Solution_En_Cours", Solution_En_Cours);
    in.field("Coup_Jouer", Coup_Jouer);
    in.field("Moove_Hand_To_Palette", Moove_Hand_To_Palette);
    in.field("Moove_Hand_To_Cube", Moove_Hand_To_Cube);
    in.field("Buy_Indices", Buy_Indices);
    in.field("Main_Astuce", Main_Astuce);
    in.field("Pal", Pal);
    in.field("Cube_To_Solution", Cube_To_Solution);
    in.field("BuildError", BuildError);
    // Worked out anew at each read, since the count comes from a method and not from a field.
    in.readOnly("OwnedSteps", [this] { return eng::Value{static_cast<long long>(OwnedSteps())}; });
    // The tutor's object goes once he has finished: read through its id.
    in.readOnly("Help", [this] {
        auto* help = helpId_ ? engine().findById(helpId_) : nullptr;
        return help ? eng::Value{help->path()} : eng::Value{};
    });
    in.op("Recommencer", [this] { Recommencer(); });
    in.op("Show_Solution", [this] { Show_Solution(); });
    // Called without extra writes, so the step is recorded as paid for with no spent hint stored
    // beside it.
    in.op("AddIndice", [this] { AddIndice(); });
}

}  // namespace game
