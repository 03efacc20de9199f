// The solver's advice in the editor: once the grid is complete and has stayed the same
// for half a second, the fewest moves that win it under the try-it rules, and what that
// means for the typed count. Advice only: it never refuses a try. The search runs through
// the background-work service and is cancelled as soon as the grid changes.
#pragma once

#include "engine/background_work.h"
#include "engine/component.h"

#include <memory>
#include <optional>
#include <string>

namespace game {

class LevelAdvice : public eng::ComponentOf<LevelAdvice> {
public:
    static constexpr const char* kTypeName = "LevelAdvice";
    // Seconds the complete grid must stay unchanged before a search starts.
    static constexpr double kStill = 0.5;
    // The longest count a level may declare.
    static constexpr int kMaxMoves = 6;

    eng::GameObject* Best = nullptr;     // label: the fewest moves
    eng::GameObject* Verdict = nullptr;  // label: what the typed count can do

    // -1 while unknown (grid incomplete, changing or being searched); 0 to 6 the fewest
    // moves; 7 when no line of 6 moves or fewer wins.
    int Optimum = -1;

    void start() override;
    void update() override;
    void onDestroy() override;
    void inspect(eng::Inspector& in) override;

private:
    struct Outcome {
        std::optional<int> distance;
        bool stopped = false;
    };
    void forget();
    void show();

    std::string board_;  // the 36 cell codes searched or waited on
    double stillSince_ = 0;
    std::shared_ptr<eng::BackgroundJob> job_;
    std::shared_ptr<Outcome> outcome_;
};

}  // namespace game
