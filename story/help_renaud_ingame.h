// The in-game tutor: Renaud explains a level over the puzzle itself, a line per tap on a
// banner over a blue veil; a "PAUSE" line hands play back until the grid resumes him,
// an "END" line removes him.
#pragma once

#include "engine/object.h"
#include "settings/lang.h"

#include <string>

namespace game {

class Help_Renaud_InGame : public eng::ComponentOf<Help_Renaud_InGame>, public Translated {
public:
    static constexpr const char* kTypeName = "Help_Renaud_InGame";
    // The line on show, again from the table (a marker is never shown).
    void retranslate() override;
    static constexpr double kAppearance = 1.5;    // from the veil to the banner
    static constexpr double kFirstTapDelay = 2;   // taps refused after an appearance
    static constexpr double kTapDelay = 1;        // taps refused after an accepted tap
    static constexpr double kHandDelay = 1;       // the tap hint shows this long after taps open
    static constexpr const char* kPause = "PAUSE";
    static constexpr const char* kEnd = "END";

    // Set in the scene.
    eng::GameObject *Voile_Bleu = nullptr, *Bandeau = nullptr, *Text_Bandeau = nullptr, *Personnage = nullptr,
                    *Main = nullptr;
    int chapitre = 1;
    bool CanClick = false;

    void start() override;
    void update() override;
    void inspect(eng::Inspector& in) override;

    // Resumes the tutor at the line after the shared `dialogue`, which the grid sets first.
    void Continue_Tuto();

    // The text of line n: key "game.dialogue.helpig." chapitre "." n; empty when the
    // texts have no such line.
    [[nodiscard]] std::string line(int n);

private:
    void showText(int n, const std::string& text);
    int shownLine_ = 0;  // the line number whose text the band shows; 0 for none
    eng::Task Base_Function();
    eng::Task TapDelay(double seconds);
    eng::Task Pause_Dialogue();
    void startTapDelay(double seconds);
    // What a tap on line `dialogue` (with this text) does.
    void act(const std::string& text);
    // A line missing from the texts: the tutor goes and gives play back, rather than
    // keep the grid waiting for a pause that never comes.
    void leave();

    eng::SequenceId delay_ = 0;
};

}  // namespace game
