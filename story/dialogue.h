// The story's dialogues over a chapter's level selection: the blue veil, a resident
// sliding in, one line of the banner per tap; the chapter's opening, its milestones,
// the special cube's interlude and the way to the ending. A book button replays the
// dialogues the chapter has already passed.
#pragma once

#include "engine/engine.h"
#include "engine/primitives.h"
#include "settings/lang.h"

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The eight speaker layouts, named as the scene's data sets.
enum class SpeakerLayout { Base_data, Sparks_data, Rem_data, Mel_data, Mitchel_data, Rawne_data, Marco_data, Minimiss_data };

struct LayoutData {
    const char* name;
    int slot;                        // 1: `Personnage`, 2: `Personnage2`
    const char* portrait;            // the Dialogue field naming the sprite; nullptr: the slot's own
    float portraitScale;
    eng::Vec2 control;               // where `Personnage_Control` goes, world units
    std::optional<float> bannerX;    // nullopt: the banner keeps its horizontal position
    float bannerY;
    bool redBanner;                  // the banner takes the `Panneau_Rouge` sprite
    std::optional<float> textScale;  // nullopt: left as the scene has it
    eng::Vec2 hand;
    int fontSize;
};

[[nodiscard]] const LayoutData& layoutData(SpeakerLayout layout);

// The progress at which each dialogue of a chapter plays: its opening (1) and the
// milestones 3, 11, 21 and 41.
inline constexpr std::array<int, 5> kDialogueProgress{1, 3, 11, 21, 41};

// A dialogue of a chapter: its first line and its layout. `fontSize` overrides the
// layout's when set (the pumpkin hill's last dialogue).
struct DialogueStart {
    int progress;
    int line;
    SpeakerLayout layout;
    int fontSize = 0;
};

// Chapter `sceneNumber`'s dialogue at progress `q` (one of kDialogueProgress), or
// nullopt when the chapter has none there.
[[nodiscard]] std::optional<DialogueStart> chapterDialogue(int sceneNumber, int q);

// What the screen does when it starts.
struct DialogueChoice {
    enum class Kind { None, Dialogue, Ending };
    Kind kind = Kind::None;
    DialogueStart start{};
};
// The first match: the opening at q 1; a milestone at q 11, 21, 41 (or 3 in the first
// chapter) right after its win (`canUnlock`); the ending in place of the castle's last
// dialogue once `levelsWon` reaches 320.
[[nodiscard]] DialogueChoice chooseDialogue(int sceneNumber, int q, bool canUnlock, int levelsWon);

// Slot 2 for the pumpkin hill and the toffee street except at progress 11, 21 and 31.
[[nodiscard]] int speakerSlot(int sceneNumber, int q);

// The dialogues chapter `sceneNumber` has passed at progress `q`, in story order: the
// book's replay.
[[nodiscard]] std::vector<DialogueStart> passedDialogues(int sceneNumber, int q);

// The key of line `line` of chapter `chapter` (1..8): "game.dialogue.C.N".
[[nodiscard]] std::string dialogueKey(int chapter, int line);

class Dialogue : public eng::ComponentOf<Dialogue>, public Translated {
public:
    static constexpr const char* kTypeName = "Dialogue";
    // The line on show, again from the table.
    void retranslate() override {
        if (shownLine_) showLine(*shownLine_);
    }
    static constexpr int kLastLevelCount = 320;

    eng::GameObject *Voile_Bleu = nullptr, *Bandeau = nullptr, *Text_Bandeau = nullptr, *Main = nullptr,
                    *Personnage = nullptr, *Personnage2 = nullptr, *Personnage_Control = nullptr,
                    *Canvas_Base = nullptr;
    std::string Sparks = "PortraitSparks", Rem = "PortraitRem", Rawne = "PortraitRawne", Mitchel = "PortraitMitchel",
                Marco = "PortraitMarco", Mel = "PortraitMel", Minimiss = "PortraitMinimiss";
    std::string Panneau_Rouge = "BandeauRouge";
    std::array<eng::GameObject*, 4> blobs{};
    std::array<std::string, 2> Blob_Sounds{"Blob1", "Blob2"};
    eng::GameObject *Inter_Tuto_Explosif = nullptr, *Inter_Tuto_Halloween = nullptr, *Inter_Tuto_Crunch = nullptr,
                    *Inter_Tuto_Ice = nullptr, *Inter_Tuto_Twister = nullptr;
    eng::AudioSource* source = nullptr;
    eng::GameObject* Book = nullptr;  // the book button of the level selection
    eng::GameObject* CloseBook = nullptr;  // over the veil while the book replays

    int Chapitre_En_Cours = 0;
    int Dialogue_En_Cours = 1;
    bool CanClick = false;
    bool End = false;
    bool CanKill = true;
    bool Can_Play_Blob = true;
    bool CanTuto = false;
    bool End_Print_Tuto = false;
    int Tuto_Play = 0;
    eng::GameObject* Inter_Tuto = nullptr;
    std::shared_ptr<eng::AsyncLoad> Load_Ending;

    void awake() override;
    void start() override;
    void update() override;
    void inspect(eng::Inspector& in) override;
    // The book: replays the dialogues the chapter has passed, when nothing is showing.
    void Story_So_Far();
    // Ends the book's replay at once: the line showing leaves, nothing queued follows.
    // A story dialogue is not the player's to skip: outside a replay it does nothing.
    void Close_Book();

private:
    std::optional<int> shownLine_;  // the line number whose text the band shows
    void open(const DialogueStart& d);
    void applyLayout(const DialogueStart& d);
    void startEnding();
    [[nodiscard]] int progress() const;
    [[nodiscard]] int levelsWon() const;
    [[nodiscard]] eng::GameObject* slotObject(int slot) const;
    // The portrait field a layout names (nullptr: none, the slot keeps its own).
    [[nodiscard]] const std::string* portraitField(const char* field) const;
    // The text of a line; nullopt when it is "END" or the table lacks it (logged), both
    // ending the dialogue.
    [[nodiscard]] std::optional<std::string> line(int n);
    void showLine(int n);
    eng::Task tapDelay(double seconds);
    eng::Task handTimer();
    eng::Task appearance(int slot);
    eng::Task leaving();
    eng::Task splash();
    eng::Task showInterlude(eng::GameObject* panel);
    eng::Task dismissInterlude(eng::GameObject* panel);

    std::string ownPortrait_, ownBanner_;
    float ownBannerX_ = 0, ownTextScale_ = 1;
    int slot_ = 1;              // the slot of the dialogue showing
    int dialogueProgress_ = 0;  // the progress its slot rule reads in a replay
    bool open_ = false;         // a dialogue is showing and has not begun to leave
    bool replay_ = false;       // the dialogue showing is the book's
    std::deque<DialogueStart> replayQueue_;
};

// The text of an interlude panel: its description, by the panel's name.
class Explode_Trans : public eng::ComponentOf<Explode_Trans>, public Translated {
public:
    static constexpr const char* kTypeName = "Explode_Trans";
    void retranslate() override { start(); }
    eng::GameObject* Descriptif = nullptr;

    void start() override;
    void inspect(eng::Inspector& in) override;
    // The description key for a panel's name, or nullptr for a name of no interlude.
    [[nodiscard]] static const char* keyFor(const std::string& name);
};

}  // namespace game
