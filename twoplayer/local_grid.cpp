// The two-player grid: set-up, turns, the end-of-move test and the quit panel.
#include "local_grid.h"

#include "engine/engine.h"
#include "scene_base/values.h"
#include "twoplayer/multi_values.h"
#include "twoplayer/palettes_multi_local.h"

namespace game::multiplayer {

namespace {

void playOn(eng::GameObject* obj, const std::string& state) { eng::playState(obj, state, true); }

// The two-player grid reads its own palette and plays by the story's tap rules; it has
// no budget, no counter and no hint, so no hook of the story grid applies.
GridPolicy localPolicy() {
    // The policy holds pointers to the shared values, so the grid machinery and the palette work
    // on the same state.
    GridPolicy p;
    p.rules = rules::Grid::Story;
    p.canPlay = &multi::CanPlay;
    p.colorSelected = &multi::ColorSelected;
    // Colours count from 1 and slots from 0, so colour 1 goes to slot 0 and colour 5 to slot 4.
    for (int k = 1; k <= 5; ++k) p.palette[static_cast<std::size_t>(k - 1)] = &multi::paletteUsable(k);
    return p;
}

int countBelow(const eng::GameObject& o) {
    // The object counts for itself, so one with two childless children gives 3.
    int n = 1;
    for (auto* child : o.children()) n += countBelow(*child);
    return n;
}

// Sets a label's text; the label's rectangle bounds it, so the window shrinks or cuts a
// long name to fit.
void setText(eng::GameObject* label, const std::string& text) {
    if (auto* t = label ? label->get<eng::Text>() : nullptr) t->text = text;
}

}  // namespace

LocalGrid::LocalGrid() : ComponentOf(localPolicy()) {}
LocalGrid::LocalGrid(const LocalGrid& o) : ComponentOf(o) {}
LocalGrid::~LocalGrid() = default;

std::string LocalGrid::playerName(int player) const {
    return engine().services().plain->getString(player == 1 ? "Player1" : "Player2");
}

// ---- set-up ----

void LocalGrid::start() {
    // Draws 0 or 1, so either player may begin. The turn itself starts only once the grid is
    // built.
    Turn = engine().random().range(0, 2);
    resetPlayFlags();
    shared::CanLaunchLevel = true;
    startSequence(WaitForInitialise());
    resetPalette();
    if (WinScreen) WinScreen->setActive(false);
}

// Set-up runs in a fixed order: build at 0.6 s, then the first turn, then GameBegin 0.5 s later.
eng::Task LocalGrid::WaitForInitialise() {
    co_await eng::Wait{0.6};
    buildRandomGrid();
    // After a failed build no turn starts and GameBegin stays false, which also keeps the computer
    // from playing.
    if (!BuildError.empty()) co_return;
    startTurn(Turn);
    startSequence(BeginGame());
}

eng::Task LocalGrid::BeginGame() {
    co_await eng::Wait{0.5};
    GameBegin = true;
}

void LocalGrid::buildRandomGrid() {
    rules::Board board;
    auto& rng = engine().random();
    // Each cell is drawn on its own from codes 0 to 4, so the colours need not be evenly shared.
    // The code is dereferenced unchecked and must therefore name a kind.
    for (int c = 0; c < Column; ++c)
        for (int r = 0; r < Row; ++r) board.set(rules::Cell{c, r}, *rules::kindFromCode(rng.range(0, 5)));
    std::string why;
    if (!buildCells(board, &why)) {
        BuildError = why;
        engine().log().write("The two-player grid cannot be built: " + why);
    }
}

// ---- turns ----

bool LocalGrid::takesPointer() const { return !computerToPlay(); }

// Both conditions matter: with two people, Turn 1 is an ordinary turn that takes presses.
bool LocalGrid::computerToPlay() const { return multi::VsComputer && Turn == 1; }

void LocalGrid::startTurn(int turn) {
    if (turn == 0) Player1_Function();
    else Player2_Function();
}

void LocalGrid::Player1_Function() {
    setSelectedColour(0);
    Turn = 0;
    setText(Name, playerName(1));
    if (TurnFrame)
        if (auto* img = TurnFrame->get<eng::Image>()) img->sprite = "TurnPlayer1";
    if (auto* palette = PalettesMultiLocal::Current) {
        // A preview still held from the last turn would now show the holder's own colour.
        palette->PointerUp();
        palette->SetPalettePlayer("Player2");
        palette->showNoColour();
    }
    setText(PreviewOwner, playerName(2));
    setCanPlay(true);
}

void LocalGrid::Player2_Function() {
    setSelectedColour(0);
    Turn = 1;
    setText(Name, playerName(2));
    if (TurnFrame)
        if (auto* img = TurnFrame->get<eng::Image>()) img->sprite = "TurnPlayer2";
    if (auto* palette = PalettesMultiLocal::Current) {
        // A preview still held from the last turn would now show the holder's own colour.
        palette->PointerUp();
        palette->SetPalettePlayer("Player1");
        palette->showNoColour();
    }
    setText(PreviewOwner, playerName(1));
    setCanPlay(true);
}

// ---- end of move ----

std::array<int, 5> LocalGrid::colourCounts() const {
    std::array<int, 5> counts{};
    for (std::size_t i = 0; i < 5; ++i)
        for (auto* o : engine().findWithTag(kWinOrder[i])) counts[i] += countBelow(*o);
    return counts;
}

// Called at the end of a move: it either declares a winner or passes the turn. Both targets are
// tested whoever moved, so a player can complete the other's colour and make them win.
void LocalGrid::WinTest() {
    if (LockColor) {
        setSelectedColour(0);
        LockColor = false;
    }
    const auto counts = colourCounts();
    int winner = 0;
    // The count must equal the number of cells exactly, 36 on a six by six grid. Each cell must
    // therefore count as one, with no child below it and no other active object bearing the tag.
    for (std::size_t i = 0; i < 5 && winner == 0; ++i)
        if (counts[i] == Column * Row && multi::Player1_Color() == kWinOrder[i]) winner = 1;
    // Skipped once player 1 has won, so player 1 comes first should both targets be the same
    // colour.
    for (std::size_t i = 0; i < 5 && winner == 0; ++i)
        if (counts[i] == Column * Row && multi::Player2_Color() == kWinOrder[i]) winner = 2;
    if (winner != 0) showWinner(winner);
    else startTurn(Turn == 1 ? 0 : 1);
    CanBlob = true;
}

void LocalGrid::showWinner(int player) {
    // Play stays stopped: no move, no preview, no computer turn after a win.
    Win = true;
    // The reference picks the winner's shared counter. It is raised before the score text is made,
    // so a first win by player 1 shows "1 - 0".
    auto& wins = player == 1 ? multi::Wins1 : multi::Wins2;
    wins = wins() + 1;
    setText(WinText, playerName(player));
    setText(Score, std::to_string(multi::Wins1()) + " - " + std::to_string(multi::Wins2()));
    setText(ScoreNames[0], playerName(1));
    setText(ScoreNames[1], playerName(2));
    if (WinScreen) {
        WinScreen->setActive(true);
        playOn(WinScreen, "NewWinAnim");
    }
    engine().log().write(player == 1 ? "Player 1 Win" : "Player 2 Win");
    // A few splashes of the winner's colour over the grid.
    const std::string& tag = player == 1 ? multi::Player1_Color() : multi::Player2_Color();
    // This order differs from kWinOrder because the index also selects BlobAnims and kStates:
    // index 1 is red in all three. Change them together.
    static constexpr const char* kSplashOrder[5] = {"Bleu", "Rouge", "Jaune", "Vert", "Blanc"};
    static constexpr const char* kStates[5] = {"BlueAnim", "RedAnim", "YellowAnim", "GreenAnim", "WhiteAnim"};
    for (std::size_t i = 0; i < 5; ++i) {
        if (tag != kSplashOrder[i] || !BlobAnims[i]) continue;
        for (float x : {-2.f, 0.f, 2.f}) {
            auto& splash = engine().instantiate(*BlobAnims[i], {x, 0.9f, 0});
            splash.localScale = {3, 3, 0};
            playOn(&splash, kStates[i]);
        }
    }
}

// ---- the quit panel ----

void LocalGrid::Recommencer() {
    // Like the story's restart: not while a move plays out, and not after the win, which
    // has its own panel.
    if (!canPlay() || Win) return;
    // Records that this panel is what stopped play, which CancelQuit() needs to know before it may
    // open play again.
    quitOpen_ = true;
    // This pauses the computer as well: a wait in progress ends without a move, and a new one
    // starts after the cancel.
    setCanPlay(false);
    playOn(engine().find("CanvasQuit/Image"), "QuitScreen");
}

void LocalGrid::CancelQuit() {
    // Without this test a stray cancel could open play in the middle of a move or after a win.
    if (!quitOpen_) return;
    quitOpen_ = false;
    playOn(engine().find("CanvasQuit/Image"), "UnQuitScreen");
    // Turn is left alone, so the same player goes on.
    setCanPlay(true);
}

// ---- inspector ----

void LocalGrid::inspect(eng::Inspector& in) {
    inspectMachine(in);
    in.field("Turn", Turn);
    in.field("Name", Name);
    in.field("WinText", WinText);
    in.field("WinScreen", WinScreen);
    in.field("BuildError", BuildError);
    // These operations call the same methods as play does, so the guards in Recommencer and
    // CancelQuit hold here too.
    in.op("Player1_Function", [this] { Player1_Function(); });
    in.op("Player2_Function", [this] { Player2_Function(); });
    in.op("Recommencer", [this] { Recommencer(); });
    in.op("CancelQuit", [this] { CancelQuit(); });
}

}  // namespace game::multiplayer
