// The story grid: set-up, taps, the move's frame steps and sequence, win and loss.
#include "game_grid.h"

#include "core/palette_buttons.h"
#include "core/sprites.h"
#include "engine/engine.h"
#include "rules/level.h"
#include "rules/resolve.h"
#include "save/data_get_set.h"
#include "save/keys.h"
#include "save/progress_record.h"
#include "shared/values.h"

#include "json/safe_json.h"

#include <charconv>

namespace game {

namespace {

// Backdrops carry their animator on a child: every state the grid plays looks below too.
void playOn(eng::GameObject* obj, const std::string& state) { eng::playState(obj, state, true); }

constexpr const char* kPlainTags[] = {"Rouge", "Bleu", "Vert", "Jaune", "Blanc"};

std::string colourTag(int k) {
    auto c = rules::colourFromNumber(k);
    auto kind = c ? rules::plainKind(*c) : std::nullopt;
    return kind ? std::string(rules::tag(*kind)) : std::string();
}

bool isPlainTag(const std::string& t) {
    auto kind = rules::kindFromTag(t);
    return kind && rules::isPlain(*kind);
}

int toInt(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : 0;
}

rules::CellIndex indexOf(const eng::GameObject& cell) {
    auto c = rules::parseCellName(cell.name());
    return c ? c->index() : 0;
}

}  // namespace

GameGrid::GameGrid() = default;
GameGrid::GameGrid(const GameGrid& o) : eng::ComponentOf<GameGrid>(o) {}
GameGrid::~GameGrid() = default;

bool GameGrid::isLevelThreeOfFirstChapter() const { return shared::SceneNumber == 0 && Level == "3"; }

void GameGrid::setCell(eng::GameObject& cell, const std::string& tag) {
    cell.setTag(tag);
    if (auto* sr = cell.get<eng::SpriteRenderer>()) {
        auto kind = rules::kindFromTag(tag);
        sr->sprite = kind ? cellSprite(*kind) : tag;
    }
}

eng::GameObject* GameGrid::overlayOf(const char* prefix, const eng::GameObject& cell) const {
    return engine().findByName(std::string(prefix) + cell.name());
}

bool GameGrid::changesColour() const {
    int k = shared::ColorSelected;
    return k != 0 && HitObject != colourTag(k);
}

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
    Sauvegarde = std::make_unique<Data_Get_Set>(plain, secure, &engine().log());
    shared::RestartRequested = false;
    PlayerPlay = false;
    PlayTuto = false;
    Level = plain.getString(keys::CurrentLevel);
    Current_Level = toInt(Level);
    shared::CanLaunchLevel = true;
    JSONToLoad = secure.getString(keys::JsonResource);
    CanNight = CanAnim = waitwin = false;
    shared::CanPlay = true;
    GameBegin = Win = Loose = CurrentNight = false;
    if (!isLevelThreeOfFirstChapter()) {
        if (Canvas_Help) engine().destroy(*Canvas_Help);
        Canvas_Help = nullptr;
        Help = nullptr;
    } else if (plain.getInt(keys::Nbre_Echec_Level_3) == 3) {
        if (Help) Help->setActive(true);
        PlayTuto = true;
    }
    startSequence(WaitForInitialise());
    shared::ColorSelected = 0;
    for (int k = 1; k <= 5; ++k) shared::paletteUsable(k) = true;
}

eng::Task GameGrid::WaitForInitialise() {
    co_await eng::Wait{0.6};
    InitialiseCubes();
    if (!BuildError.empty()) co_return;
    InitialiseCoups();
    startSequence(BeginGame());
}

eng::Task GameGrid::BeginGame() {
    co_await eng::Wait{0.5};
    bool tutorialLevels = JSONToLoad == "A" && Current_Level >= 1 && Current_Level <= 3;
    if (auto* hint = engine().findWithTagFirst("Indice"))
        if (auto* b = hint->get<eng::Button>()) b->interactable = !tutorialLevels;
    if (!tutorialLevels) CanShowSolution = true;
    GameBegin = true;
}

void GameGrid::reportBuildFailure(const std::string& why) {
    BuildError = why;
    engine().log().write("Level " + Level + " of resource \"" + JSONToLoad + "\" cannot be built: " + why);
    engine().services().platform->showNotice("Ce niveau ne peut pas être chargé.");
}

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
    levelEntries_.clear();
    for (auto& e : *level) {
        if (e.is_string()) levelEntries_.push_back(e.get<std::string>());
        else if (e.is_number_integer()) levelEntries_.push_back(std::to_string(e.get<long long>()));
        else levelEntries_.push_back(e.dump());
    }
    auto parsed = rules::parseLevel(levelEntries_);
    if (!parsed) return reportBuildFailure(parsed.error().message());
    const rules::Board& board = parsed->board;
    float z = gameObject().position().z;
    for (int c = 0; c < Column; ++c) {
        for (int r = 0; r < Row; ++r) {
            rules::Kind kind = board.at(rules::Cell{c, r});
            eng::GameObject* tmpl = CubesGen[static_cast<std::size_t>(rules::code(kind))];
            if (!tmpl) return reportBuildFailure("no cell template for code " + std::to_string(rules::code(kind)));
        }
    }
    for (int c = 0; c < Column; ++c) {
        for (int r = 0; r < Row; ++r) {
            rules::Kind kind = board.at(rules::Cell{c, r});
            float x = static_cast<float>(c) - 2.5f, y = static_cast<float>(r) - 1.6f;
            auto& cell = engine().instantiate(*CubesGen[static_cast<std::size_t>(rules::code(kind))], {x, y, 0});
            std::string name = std::to_string(c) + "." + std::to_string(r);
            if (auto ov = rules::overlay(kind)) {
                eng::GameObject* tmpl = nullptr;
                std::string_view field = ov->templateField;
                if (field == "ExplodeAnim") tmpl = ExplodeAnim;
                else if (field == "ExplodeCitrouille") tmpl = ExplodeCitrouille;
                else if (field == "CrunchAnim") tmpl = CrunchAnim;
                else if (field == "IceAnim") tmpl = IceAnim;
                else if (field == "RealCrunchAnim") tmpl = RealCrunchAnim;
                if (tmpl) engine().instantiate(*tmpl, {x, y, z}).setName(std::string(ov->namePrefix) + name);
            }
            records_.push_back(std::make_unique<Cube>(&cell));
            Fondu.push_back(records_.back().get());
            records_.push_back(std::make_unique<Cube>(&cell));
            CubeArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = records_.back().get();
            cell.setName(name);
        }
    }
}

void GameGrid::InitialiseCoups() {
    if (levelEntries_.size() <= rules::BudgetEntry) return;
    const std::string& budget = levelEntries_[rules::BudgetEntry];
    if (budget.size() != 1 || budget[0] < '1' || budget[0] > '6') return;
    NbreDeCoups = budget[0] - '0';
    if (NbreCoups)
        if (auto* img = NbreCoups->get<eng::Image>()) img->sprite = Digits[static_cast<std::size_t>(NbreDeCoups - 1)];
}

std::optional<rules::Board> GameGrid::sceneBoard() const {
    rules::Board board;
    for (int c = 0; c < Column; ++c)
        for (int r = 0; r < Row; ++r) {
            Cube* cube = CubeArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            if (!cube) return std::nullopt;
            auto kind = rules::kindFromTag(cube->GO->tag());
            if (!kind) return std::nullopt;
            board.set(rules::Cell{c, r}, *kind);
        }
    for (auto colour : rules::Colours)
        if (!shared::paletteUsable(rules::number(colour))) board.freeze(colour);
    return board;
}

// ---- taps and the flood marking ----

void GameGrid::tap() {
    auto world = engine().pointer().world;
    eng::GameObject* hit = engine().raycast2D({world.x, world.y});
    if (!hit) return;
    std::string t = hit->tag();
    int k = shared::ColorSelected;
    if (k != 0 && t == colourTag(k)) {
        source->playOneShot(Interdit, 1);
        return;
    }
    if (!isPlainTag(t)) return;
    auto cell = rules::parseCellName(hit->name());
    if (!cell) return;
    if (k != 0) {
        if (auto* hint = engine().findWithTagFirst("Indice"))
            if (auto* b = hint->get<eng::Button>()) b->interactable = false;
        PlayerPlay = true;
    }
    HitObject = t;
    if (k != 0) source->playOneShot(Blob_Sound, 3);
    PosX = hit->position().x;
    PosY = hit->position().y;
    SelectedCubes.clear();
    MarkCubes(CubeArray[static_cast<std::size_t>(cell->column)][static_cast<std::size_t>(cell->row)], cell->column,
              cell->row, t);
    playOn(NbreCoups, "UseCoup");
}

void GameGrid::MarkCubes(Cube* cube, int column, int row, const std::string& ColorToCompare) {
    int k = shared::ColorSelected;
    if (k == 0 || !cube) return;
    auto board = sceneBoard();
    auto colour = rules::colourFromNumber(k);
    if (!board || !colour || !rules::kindFromTag(ColorToCompare)) return;

    rules::GridMemory memory;
    memory.hitObject = rules::kindFromTag(HitObject);
    memory.currentNight = CurrentNight;
    memory.toNight = ToNight;
    memory.canAnim = CanAnim;
    memory.hitTwister = HitTwister;
    for (auto* c : SelectedCubes) memory.selectedCubes.add(indexOf(*c->GO));
    for (auto* o : OrderAnim) memory.orderAnim.add(indexOf(*o));
    for (auto* c : SelectedCubesTwister) memory.selectedCubesTwister.add(indexOf(*c->GO));
    for (auto* c : SelectedCubesToExplode) memory.selectedCubesToExplode.push_back(indexOf(*c->GO));

    // The tap's checks have run already (and a hint's move has none): mark as the memory
    // holds HitObject and SelectedCubes.
    auto result = rules::resolveHint(*board, rules::Move{rules::Cell{column, row}, *colour}, memory);
    if (!result) return;
    const rules::MoveResult& m = result.value();
    auto record = [this](rules::CellIndex i) {
        rules::Cell c = rules::cellAt(i);
        return CubeArray[static_cast<std::size_t>(c.column)][static_cast<std::size_t>(c.row)];
    };
    SelectedCubes.clear();
    for (auto i : m.selectedCubes) SelectedCubes.push_back(record(i));
    OrderAnim.clear();
    for (auto i : m.orderAnim) OrderAnim.push_back(record(i)->GO);
    SelectedCubesToExplode.clear();
    for (auto i : m.selectedCubesToExplode) SelectedCubesToExplode.push_back(record(i));
    SelectedCubesTwister.clear();
    for (auto i : m.selectedCubesTwister) SelectedCubesTwister.push_back(record(i));
    CanAnim = m.canAnim;
    HitTwister = m.hitTwister;
    ToNight = m.toNight;
    if (m.canChange) CanChange = true;
    move_ = m;
}

// ---- the frame ----

void GameGrid::update() {
    source->mute = !shared::Sound;

    if (waitwin) {
        shared::CanPlay = false;
        startSequence(WaitWinTimer());
        waitwin = false;
    }

    if (CanAddCoup) {
        CanAddCoup = false;
        NbreDeCoups -= 1;
        SelectedCubes.clear();
    }

    int k = shared::ColorSelected;
    std::string selectedTag = colourTag(k);
    std::string selectedSprite;
    if (auto c = rules::colourFromNumber(k); c && *c != rules::Colour::None) selectedSprite = cellSprite(*rules::plainKind(*c));

    if (CanChange) {
        auto steps = move_ ? move_->sequence : std::vector<rules::SequenceStep>{};
        bool lock = move_ && move_->lockColor;
        startSequence(AnimationCubes(std::move(steps), lock));
        for (Cube* cube : SelectedCubes) {
            if (k == 0 || cube->GO->tag() == selectedTag) {
                CanChange = false;
                return;
            }
            if (auto* sr = cube->GO->get<eng::SpriteRenderer>()) sr->sprite = selectedSprite;
            playOn(cube->GO, "Moove");
            cube->GO->setTag(selectedTag);
            if (CanBlob) {
                startSequence(BlobsAnims(PosX, PosY, k - 1));
                CanBlob = false;
            }
        }
        if (!CanAnim) {
            SelectedCubes.clear();
            SelectedCubesToExplode.clear();
        }
        CanAddCoup = true;
        CanChange = false;
    }

    if (EndAnim) {
        for (Cube* cube : SelectedCubesToExplode) {
            if (!changesColour()) {
                shared::CanPlay = true;
                EndAnim = false;
                return;
            }
            playOn(cube->GO, "Moove");
            setCell(*cube->GO, selectedTag);
        }
        SelectedCubesToExplode.clear();
        EndAnim = false;
        CanAnim = false;
        waitwin = true;
        OrderAnim.clear();
    }

    if (CanChangeTwister && !HitTwister) {
        if (k != 0)
            for (Cube* cube : SelectedCubesTwister) {
                if (cube->GO->tag() == selectedTag) continue;
                if (auto* sr = cube->GO->get<eng::SpriteRenderer>()) sr->sprite = selectedSprite;
                playOn(cube->GO, "Moove");
                cube->GO->setTag(selectedTag);
            }
        if (!CanAnim) {
            SelectedCubes.clear();
            SelectedCubesToExplode.clear();
            waitwin = true;
        }
        SelectedCubesTwister.clear();
        CanChangeTwister = false;
    }

    if (NbreDeCoups >= 1 && NbreDeCoups <= 6 && NbreCoups)
        if (auto* img = NbreCoups->get<eng::Image>()) img->sprite = Digits[static_cast<std::size_t>(NbreDeCoups - 1)];

    // The tap is taken last, so that the move it marks is recoloured in the next frame.
    if (engine().pointer().pressBegan && !Win && !Loose && GameBegin && shared::CanPlay) tap();
}

// ---- the move's sequence ----

eng::Task GameGrid::AnimationCubes(std::vector<rules::SequenceStep> steps, bool lockColor) {
    shared::CanPlay = false;
    bool crunchSound = true, iceSound = true;
    for (const rules::SequenceStep& step : steps) {
        eng::GameObject* x = nullptr;
        if (step.action != rules::Action::Pause) {
            rules::Cell c = rules::cellAt(step.cell);
            x = CubeArray[static_cast<std::size_t>(c.column)][static_cast<std::size_t>(c.row)]->GO;
        }
        std::string becomes = step.action == rules::Action::Pause ? std::string() : std::string(rules::tag(step.becomes));
        switch (step.action) {
        case rules::Action::Blast:
            source->playOneShot(Explode_Sound, 1);
            playOn(overlayOf("ExplodeAnim", *x), "ExplodeBlockSpriteAnim");
            break;
        case rules::Action::Spin:
            source->playOneShot(Twister_Sound, 1);
            playOn(overlayOf("TwisterAnim", *x), "CrunchAnim");
            break;
        case rules::Action::Break:
            if (crunchSound) source->playOneShot(Crunch_Sound, CrunchBlock_Sound);
            crunchSound = false;
            playOn(overlayOf("RealCrunchAnim", *x), "CrunchRealAnim");
            playOn(x, "Moove");
            setCell(*x, becomes);
            break;
        case rules::Action::Freeze: {
            if (iceSound) source->playOneShot(Ice_Sound, IceBlock_Sound);
            iceSound = false;
            playOn(overlayOf("IceAnim", *x), "IceAnime");
            setCell(*x, becomes);
            if (auto colour = rules::colourOf(step.becomes)) {
                shared::paletteUsable(rules::number(*colour)) = false;
                if (auto* gel = Gel[static_cast<std::size_t>(rules::code(step.becomes))]) gel->setActive(true);
            }
            break;
        }
        case rules::Action::Burst:
            CanNight = true;
            source->playOneShot(Citrouille_Sound, Halloween_sound);
            playOn(overlayOf("ExplodeCitrouille", *x), "ExplodeCitrouille");
            setCell(*x, becomes);
            break;
        case rules::Action::Pause:
            break;
        }
        if (step.seconds > 0) co_await eng::Wait{step.seconds};
        if (step.action == rules::Action::Spin) {
            CanChangeTwister = true;
            setCell(*x, becomes);
        }
    }
    if (lockColor) LockColor = true;
    if (ToNight && CanNight) startSequence(SetNight());
    else if (CurrentNight && !ToNight && !CanNight && changesColour()) startSequence(UnSetNight());
    if (!CanAnim) OrderAnim.clear();
    EndAnim = true;
    HitTwister = false;
}

eng::Task GameGrid::BlobsAnims(float x, float y, int i) {
    static constexpr const char* kStates[] = {"BlueAnim", "RedAnim", "YellowAnim", "GreenAnim", "WhiteAnim"};
    if (i < 0 || i > 4 || !BlobAnims[static_cast<std::size_t>(i)]) co_return;
    auto& splash = engine().instantiate(*BlobAnims[static_cast<std::size_t>(i)], {x, y, 0});
    playOn(&splash, kStates[i]);
    eng::GameObject::Id id = splash.id();
    co_await eng::Wait{0.5};
    if (auto* s = engine().findById(id)) engine().destroy(*s);
    co_await eng::Wait{1.0};
}

// ---- the night ----

eng::Task GameGrid::SetNight() {
    CurrentNight = true;
    co_await eng::Wait{0.2};
    playOn(Background, "BackGroundFondu");
    playOn(CubeBackground, "CubeFondu");
    for (Cube* cube : Fondu)
        if (cube->GO->tag() != "Halloween") playOn(cube->GO, "Fondu");
    ToNight = false;
    CanNight = false;
}

eng::Task GameGrid::UnSetNight() {
    playOn(Background, "BackGroundUnFondu");
    playOn(CubeBackground, "CubeUnFondu");
    CurrentNight = false;
    co_await eng::Wait{0.5};
    for (Cube* cube : Fondu) {
        const std::string& t = cube->GO->tag();
        if (t == "Halloween") continue;
        auto* sr = cube->GO->get<eng::SpriteRenderer>();
        auto kind = rules::kindFromTag(t);
        if (sr && kind && *kind != rules::Kind::Ice && *kind != rules::Kind::Twister) sr->sprite = cellSprite(*kind);
        if (sr && sr->color.a != 1.f) playOn(cube->GO, "UnFondu");
    }
    ToNight = false;
}

// ---- end of move ----

eng::Task GameGrid::WaitWinTimer() {
    co_await eng::Wait{0.3};
    WinTest();
}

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
    for (int c : counts) won = won || c == Column * Row;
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
        if (!gameOverRun_) {
            gameOverRun_ = true;
            GameOver();
        }
    } else {
        CanShowSolution = true;
    }
    CanBlob = true;
    shared::CanPlay = true;
    startSequence(Desactive_Astuce_Hand());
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
    if (isLevelThreeOfFirstChapter() && plain.getInt(keys::Nbre_Echec_Level_3) == 3)
        plain.setInt(keys::Nbre_Echec_Level_3, 0);
    Avancement = toInt(Level) + 1;
    shared::ColorSelected = 0;
    if (auto updated = applyLevelWin(record, shared::SceneNumber, toInt(Level), &engine().log())) {
        shared::CanUnlockAnim = true;
        Sauvegarde->sauvegarde(*updated);
    }
    playOn(engine().find("CanvasQuit/GameWin"), "NewWinAnim");
    playOn(engine().find("CanvasQuit/GameWin/Bot/ButtonShare"), "ShareFBFonduWinScreen");
    co_await eng::Wait{0.7};
    co_await eng::Wait{0.2};
    static constexpr const char* kStates[] = {"YellowAnim", "BlueAnim", "RedAnim", "GreenAnim"};
    for (int n = 0; n < 5; ++n) {
        if (n > 0) co_await eng::Wait{0.2};
        int a = engine().random().range(0, 4);
        int x = engine().random().range(-3, 3);
        float y = engine().random().range(-5.5f, 5.5f);
        eng::GameObject* tmpl = BlobAnims[static_cast<std::size_t>(a)];
        if (!tmpl) continue;
        auto& splash = engine().instantiate(*tmpl, {static_cast<float>(x), y, 0});
        splash.localScale = {BlobSize, BlobSize, 0};
        source->playOneShot(Blob_Sound, 3);
        playOn(&splash, kStates[a]);
    }
}

void GameGrid::GameOver() {
    if (isLevelThreeOfFirstChapter()) {
        auto& plain = *engine().services().plain;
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

eng::Task GameGrid::Desactive_Astuce_Hand() {
    co_await eng::Wait{0.1};
    if (Main_Astuce) Main_Astuce->setActive(false);
    Solution_En_Cours += 1;
    if (!PlayerPlay) shared::ColorSelected = 0;
    if (Win || Loose) co_return;
    shared::CanPlay = true;
    CanShowSolution = true;
}

void GameGrid::Recommencer() {
    if (!shared::CanPlay || Win || Loose) return;
    shared::RestartRequested = true;
    shared::CanPlay = false;
    playOn(engine().find("CanvasQuit/Image"), "QuitScreen");
}

// ---- inspector ----

void GameGrid::inspect(eng::Inspector& in) {
    in.field("Level", Level);
    in.field("Current_Level", Current_Level);
    in.field("JSONToLoad", JSONToLoad);
    in.field("NbreDeCoups", NbreDeCoups);
    in.field("HitObject", HitObject);
    in.field("PosX", PosX);
    in.field("PosY", PosY);
    for (auto [name, flag] : std::initializer_list<std::pair<const char*, bool*>>{
             {"GameBegin", &GameBegin}, {"Win", &Win}, {"Loose", &Loose}, {"CanChange", &CanChange},
             {"CanAddCoup", &CanAddCoup}, {"EndAnim", &EndAnim}, {"CanAnim", &CanAnim}, {"waitwin", &waitwin},
             {"LockColor", &LockColor}, {"PlayerPlay", &PlayerPlay}, {"CanBlob", &CanBlob},
             {"CanChangeTwister", &CanChangeTwister}, {"HitTwister", &HitTwister}, {"ToNight", &ToNight},
             {"CanNight", &CanNight}, {"CurrentNight", &CurrentNight}, {"CanShowSolution", &CanShowSolution},
             {"PlayTuto", &PlayTuto}})
        in.field(name, *flag);
    in.field("Avancement", Avancement);
    in.field("Solution_En_Cours", Solution_En_Cours);
    in.field("BuildError", BuildError);
    auto names = [](const std::vector<Cube*>& list) {
        std::string out;
        for (auto* c : list) out += (out.empty() ? "" : ",") + c->GO->name();
        return eng::Value{out};
    };
    in.readOnly("SelectedCubes", [this, names] { return names(SelectedCubes); });
    in.readOnly("SelectedCubesToExplode", [this, names] { return names(SelectedCubesToExplode); });
    in.readOnly("SelectedCubesTwister", [this, names] { return names(SelectedCubesTwister); });
    in.readOnly("OrderAnim", [this] {
        std::string out;
        for (auto* o : OrderAnim) out += (out.empty() ? "" : ",") + o->name();
        return eng::Value{out};
    });
    in.readOnly("Board", [this] {
        auto b = sceneBoard();
        return b ? eng::Value{b->text()} : eng::Value{};
    });
    in.op("Recommencer", [this] { Recommencer(); });
    in.op("WinTest", [this] { WinTest(); });
}

}  // namespace game
