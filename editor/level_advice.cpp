// The editor's advice.
#include "editor/level_advice.h"

#include "editor/level_editor.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "rules/record.h"
#include "rules/solver.h"
#include "settings/lang.h"

namespace game {

namespace {

// Tells the editor's user how few moves win the painted grid and how the typed count compares.
// update() moves between states held in board_, job_ and Optimum: a changed board drops the old
// answer, a board left still starts a background search, and a finished search sets Optimum.
// show() then turns that number into the two labels.
void setText(eng::GameObject* label, const std::string& text) {
    if (auto* t = label ? label->get<eng::Text>() : nullptr) t->text = text;
}

// The moves a try of this count allows: "1" to "6" as written; any other accepted count
// leaves none, so the first move ends the try as a one-move try would.
std::optional<int> allowedMoves(const std::string& count) {
    if (rules::checkCount(count) != rules::CountCheck::Accepted) return std::nullopt;
    if (count.size() == 1 && count[0] >= '1' && count[0] <= '6') return count[0] - '0';
    return 1;
}

}  // namespace

void LevelAdvice::start() { show(); }

void LevelAdvice::forget() {
    // Cancelling is a request, and the search may still be running. It holds its own shared
    // pointer to the outcome, so letting go of outcome_ here does not free what it writes to.
    if (job_) job_->cancel();
    job_.reset();
    outcome_.reset();
    Optimum = -1;
}

void LevelAdvice::update() {
    const auto* editor = engine().findObjectOfType<LevelEditor>();
    // The advice speaks of the grid: it makes way while a panel has the screen (a dim
    // darkens the grid but not a line of dark ink).
    const bool shown = !editor || editor->acceptsInput();
    for (eng::GameObject* label : {Best, Verdict})
        if (label) label->setActive(shown);
    const std::string record = editor ? editor->currentRecord() : std::string();
    // The cells alone: the count can change without a new search.
    const std::string board = record.substr(0, record.rfind(',') == std::string::npos ? 0 : record.rfind(',') + 1);
    const double now = engine().time().time;
    if (board != board_) {
        board_ = board;
        stillSince_ = now;
        forget();
    }
    if (!board_.empty() && !job_ && Optimum < 0 && now - stillSince_ >= kStill) {
        const rules::Result<rules::Record, rules::RecordError> parsed = rules::parseRecord(board_ + "1");
        if (parsed) {
            auto outcome = std::make_shared<Outcome>();
            outcome_ = outcome;
            const rules::Board cells = parsed->level.board;
            job_ = engine().services().background->run([outcome, cells](const std::atomic<bool>& stop) {
                rules::Solver solver(rules::ColourSet::all(), rules::Bounds::All, 18, rules::Grid::TryIt);
                solver.setStop(&stop);
                outcome->distance = solver.distance(cells, kMaxMoves);
                outcome->stopped = solver.stopped();
            });
        }
    }
    if (job_ && job_->done()) {
        const bool usable = !job_->failed() && outcome_ && !outcome_->stopped;
        if (usable) Optimum = outcome_->distance ? *outcome_->distance : kMaxMoves + 1;
        else engine().log().write("LevelAdvice: the search ended without an answer");
        job_.reset();
    }
    show();
}

void LevelAdvice::show() {
    if (Optimum < 0) {
        setText(Best, "");
        setText(Verdict, "");
        return;
    }
    // A key with no translation is shown as the key itself.
    auto text = [this](const char* key) { return Lang::Get(engine(), key).value_or(key); };
    if (Optimum > kMaxMoves) {
        setText(Best, text("game.editor.advice.none"));
        setText(Verdict, "");
        return;
    }
    std::string best = text(Optimum == 1 ? "game.editor.advice.best1" : "game.editor.advice.best");
    if (const auto at = best.find("{n}"); at != std::string::npos) best.replace(at, 3, std::to_string(Optimum));
    setText(Best, best);
    const auto* editor = engine().findObjectOfType<LevelEditor>();
    // With an Optimum of 4, a count of 3 reads as below, 4 as exact and 5 as above.
    const std::optional<int> allowed = editor ? allowedMoves(editor->countText()) : std::nullopt;
    if (!allowed) setText(Verdict, "");
    else if (*allowed < Optimum) setText(Verdict, text("game.editor.advice.below"));
    else if (*allowed == Optimum) setText(Verdict, text("game.editor.advice.exact"));
    else setText(Verdict, text("game.editor.advice.above"));
}

void LevelAdvice::onDestroy() {
    if (job_) job_->cancel();
}

void LevelAdvice::inspect(eng::Inspector& in) {
    in.field("Optimum", Optimum);
    in.field("Best", Best);
    in.field("Verdict", Verdict);
}

}  // namespace game
