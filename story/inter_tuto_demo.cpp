// The interlude's looping move.
#include "inter_tuto_demo.h"

#include "core/sprites.h"
#include "rules/resolve.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

// Pairs each interlude with a board and a move, and plays such a move over and over on a small
// picture board. Board and Move must be filled in before start runs: it finds the component's own
// objects, parses the two texts and has the rules resolve the move once. loop then replays that
// stored result without asking the rules again: starting board, tap, flood colour, one effect per
// step, final board.
constexpr std::array<InterludeDemo, 5> kDemos{{
    {"InterTutoExplosif", "GGGGGG/GBBBBG/GBXRBG/GBRRBG/GBBBBG/GGGGGG", "1.1:R", rules::Action::Blast},
    {"InterTutoHalloween", "YYYYYY/YYYYYY/RRRPRR/RRRRRR/BBBBBB/BBBBBB", "0.2:Y", rules::Action::Burst},
    {"InterTutoCrunch", "BBBBBB/BGGGGB/BGrrGB/BGrrGB/BGGGGB/BBBBBB", "1.1:B", rules::Action::Break},
    {"InterTutoIce", "WWWWWW/WBBBBW/WBIBBW/WBBBBW/WWWWWW/WWWWWW", "1.2:W", rules::Action::Freeze},
    {"InterTutoTwister", "BRRRRB/RRRRRR/BRRRRB/GGTGGG/BBBBGG/BBBBGG", "0.0:Y", rules::Action::Spin},
}};

}  // namespace

// Matches by substring, so a name with something added, such as "InterTutoIce2", still finds its
// entry. The first match wins, and nullptr means the name holds none of them. The pointer is to
// static data and stays valid.
const InterludeDemo* interludeDemo(const std::string& interludeName) {
    for (const auto& d : kDemos)
        if (interludeName.find(d.interlude) != std::string::npos) return &d;
    return nullptr;
}

eng::GameObject* ownObject(eng::GameObject& self, eng::GameObject* held, const char* path) {
    // The walk starts at `held` itself and climbs to the root. A null `held` skips the loop and
    // goes straight to the path. Without this check a copy would draw on its template's objects.
    for (const eng::GameObject* p = held; p; p = p->parent())
        if (p == &self) return held;
    return self.find(path);
}

// Changes sprites only, and passes over a cell that is missing or has no image.
void InterTutoDemo::show(const rules::Board& board) {
    if (!Cells) return;
    for (int c = 0; c < rules::Column; ++c)
        for (int r = 0; r < rules::Row; ++r)
            if (auto* cell = Cells->find(rules::cellName({c, r})))
                if (auto* im = cell->get<eng::Image>()) im->sprite = cellSprite(board.at(rules::Cell{c, r}));
}

void InterTutoDemo::start() {
    Cells = ownObject(gameObject(), Cells, "Board");
    Hand = ownObject(gameObject(), Hand, "Main");
    Selected = ownObject(gameObject(), Selected, "Selected");
    if (!Cells) return;
    auto board = rules::Board::parse(Board);
    auto move = rules::parseMove(Move);
    if (!board || !move) {
        engine().log().write("InterTutoDemo: unreadable board or move on \"" + gameObject().path() + "\"");
        return;
    }
    // Drawn before the move is resolved, so a refused move still leaves the starting board on the
    // panel.
    show(board.value());
    auto result = rules::resolveTap(board.value(), move.value());
    if (!result) {
        engine().log().write("InterTutoDemo: the move " + Move + " is refused (" + std::string(rules::describe(result.error())) + ")");
        return;
    }
    if (Selected)
        if (auto* im = Selected->get<eng::Image>()) im->sprite = paletteSprite(move.value().colour);
    // loop takes its arguments by value, so they live in the coroutine and outlast the locals of
    // start.
    startSequence(loop(board.value(), result.value(), move.value().cell));
}

namespace {

// The overlay and the state each step of the move's sequence plays, as on the grid.
struct StepLook {
    const char* sprite;
    const char* state;
};
std::optional<StepLook> stepLook(rules::Action action) {
    switch (action) {
    case rules::Action::Blast: return StepLook{"ExplodeAnim", "ExplodeBlockSpriteAnim"};
    case rules::Action::Spin: return StepLook{"TwisterAnim", "CrunchAnim"};
    case rules::Action::Break: return StepLook{"RealCrunchAnim", "CrunchRealAnim"};
    case rules::Action::Freeze: return StepLook{"IceAnim", "IceAnime"};
    case rules::Action::Burst: return StepLook{"ExplodeCitrouille", "ExplodeCitrouille"};
    case rules::Action::Pause: break;
    }
    // A Pause step has no look: loop shows nothing new for it but still waits its time.
    return std::nullopt;
}

// Centres six cells a side on the origin of Cells: column 0 lands at (0 - 2.5) * 0.8 = -2 and
// column 5 at +2. Rows follow the same rule, row 0 having the lowest y.
eng::Vec3 cellPlace(rules::CellIndex i) {
    const rules::Cell c = rules::cellAt(i);
    const float p = InterTutoDemo::kCellPitch;
    return {(static_cast<float>(c.column) - 2.5f) * p, (static_cast<float>(c.row) - 2.5f) * p, 0};
}

}  // namespace

eng::Task InterTutoDemo::loop(rules::Board before, rules::MoveResult result, rules::Cell tapped) {
    const bool night = result.night == rules::NightChange::Falls;
    // One overlay of the board shows each step's effect in turn.
    auto& effect = engine().create("Effect", Cells);
    effect.size = {1.3f, 1.3f};
    effect.add<eng::Image>();
    effect.add<eng::Animator>();
    effect.setActive(false);
    // The id is kept instead of the reference because the object may be gone after a wait; it is
    // looked up again before each use.
    const eng::GameObject::Id effectId = effect.id();
    auto cell = [this](rules::CellIndex i) { return Cells->find(rules::cellName(rules::cellAt(i))); };
    // Never ends by itself. A round takes 3.9 s plus its steps, or 4.3 s when night falls.
    for (;;) {
        show(before);
        if (Hand) Hand->setActive(false);
        co_await eng::Wait{1.2};
        if (Hand) {
            eng::Vec3 at = cellPlace(tapped.index());
            // cellPlace is relative to Cells, so the position of Cells is added to reach the space
            // of its parent, where the hand is expected to be. For tapped cell 1.1 the centre is
            // (-1.2, -1.2) and the hand goes to (-0.95, -1.5) plus that position.
            Hand->localPosition = {at.x + 0.25f + Cells->localPosition.x, at.y - 0.3f + Cells->localPosition.y, 0};
            Hand->setActive(true);
        }
        eng::playState(Selected, "MoovePalette");
        co_await eng::Wait{0.4};
        // The flood region takes the colour at once, the specials' effects follow.
        if (auto kind = rules::plainKind(result.colour))
            for (std::size_t k = 0; k < result.floodRecoloured && k < result.selectedCubes.size(); ++k)
                if (auto* c = cell(result.selectedCubes[k])) {
                    // Only the first floodRecoloured entries of selectedCubes are painted here;
                    // the later ones wait for the final comparison below.
                    if (auto* im = c->get<eng::Image>()) im->sprite = cellSprite(*kind);
                    eng::playState(c, "Moove");
                }
        for (const auto& step : result.sequence) {
            auto look = stepLook(step.action);
            eng::GameObject* fx = engine().findById(effectId);
            if (look && fx) {
                fx->localPosition = cellPlace(step.cell);
                fx->get<eng::Image>()->sprite = look->sprite;
                fx->setActive(true);
                eng::playState(fx, look->state);
            }
            // Keeps each step readable and the loop short: a step of 0.1 s is shown for 0.25 s,
            // one of 2 s for 0.6 s.
            co_await eng::Wait{std::clamp(step.seconds, 0.25, 0.6)};
        }
        if (eng::GameObject* fx = engine().findById(effectId)) fx->setActive(false);
        for (rules::CellIndex i = 0; i < rules::CellCount; ++i) {
            auto* c = cell(i);
            auto* im = c ? c->get<eng::Image>() : nullptr;
            const std::string after = cellSprite(result.after.at(i));
            // Cells the flood already painted correctly are left alone, so only real changes
            // animate. Whatever the effects showed, the picture ends on the rules' own result.
            if (im && im->sprite != after) {
                im->sprite = after;
                eng::playState(c, "Moove");
            }
        }
        if (night)
            for (rules::CellIndex i = 0; i < rules::CellCount; ++i) eng::playState(cell(i), "Fondu");
        co_await eng::Wait{0.5};
        if (Hand) Hand->setActive(false);
        co_await eng::Wait{1.6};
        // Undoes the "Fondu" state before the next round draws the starting board; the longer wait
        // below leaves time for it.
        if (night)
            for (rules::CellIndex i = 0; i < rules::CellCount; ++i) eng::playState(cell(i), "UnFondu");
        co_await eng::Wait{night ? 0.6 : 0.2};
    }
}

void InterTutoDemo::inspect(eng::Inspector& in) {
    in.field("Board", Board);
    in.field("Move", Move);
    in.field("Cells", Cells);
    in.field("Hand", Hand);
    in.field("Selected", Selected);
}

}  // namespace game
