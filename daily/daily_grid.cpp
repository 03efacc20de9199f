// The daily grid's set-up, its part of the frame and of the tap, and its end test.
#include "daily/daily_grid.h"

#include "daily/daily_screen.h"
#include "engine/engine.h"
#include "rules/daily_level.h"
#include "scene_base/values.h"

namespace game {

namespace {

// The tags that can win: WinTest looks for one of them on every cell, so a board that still holds
// a cell with another tag is not won.
constexpr const char* kPlainTags[] = {"Rouge", "Bleu", "Vert", "Jaune", "Blanc"};

GridPolicy dailyPolicy() {
    GridPolicy p;
    p.rules = rules::Grid::Story;
    p.canPlay = &DailyGrid::CanPlay;
    p.colorSelected = &shared::ColorSelected;
    // Colours count from 1 and the array from 0, so colour 5 sits in slot 4.
    for (int k = 1; k <= 5; ++k) p.palette[static_cast<std::size_t>(k - 1)] = &shared::paletteUsable(k);
    return p;
}

// Gives nullptr when the scene has no such object, so callers test the result before handing
// anything over.
DailyScreen* screenOf(eng::Engine& e) {
    eng::GameObject* o = e.find("DailyScreen");
    return o ? o->get<DailyScreen>() : nullptr;
}

}  // namespace

eng::SharedValue<bool> DailyGrid::CanPlay{"DailyGrid.CanPlay", false};

DailyGrid::DailyGrid() : ComponentOf(dailyPolicy()) {}
DailyGrid::DailyGrid(const DailyGrid& o) : ComponentOf(o) {}
DailyGrid::~DailyGrid() = default;

// Reuses the object's source or adds one, so `source` is set even on a grid object built without
// sound.
void DailyGrid::awake() {
    source = gameObject().get<eng::AudioSource>();
    if (!source) source = &gameObject().add<eng::AudioSource>();
}

void DailyGrid::start() {
    resetPlayFlags();
    resetPalette();
    startSequence(WaitForInitialise());
}

eng::Task DailyGrid::WaitForInitialise() {
    co_await eng::Wait{0.6};
    InitialiseCubes();
    // A failed build ends the sequence here: the screen is not told that a level began, and
    // GameBegin is not set by BeginGame.
    if (!BuildError.empty()) co_return;
    NbreDeCoups = Optimum;
    showDigit();
    if (DailyScreen* screen = screenOf(engine())) screen->levelBegun(Day);
    startSequence(BeginGame());
}

eng::Task DailyGrid::BeginGame() {
    co_await eng::Wait{0.5};
    GameBegin = true;
    // The clock starts only now, so the waits of 0.6 and 0.5 seconds before play do not count in
    // the player's time.
    startedAt_ = engine().time().unscaledTime;
}

// Dealing and building can both fail. BuildError takes the dealer's error when there is no level,
// and the builder's reason otherwise. Day is set first, so it is known in either case.
void DailyGrid::InitialiseCubes() {
    Day = DailyScreen::dayPlayed(engine());
    const rules::Result<rules::DailyLevel, std::string> daily = rules::dealDaily(Day);
    std::string why;
    if (daily && buildCells(daily->level.board, &why)) {
        Optimum = daily->level.budget;
        Record = rules::dailyRecord(daily.value());
        return;
    }
    BuildError = daily ? why : daily.error();
    engine().log().write("The daily level cannot be built: " + BuildError);
    Loose = true;
    if (DailyScreen* screen = screenOf(engine())) screen->levelUnavailable();
}

void DailyGrid::showDigit() {
    // At 0 moves left no digit fits, so the counter keeps its last picture. A budget of 4 shows
    // Digits[3], "Quatre".
    if (NbreDeCoups >= 1 && NbreDeCoups <= 6 && NbreCoups)
        if (auto* img = NbreCoups->get<eng::Image>()) img->sprite = Digits[static_cast<std::size_t>(NbreDeCoups - 1)];
}

// ---- the daily's part of the frame and of the tap ----

void DailyGrid::frameStarts() {
    if (source) source->mute = !shared::Sound;
}

// The two counters move together, so moves left plus moves used stays equal to Optimum.
void DailyGrid::moveCounted() {
    NbreDeCoups -= 1;
    MovesUsed += 1;
}

void DailyGrid::frameSteps() { showDigit(); }

void DailyGrid::tapAccepted(int colour) {
    // Colours 2 then 5 give "25". The limits match what the history accepts: at most six
    // characters, each from '1' to '5'.
    if (colour >= 1 && colour <= 5 && Colours.size() < 6) Colours += static_cast<char>('0' + colour);
}

void DailyGrid::tapped() { eng::playState(NbreCoups, "UseCoup", true); }

// ---- the end test ----

void DailyGrid::WinTest() {
    if (LockColor) {
        setSelectedColour(0);
        LockColor = false;
    }
    bool full = false;
    for (const char* tag : kPlainTags) full = full || engine().findWithTag(tag).size() == Column * Row;
    // The full board is tested first, so filling it with the last move wins although no moves are
    // left.
    if (full) Win = true;
    else if (NbreDeCoups <= 0) Loose = true;
    if (Win || Loose) {
        if (CurrentNight) startSequence(UnSetNight());
        startSequence(EndLevel(Win));
    }
    CanBlob = true;
    setCanPlay(!Win && !Loose);
}

eng::Task DailyGrid::EndLevel(bool won) {
    setCanPlay(false);
    // Measured before the wait, so the panel's delay of 1.5 seconds is not added; fractions are
    // dropped, 12.9 becoming 12.
    const long long seconds = static_cast<long long>(engine().time().unscaledTime - startedAt_);
    co_await eng::Wait{kPanelDelay};
    // Looked up after the wait, since the screen may have gone in the meantime.
    DailyScreen* screen = screenOf(engine());
    if (!screen) co_return;
    if (won) screen->levelWon(Day, MovesUsed, Optimum, Colours, seconds);
    else screen->levelLost(MovesUsed, Optimum);
}

void DailyGrid::inspect(eng::Inspector& in) {
    inspectMachine(in);
    in.field("Day", Day);
    in.field("Optimum", Optimum);
    in.field("Record", Record);
    in.field("NbreDeCoups", NbreDeCoups);
    in.field("MovesUsed", MovesUsed);
    in.field("Colours", Colours);
    in.field("BuildError", BuildError);
}

}  // namespace game
