// The try-it grid's set-up, its part of the tap and its end test.
#include "editor/try_it_grid.h"

#include "editor/quit_editor.h"
#include "engine/engine.h"
#include "rules/record.h"
#include "save/keys.h"
#include "settings/toast_show.h"
#include "scene_base/values.h"

namespace game {

namespace {

// Builds the board from the stored working-level record, counts its moves down and decides whether
// the try is won or lost. start leads into two sequences: after 0.6 s the cells and the move count
// are set up, and 0.5 s later GameBegin is set. The hooks then adjust the shared tap and frame
// handling, while WinTest reads NbreDeCoups and the cell tags to set Win or Loose. Endings,
// including a record that cannot be built, go to the overlay through callQuitEditor.
constexpr const char* kPlainTags[] = {"Rouge", "Bleu", "Vert", "Jaune", "Blanc"};

GridPolicy tryItPolicy() {
    GridPolicy p;
    p.rules = rules::Grid::TryIt;
    p.canPlay = &EditorGridNew::CanPlay;
    p.colorSelected = &shared::ColorSelected;
    // Colours are numbered from 1 and palette slots from 0: colour 1 goes to slot 0, colour 5 to
    // slot 4.
    for (int k = 1; k <= 5; ++k) p.palette[static_cast<std::size_t>(k - 1)] = &shared::paletteUsable(k);
    p.tapSoundWithoutColour = true;
    return p;
}

}  // namespace

eng::SharedValue<bool> EditorGridNew::CanPlay{"EditorGridNew.CanPlay", false};

EditorGridNew::EditorGridNew() : ComponentOf(tryItPolicy()) {
    Halloween_sound = 2;
    IceBlock_Sound = 7;
    CrunchBlock_Sound = 7;
    Explode_Sound_Level = 2;
    Twister_Sound_Level = 2;
}
EditorGridNew::EditorGridNew(const EditorGridNew& o) : ComponentOf(o) {}
EditorGridNew::~EditorGridNew() = default;

void EditorGridNew::awake() {
    // Its effects play on a source of its own.
    source = gameObject().get<eng::AudioSource>();
    if (!source) source = &gameObject().add<eng::AudioSource>();
}

void EditorGridNew::start() {
    resetPlayFlags();
    EndAnimNight = false;
    resetPalette();
    startSequence(WaitForInitialise());
}

eng::Task EditorGridNew::WaitForInitialise() {
    co_await eng::Wait{0.6};
    InitialiseCubes();
    // InitialiseCubes has already asked for the failure panel in this case, so the move count and
    // BeginGame are skipped.
    if (!BuildError.empty()) co_return;
    InitialiseCoups();
    startSequence(BeginGame());
}

eng::Task EditorGridNew::BeginGame() {
    co_await eng::Wait{0.5};
    GameBegin = true;
}

void EditorGridNew::InitialiseCubes() {
    Record = engine().services().plain->getString(keys::EditorScript);
    const rules::Result<rules::Record, rules::RecordError> parsed = rules::parseRecord(Record);
    std::string why;
    // parsed is tested first because its level exists only after a successful parse; why is there
    // for buildCells to explain a refusal.
    if (parsed && buildCells(parsed->level.board, &why)) {
        count_ = parsed->count;
        return;
    }
    BuildError = parsed ? why : parsed.error().message();
    engine().log().write("The editor's level cannot be built: " + BuildError);
    ToastShow::MyShowToastMethod(engine(), kUnreadable);
    // Nothing to play: the failure panel is the way out.
    Loose = true;
    callQuitEditor("Fail");
}

void EditorGridNew::InitialiseCoups() {
    // Accepts a single character from 1 to 6: "4" gives 4 moves, while "0" or "12" leaves
    // NbreDeCoups as it was.
    if (count_.size() != 1 || count_[0] < '1' || count_[0] > '6') return;
    NbreDeCoups = count_[0] - '0';
    showDigit();
}

void EditorGridNew::showDigit() {
    // 4 moves left shows Digits[3]; at 0 no picture matches, so the image keeps its last one.
    if (NbreDeCoups >= 1 && NbreDeCoups <= 6 && NbreCoups)
        if (auto* img = NbreCoups->get<eng::Image>()) img->sprite = Digits[static_cast<std::size_t>(NbreDeCoups - 1)];
}

void EditorGridNew::callQuitEditor(const char* operation) {
    eng::GameObject* canvas = engine().find("CanvasQuit");
    auto* quit = canvas ? canvas->get<QuitEditor>() : nullptr;
    if (!quit) {
        engine().log().write(std::string("EditorGridNew: no QuitEditor on \"CanvasQuit\" for ") + operation);
        return;
    }
    // Only "Fail" is recognised: any other text validates the level, so a new operation name needs
    // its own branch.
    if (std::string_view(operation) == "Fail") quit->Fail();
    else quit->LevelValidate();
}

// ---- the try-it's part of the frame and of the tap ----

void EditorGridNew::frameStarts() {
    if (source) source->mute = !shared::Sound;
}

void EditorGridNew::moveCounted() { NbreDeCoups -= 1; }

void EditorGridNew::frameSteps() { showDigit(); }

void EditorGridNew::markTapped(Cube* cube, int column, int row, const std::string& tag) {
    // A tap on the selected colour marks nothing and is not counted; the end test follows.
    const int k = selectedColour();
    if (k != 0 && tag == colourTag(k)) {
        waitwin = true;
        return;
    }
    MarkCubes(cube, column, row, tag);
}

void EditorGridNew::tapped() { eng::playState(NbreCoups, "UseCoup", true); }

// ---- the end test ----

void EditorGridNew::WinTest() {
    // Given up while the move played: the end is already decided.
    if (Win || Loose) {
        CanBlob = true;
        return;
    }
    if (LockColor) {
        setSelectedColour(0);
        LockColor = false;
    }
    bool full = false;
    // One tag must cover the whole board: on 5 by 6 cells, 30 active objects have to share it, and
    // one cell tagged otherwise leaves full false.
    for (const char* tag : kPlainTags) full = full || engine().findWithTag(tag).size() == Column * Row;
    const int left = NbreDeCoups;
    // With the grid in one colour, 0 moves left wins and 2 left loses with the message; with mixed
    // colours, 0 left loses and 2 left plays on.
    if (full && left <= 0) {
        Win = true;
    } else if (full) {
        Loose = true;
        ToastShow::MyShowToastMethod(engine(), kTooManyMoves);
    } else if (left <= 0) {
        Loose = true;
    }
    if (Win || Loose) {
        if (CurrentNight) {
            EndAnimNight = false;
            startSequence(UnSetNight());
        }
        startSequence(Win ? GameWin() : GameOver());
    }
    CanBlob = true;
    setCanPlay(true);
}

void EditorGridNew::GiveUp() {
    if (Win || Loose) return;
    Loose = true;
    setCanPlay(false);
    callQuitEditor("Fail");
}

eng::Task EditorGridNew::GameWin() {
    setCanPlay(false);
    // EndAnimNight is read once, as the sequence begins: if it is already true, the panel opens
    // without the delay.
    if (!EndAnimNight) co_await eng::Wait{kPanelDelay};
    callQuitEditor("LevelValidate");
}

eng::Task EditorGridNew::GameOver() {
    setCanPlay(false);
    if (!EndAnimNight) co_await eng::Wait{kPanelDelay};
    callQuitEditor("Fail");
}

void EditorGridNew::inspect(eng::Inspector& in) {
    inspectMachine(in);
    in.field("EndAnimNight", EndAnimNight);
    in.field("NbreDeCoups", NbreDeCoups);
    in.field("Record", Record);
    in.field("BuildError", BuildError);
    in.field("Explode_Sound_Level", Explode_Sound_Level);
    in.field("Twister_Sound_Level", Twister_Sound_Level);
    in.op("GiveUp", [this] { GiveUp(); });
}

}  // namespace game
