// The interlude's looping move.
#include "inter_tuto_demo.h"

#include "core/sprites.h"
#include "rules/resolve.h"

#include <array>

namespace game {

namespace {

constexpr std::array<InterludeDemo, 5> kDemos{{
    {"InterTutoExplosif", "GGGGGG/GBBBBG/GBXRBG/GBRRBG/GBBBBG/GGGGGG", "1.1:R", rules::Action::Blast},
    {"InterTutoHalloween", "YYYYYY/YYYYYY/RRRPRR/RRRRRR/BBBBBB/BBBBBB", "0.2:Y", rules::Action::Burst},
    {"InterTutoCrunch", "BBBBBB/BGGGGB/BGrrGB/BGrrGB/BGGGGB/BBBBBB", "1.1:B", rules::Action::Break},
    {"InterTutoIce", "WWWWWW/WBBBBW/WBIBBW/WBBBBW/WWWWWW/WWWWWW", "1.2:W", rules::Action::Freeze},
    {"InterTutoTwister", "BRRRRB/RRRRRR/BRRRRB/GGTGGG/BBBBGG/BBBBGG", "0.0:Y", rules::Action::Spin},
}};

}  // namespace

const InterludeDemo* interludeDemo(const std::string& interludeName) {
    for (const auto& d : kDemos)
        if (interludeName.find(d.interlude) != std::string::npos) return &d;
    return nullptr;
}

eng::GameObject* ownObject(eng::GameObject& self, eng::GameObject* held, const char* path) {
    for (const eng::GameObject* p = held; p; p = p->parent())
        if (p == &self) return held;
    return self.find(path);
}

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
    show(board.value());
    auto result = rules::resolveTap(board.value(), move.value());
    if (!result) {
        engine().log().write("InterTutoDemo: the move " + Move + " is refused (" + std::string(rules::describe(result.error())) + ")");
        return;
    }
    if (Selected)
        if (auto* im = Selected->get<eng::Image>()) im->sprite = paletteSprite(move.value().colour);
    startSequence(loop(board.value(), result.value(), move.value().cell));
}

eng::Task InterTutoDemo::loop(rules::Board before, rules::MoveResult result, rules::Cell tapped) {
    const bool night = result.night == rules::NightChange::Falls;
    for (;;) {
        show(before);
        if (Hand) Hand->setActive(false);
        co_await eng::Wait{1.2};
        if (Hand) {
            Hand->localPosition = {(static_cast<float>(tapped.column) - 2.5f) * kCellPitch + 0.25f + Cells->localPosition.x,
                                   (static_cast<float>(tapped.row) - 2.5f) * kCellPitch - 0.3f + Cells->localPosition.y, 0};
            Hand->setActive(true);
        }
        eng::playState(Selected, "MoovePalette");
        co_await eng::Wait{0.5};
        show(result.after);
        for (rules::CellIndex i = 0; i < rules::CellCount; ++i)
            if (before.at(i) != result.after.at(i)) eng::playState(Cells->find(rules::cellName(rules::cellAt(i))), "Moove");
        if (night)
            for (auto* cell : Cells->children()) eng::playState(cell, "Fondu");
        co_await eng::Wait{0.6};
        if (Hand) Hand->setActive(false);
        co_await eng::Wait{1.6};
        if (night)
            for (auto* cell : Cells->children()) eng::playState(cell, "UnFondu");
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
