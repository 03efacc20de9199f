// The shared move machinery: cells, tap, marking, frame steps, sequence, night, splash.
#include "grid_machine.h"

#include "core/palette_machine.h"
#include "core/sprites.h"
#include "engine/engine.h"
#include "rules/level.h"

#include <cmath>

namespace game {

namespace {

// Backdrops carry their animator on a child: every state the grid plays looks below too.
void playOn(eng::GameObject* obj, const std::string& state) { eng::playState(obj, state, true); }

// A name that does not parse gives 0 with no sign of failure, so pass only cells named by
// buildCells.
rules::CellIndex indexOf(const eng::GameObject& cell) {
    auto c = rules::parseCellName(cell.name());
    return c ? c->index() : 0;
}

}  // namespace

// Empty both for a number that is no colour and for a colour without a plain kind; callers that
// compare tags test for k == 0 themselves.
std::string colourTag(int k) {
    auto c = rules::colourFromNumber(k);
    auto kind = c ? rules::plainKind(*c) : std::nullopt;
    return kind ? std::string(rules::tag(*kind)) : std::string();
}

bool isPlainTag(const std::string& t) {
    auto kind = rules::kindFromTag(t);
    return kind && rules::isPlain(*kind);
}

GridMachine::GridMachine(GridPolicy policy) : policy_(policy) {}
// Only the base and the policy are copied. The cell records belong to one grid through unique_ptr,
// so a copy starts without them and has to build its own.
GridMachine::GridMachine(const GridMachine& o) : eng::Component(o), policy_(o.policy_) {}
GridMachine::~GridMachine() = default;

void GridMachine::play(const std::string& clip, float volume) {
    if (source) source->playOneShot(clip, volume);
}

// Changes tag and picture together. The tag is what sceneBoard reads back, so it is the cell's
// real state; the sprite is only its look. A tag with no known kind serves as the sprite name
// itself.
void GridMachine::setCell(eng::GameObject& cell, const std::string& tag) {
    cell.setTag(tag);
    if (auto* sr = cell.get<eng::SpriteRenderer>()) {
        auto kind = rules::kindFromTag(tag);
        sr->sprite = kind ? cellSprite(*kind) : tag;
    }
}

// Overlays are tied to their cell by name alone: prefix "IceAnim" and cell "2.3" look for
// "IceAnim2.3". Renaming a cell after buildCells would cut that tie.
eng::GameObject* GridMachine::overlayOf(const char* prefix, const eng::GameObject& cell) const {
    return engine().findByName(std::string(prefix) + cell.name());
}

bool GridMachine::changesColour() const {
    int k = selectedColour();
    // HitObject holds the tag the tapped cell had at the tap, so the answer stays the same after
    // the cell itself has been recoloured.
    return k != 0 && HitObject != colourTag(k);
}

// ---- set-up ----

void GridMachine::resetPlayFlags() {
    CanNight = CanAnim = waitwin = false;
    setCanPlay(true);
    GameBegin = Win = Loose = CurrentNight = false;
}

void GridMachine::resetPalette() {
    setSelectedColour(0);
    for (int k = 1; k <= 5; ++k) paletteUsable(k) = true;
}

// Every cell's template is checked before the first one is instantiated, so a false result leaves
// no half-built grid behind.
bool GridMachine::buildCells(const rules::Board& board, std::string* why) {
    for (int c = 0; c < Column; ++c) {
        for (int r = 0; r < Row; ++r) {
            rules::Kind kind = board.at(rules::Cell{c, r});
            if (!CubesGen[static_cast<std::size_t>(rules::code(kind))]) {
                if (why) *why = "no cell template for code " + std::to_string(rules::code(kind));
                return false;
            }
        }
    }
    float z = gameObject().position().z;
    for (int c = 0; c < Column; ++c) {
        for (int r = 0; r < Row; ++r) {
            rules::Kind kind = board.at(rules::Cell{c, r});
            // Cells stand one unit apart: column 2, row 3 lands at (-0.5, 1.4). ripple counts its
            // steps on this spacing.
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
                // The name built here is the one overlayOf looks up later, so the prefixes used
                // there must match the rules' namePrefix.
                if (tmpl) engine().instantiate(*tmpl, {x, y, z}).setName(std::string(ov->namePrefix) + name);
            }
            cell.add<eng::Feedback>();
            // Each cell gets two records, one for Fondu and one for CubeArray, sharing the same
            // object. Compare their GO, never the Cube pointers. records_ owns both, and since it
            // holds unique_ptr the raw pointers survive its growth.
            records_.push_back(std::make_unique<Cube>(&cell));
            Fondu.push_back(records_.back().get());
            records_.push_back(std::make_unique<Cube>(&cell));
            CubeArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = records_.back().get();
            cell.setName(name);
        }
    }
    return true;
}

// Rebuilds the rules' board from the live tags. One missing cell or unknown tag voids the whole
// board, and MarkCubes then marks nothing.
std::optional<rules::Board> GridMachine::sceneBoard() const {
    rules::Board board;
    for (int c = 0; c < Column; ++c)
        for (int r = 0; r < Row; ++r) {
            Cube* cube = CubeArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            if (!cube) return std::nullopt;
            auto kind = rules::kindFromTag(cube->GO->tag());
            if (!kind) return std::nullopt;
            board.set(rules::Cell{c, r}, *kind);
        }
    // Frozen colours leave no trace in the cell tags that could be read here, so they are taken
    // from the palette flags.
    for (auto colour : rules::Colours)
        if (!paletteUsable(rules::number(colour))) board.freeze(colour);
    return board;
}

// ---- taps and the flood marking ----

void GridMachine::tapCell(int column, int row) {
    // The range is tested before the array is indexed, and tapsAllowed is asked here because tap
    // does not ask it; update does the same for the pointer.
    if (!rules::Cell{column, row}.inGrid() || !tapsAllowed()) return;
    if (Cube* cube = CubeArray[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]) tap(cube->GO);
}

void GridMachine::tap(eng::GameObject* hit) {
    if (!hit) return;
    std::string t = hit->tag();
    int k = selectedColour();
    // A cube tapped with no colour picked: the palette says so (drawing only).
    if (k == 0 && rules::parseCellName(hit->name()))
        if (PaletteMachine* palette = PaletteMachine::active(engine())) palette->refuse();
    // On the story grid a tap on a cell that already has the picked colour ends here with a sound,
    // before HitObject or any list changes. Other grids go on to the marking.
    if (policy_.rules == rules::Grid::Story && k != 0 && t == colourTag(k)) {
        play(Interdit, 1);
        return;
    }
    if (!isPlainTag(t)) return;
    auto cell = rules::parseCellName(hit->name());
    if (!cell) return;
    // From here on the tap counts. HitObject, PosX and PosY must be set before the marking and
    // outlive it: later frames use them for changesColour, the splash and the ripple.
    tapAccepted(k);
    HitObject = t;
    if (k != 0 || policy_.tapSoundWithoutColour) play(Blob_Sound, 3);
    PosX = hit->position().x;
    PosY = hit->position().y;
    SelectedCubes.clear();
    markTapped(CubeArray[static_cast<std::size_t>(cell->column)][static_cast<std::size_t>(cell->row)], cell->column,
               cell->row, t);
    tapped();
}

// Hands the machine's flags and lists to the rules as a GridMemory and takes the result back. No
// cell is recoloured here; update does that once CanChange is up. ColorToCompare only has to name
// a known kind.
void GridMachine::MarkCubes(Cube* cube, int column, int row, const std::string& ColorToCompare) {
    int k = selectedColour();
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
    auto result = rules::resolveHint(*board, rules::Move{rules::Cell{column, row}, *colour}, memory, policy_.rules);
    // A refused move leaves the lists, the flags and move_ as they were.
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
    // Raised here but never lowered; update lowers it when it takes the move up.
    if (m.canChange) CanChange = true;
    move_ = m;
}

// ---- the frame ----

void GridMachine::update() {
    // A move travels through this function by flags over several frames: CanChange recolours the
    // flood and starts the sequence, CanAddCoup counts the move, EndAnim finishes the cubes to
    // explode and waitwin starts the win test. waitwin and CanAddCoup are read above the blocks
    // that raise them, so they act one frame later; moving a block changes that timing.
    frameStarts();

    if (waitwin) {
        setCanPlay(false);
        startSequence(WaitWinTimer());
        waitwin = false;
    }

    if (CanAddCoup) {
        CanAddCoup = false;
        moveCounted();
        SelectedCubes.clear();
    }

    int k = selectedColour();
    std::string selectedTag = colourTag(k);
    std::string selectedSprite;
    // Colour::None is ruled out first because plainKind is dereferenced without a check.
    if (auto c = rules::colourFromNumber(k); c && *c != rules::Colour::None) selectedSprite = cellSprite(*rules::plainKind(*c));

    if (CanChange) {
        // The steps are copied out of move_ because the sequence runs on over later frames, when
        // move_ may already hold another move.
        auto steps = move_ ? move_->sequence : std::vector<rules::SequenceStep>{};
        bool lock = move_ && move_->lockColor;
        startSequence(AnimationCubes(std::move(steps), lock));
        for (Cube* cube : SelectedCubes) {
            // With no colour, or on meeting a cube that already has it, the whole update ends: the
            // move is not counted and no tap is read in this frame.
            if (k == 0 || cube->GO->tag() == selectedTag) {
                CanChange = false;
                return;
            }
            std::string before;
            // The old sprite has to be saved before it is overwritten, since ripple keeps showing
            // it until the wave arrives. A cube without a renderer leaves it empty, and ripple
            // then does nothing.
            if (auto* sr = cube->GO->get<eng::SpriteRenderer>()) before = sr->sprite, sr->sprite = selectedSprite;
            playOn(cube->GO, "Moove");
            cube->GO->setTag(selectedTag);
            ripple(*cube->GO, before);
            // Lowered after the first cube, so a flood of ten cubes makes one splash. The
            // templates count from 0: colour 1 uses entry 0.
            if (CanBlob) {
                startSequence(BlobsAnims(PosX, PosY, k - 1));
                CanBlob = false;
            }
        }
        // With CanAnim up the lists must stay, because the EndAnim block still needs
        // SelectedCubesToExplode when the sequence is over.
        if (!CanAnim) {
            SelectedCubes.clear();
            SelectedCubesToExplode.clear();
        }
        CanAddCoup = true;
        CanChange = false;
    }

    if (EndAnim) {
        for (Cube* cube : SelectedCubesToExplode) {
            // The answer does not depend on the cube, so the first one decides: play is given back
            // and no win test follows. An empty list skips this and goes straight on to waitwin.
            if (!changesColour()) {
                setCanPlay(true);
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

    // A spin raises CanChangeTwister midway, but HitTwister falls only at the end of
    // AnimationCubes, so these cubes wait for the whole sequence.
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
            // The EndAnim block may have raised this already in the same frame; being a flag, it
            // still starts a single test.
            waitwin = true;
        }
        SelectedCubesTwister.clear();
        CanChangeTwister = false;
    }

    frameSteps();

    // The tap is taken last, so that the move it marks is recoloured in the next frame.
    if (engine().pointer().pressBegan && tapsAllowed() && takesPointer()) {
        auto world = engine().pointer().world;
        tap(engine().raycast2D({world.x, world.y}));
    }
}

// The flood is drawn spreading from the tapped cube: each cube shows its old sprite,
// and starts its motion, kRippleStep seconds later per step of grid distance. The tag,
// the sprite and the state played are set at once as before.
void GridMachine::ripple(eng::GameObject& cell, const std::string& before) {
    auto* feedback = cell.get<eng::Feedback>();
    if (!feedback || before.empty()) return;
    const eng::Vec3 at = cell.position();
    // Rounding removes float noise from the one-unit spacing. A cube two columns and one row away
    // from the tap waits 3 times kRippleStep, the tapped cube not at all.
    const double steps = std::round(std::abs(at.x - PosX)) + std::round(std::abs(at.y - PosY));
    feedback->holdSprite(before, engine().time().time, kRippleStep * steps);
}

// ---- the move's sequence ----

eng::Task GridMachine::AnimationCubes(std::vector<rules::SequenceStep> steps, bool lockColor) {
    setCanPlay(false);
    // Breaks and freezes sound once per sequence however many cells they hit; blasts, spins and
    // bursts sound at each step.
    bool crunchSound = true, iceSound = true;
    for (const rules::SequenceStep& step : steps) {
        eng::GameObject* x = nullptr;
        // A pause names no cell, so x stays null for it and no branch that uses x may be reached
        // by one.
        if (step.action != rules::Action::Pause) {
            rules::Cell c = rules::cellAt(step.cell);
            x = CubeArray[static_cast<std::size_t>(c.column)][static_cast<std::size_t>(c.row)]->GO;
        }
        std::string becomes = step.action == rules::Action::Pause ? std::string() : std::string(rules::tag(step.becomes));
        switch (step.action) {
        case rules::Action::Blast:
            // Sound and overlay only: unlike a break, a blast leaves the cell's tag alone here.
            play(Explode_Sound, Explode_Sound_Level);
            playOn(overlayOf("ExplodeAnim", *x), "ExplodeBlockSpriteAnim");
            break;
        case rules::Action::Spin:
            play(Twister_Sound, Twister_Sound_Level);
            playOn(overlayOf("TwisterAnim", *x), "CrunchAnim");
            break;
        case rules::Action::Break:
            if (crunchSound) play(Crunch_Sound, CrunchBlock_Sound);
            crunchSound = false;
            playOn(overlayOf("RealCrunchAnim", *x), "CrunchRealAnim");
            playOn(x, "Moove");
            setCell(*x, becomes);
            break;
        case rules::Action::Freeze: {
            if (iceSound) play(Ice_Sound, IceBlock_Sound);
            iceSound = false;
            playOn(overlayOf("IceAnim", *x), "IceAnime");
            setCell(*x, becomes);
            if (auto colour = rules::colourOf(step.becomes)) {
                // Closing the colour reaches the rules through sceneBoard, which freezes it for
                // the next marking. The palette flag goes by colour number, Gel by the code of the
                // frozen kind.
                paletteUsable(rules::number(*colour)) = false;
                if (auto* gel = Gel[static_cast<std::size_t>(rules::code(step.becomes))]) gel->setActive(true);
            }
            break;
        }
        case rules::Action::Burst:
            // SetNight starts at the end only if a burst raised this and the rules raised ToNight.
            CanNight = true;
            play(Citrouille_Sound, Halloween_sound);
            playOn(overlayOf("ExplodeCitrouille", *x), "ExplodeCitrouille");
            setCell(*x, becomes);
            break;
        case rules::Action::Pause:
            break;
        }
        // Steps of zero seconds run on without a wait, so several cells can change together.
        if (step.seconds > 0) co_await eng::Wait{step.seconds};
        // The twister cell keeps its tag and sprite during its spin and changes after the wait;
        // breaks, freezes and bursts change their cell before it.
        if (step.action == rules::Action::Spin) {
            CanChangeTwister = true;
            setCell(*x, becomes);
        }
    }
    if (lockColor) LockColor = true;
    if (ToNight && CanNight) startSequence(SetNight());
    else if (CurrentNight && !ToNight && !CanNight && changesColour()) startSequence(UnSetNight());
    if (!CanAnim) OrderAnim.clear();
    // Hands the move back to update, which finishes the cubes to explode and asks for the win
    // test. It is raised after an empty sequence too, so every move gets there.
    EndAnim = true;
    HitTwister = false;
}

eng::Task GridMachine::BlobsAnims(float x, float y, int i) {
    static constexpr const char* kStates[] = {"BlueAnim", "RedAnim", "YellowAnim", "GreenAnim", "WhiteAnim"};
    if (i < 0 || i > 4 || !BlobAnims[static_cast<std::size_t>(i)]) co_return;
    auto& splash = engine().instantiate(*BlobAnims[static_cast<std::size_t>(i)], {x, y, 0});
    playOn(&splash, kStates[i]);
    // The id is kept across the wait instead of the reference, because the splash may be gone by
    // then, for instance with its scene.
    eng::GameObject::Id id = splash.id();
    co_await eng::Wait{0.5};
    if (auto* s = engine().findById(id)) engine().destroy(*s);
    co_await eng::Wait{1.0};
}

// ---- the night ----

eng::Task GridMachine::SetNight() {
    // Set before the wait, so a move marked during those 0.2 seconds is already resolved as a
    // night move.
    CurrentNight = true;
    co_await eng::Wait{0.2};
    playOn(Background, "BackGroundFondu");
    playOn(CubeBackground, "CubeFondu");
    for (Cube* cube : Fondu)
        if (cube->GO->tag() != "Halloween") playOn(cube->GO, "Fondu");
    ToNight = false;
    CanNight = false;
}

eng::Task GridMachine::UnSetNight() {
    playOn(Background, "BackGroundUnFondu");
    playOn(CubeBackground, "CubeUnFondu");
    // Lowered before the wait, so moves marked in the next half second count as day although the
    // cells still look dark.
    CurrentNight = false;
    co_await eng::Wait{0.5};
    for (Cube* cube : Fondu) {
        const std::string& t = cube->GO->tag();
        if (t == "Halloween") continue;
        auto* sr = cube->GO->get<eng::SpriteRenderer>();
        auto kind = rules::kindFromTag(t);
        // Sprites are taken from the tags as they are after the wait, so a cell recoloured
        // meanwhile gets its present colour. Ice and twister cells keep the sprite they have.
        if (sr && kind && *kind != rules::Kind::Ice && *kind != rules::Kind::Twister) sr->sprite = cellSprite(*kind);
        // Only a cell whose alpha is not full plays the way back; one that never faded stays
        // still.
        if (sr && sr->color.a != 1.f) playOn(cube->GO, "UnFondu");
    }
    ToNight = false;
    nightLifted();
}

// ---- end of move ----

eng::Task GridMachine::WaitWinTimer() {
    // update has called setCanPlay(false) before this starts, and nothing here gives play back:
    // that is left to WinTest and what follows it.
    co_await eng::Wait{0.3};
    WinTest();
}

// ---- inspector ----

void GridMachine::inspectMachine(eng::Inspector& in) {
    in.field("HitObject", HitObject);
    in.field("PosX", PosX);
    in.field("PosY", PosY);
    for (auto [name, flag] : std::initializer_list<std::pair<const char*, bool*>>{
             {"GameBegin", &GameBegin}, {"Win", &Win}, {"Loose", &Loose}, {"CanChange", &CanChange},
             {"CanAddCoup", &CanAddCoup}, {"EndAnim", &EndAnim}, {"CanAnim", &CanAnim}, {"waitwin", &waitwin},
             {"LockColor", &LockColor}, {"CanBlob", &CanBlob}, {"CanChangeTwister", &CanChangeTwister},
             {"HitTwister", &HitTwister}, {"ToNight", &ToNight}, {"CanNight", &CanNight},
             {"CurrentNight", &CurrentNight}})
        in.field(name, *flag);
    auto names = [](const std::vector<Cube*>& list) {
        std::string out;
        for (auto* c : list) out += (out.empty() ? "" : ",") + c->GO->name();
        return eng::Value{out};
    };
    // names is captured by copy, so the getter holds no reference to a local of this function.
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
        // An empty value means that sceneBoard met a missing cell or an unknown tag.
        return b ? eng::Value{b->text()} : eng::Value{};
    });
    // Runs the test at once, without the 0.3 second wait and without stopping play first.
    in.op("WinTest", [this] { WinTest(); });
}

}  // namespace game
