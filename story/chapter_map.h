// The chapter map: the chapter buttons, the lock display and each screen's chapter decor.
#pragma once

#include "engine/object.h"

#include <array>
#include <string>

namespace game {

class QuartiersScript : public eng::ComponentOf<QuartiersScript> {
public:
    static constexpr const char* kTypeName = "QuartiersScript";
    bool Can_Launch_Quartier = false;

    void start() override { Can_Launch_Quartier = true; }
    void inspect(eng::Inspector& in) override;
    void openChapter(int index);
    void MultiPlayer();
    // The daily level, beside the story: its scene "Daily".
    void Daily();
    void Quit();

private:
    eng::Task launchChapter();
};

class UnlockQuartiers : public eng::ComponentOf<UnlockQuartiers> {
public:
    static constexpr const char* kTypeName = "UnlockQuartiers";
    // The map objects by chapter (BlueSquare, Sparks, Pumpkin, Toffee, Frozen, Malicious,
    // RedIsland, Rocky) and the darkened sprites of chapters 1 to 7.
    std::array<eng::GameObject*, 8> objects{};
    std::array<std::string, 8> darkened{};
    std::string AvancementAll;

    void start() override;
    void inspect(eng::Inspector& in) override;
};

// Each screen's chapter decor: on the level selection the chapter's sign and decor show;
// on the map no chapter is being played.
class ResourcesToLoad : public eng::ComponentOf<ResourcesToLoad> {
public:
    static constexpr const char* kTypeName = "ResourcesToLoad";
    std::array<eng::GameObject*, 8> Panneaux{};
    std::array<eng::GameObject*, 8> Quartiers_Sprites{};
    void start() override;
};

}  // namespace game
