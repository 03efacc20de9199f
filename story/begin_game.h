// The intro and the ending: the mayor and the guide Renaud speak on a sign, one line per
// tap, then the scene leaves over the chapter map. Begin_Game.Level says which: 1 the
// intro, 2 the ending.
#pragma once

#include "engine/engine.h"
#include "engine/primitives.h"
#include "settings/lang.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace game {

class Begin_Game : public eng::ComponentOf<Begin_Game>, public Translated {
public:
    static constexpr const char* kTypeName = "Begin_Game";
    void retranslate() override {
        if (shownLine_) showLine(*shownLine_);
    }

    // The object survives loads: what it moves is held through safe references, and the
    // splash templates, which go with the "Interstitielle" scene, read as null after it.
    eng::ObjectRef Dialogue, Panneau, Maire, Renaud, Background, Main;
    std::string Cadre_Rouge = "CadreRouge", Cadre_Bleu = "CadreBleu";
    std::array<eng::ObjectRef, 4> blobs{};
    std::array<std::string, 2> Blob_Sounds{"Blob1", "Blob2"};
    eng::AudioSource* source = nullptr;

    int Dialogue_En_Cours = 0;
    bool CanClick = false, CanKill = true, CanLoadQuartiers = false;
    std::shared_ptr<eng::AsyncLoad> Load_Quartiers;

    void awake() override;
    void start() override;
    void update() override;
    void onSceneLoaded(const std::string& name) override;
    void inspect(eng::Inspector& in) override;

private:
    std::optional<int> shownLine_;  // the line number whose text the sign shows
    eng::Task opening(int level);
    eng::Task tapDelay();
    eng::Task handTimer();
    eng::Task changeOfSpeaker(int level);
    eng::Task departure();
    eng::Task splash();
    void showLine(int n);
    [[nodiscard]] std::string line(int n);

    bool departing_ = false;
};

}  // namespace game
