// The overlay panels' texts and the quit panel's two wordings.
#include "settings/game_trad.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "save/decimal.h"
#include "screens/level_flow.h"
#include "settings/lang.h"
#include "scene_base/values.h"

namespace game {

void Game_trad::start() {
    if (auto* retry = Retry ? Retry->get<eng::Text>() : nullptr) retryOwnSize_ = retry->fontSize;
    setTexts();
}

void Game_trad::setTexts() {
    setTextFromKey(Yes, "game.qui.yes");
    setTextFromKey(No, "game.qui.no");
    setTextFromKey(Defeat, "game.loose.defeat");
    setTextFromKey(Retry, "game.loose.retry");
    setTextFromKey(Next, "game.win.next");
    // "Réessayer" is longer than "Retry": the French table gives the retry label's size.
    auto* retry = Retry ? Retry->get<eng::Text>() : nullptr;
    if (!retry) return;
    retry->fontSize = retryOwnSize_;
    if (Lang::Get(engine(), "game.language") != "fr") return;
    std::string size = Lang::Get(engine(), "game.font.size").value_or("");
    auto points = parseDecimal(size);
    if (points && *points > 0) retry->fontSize = *points;
    else engine().log().write("Game_trad: game.font.size (\"" + size + "\") is not a font size; the retry label keeps its own");
}

void Game_trad::update() {
    auto* question = Quit ? Quit->get<eng::Text>() : nullptr;
    if (!question) return;
    // The restart wording stays while the level reloads, after the grid has left
    // restart mode, until the panel has closed over the new grid.
    bool restart = shared::RestartRequested || DontDestroy::Reload_En_Cours;
    auto text = Lang::Get(engine(), restart ? "game.quit.recommencer" : "game.qui.quit");
    if (!text) return;
    question->text = *text;
    question->fontSize = restart ? kRestartFontSize : kQuitFontSize;
}

void Game_trad::inspect(eng::Inspector& in) {
    in.field("Yes", Yes);
    in.field("No", No);
    in.field("Defeat", Defeat);
    in.field("Retry", Retry);
    in.field("Next", Next);
    in.field("Quit", Quit);
}

}  // namespace game
