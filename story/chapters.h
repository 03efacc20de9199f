// The eight chapters: their level files' letters, map operations and map objects.
#pragma once

#include <array>

namespace game {

struct ChapterInfo {
    const char* letter;      // the level file ("A".."H") and the solution file "Sol" + letter
    const char* operation;   // the map's button operation
    const char* mapObject;   // name of the chapter's object on the map
    const char* lockField;   // the UnlockQuartiers field showing it (none for the first)
    const char* darkSprite;  // the sprite a locked chapter shows
};

inline constexpr std::array<ChapterInfo, 8> kChapterTable{{
    {"A", "BlueSquare", "BlueSquare", "", ""},
    {"B", "LittleWood", "SparksHouse", "Sparks", "SparksBlack"},
    {"C", "Pumpkin", "PumpKin", "Pumpkin", "PumpkinBlack"},
    {"D", "Crunch", "ChapitreCrunch", "Toffee", "ToffeeBlack"},
    {"E", "Winter", "ChapitreWinter", "Frozen", "FrozenBlack"},
    {"F", "Malicisou_Boat", "MaliciousBoat", "Malicious", "MaliciousBlack"},
    {"G", "Red_Island", "RedIsland", "RedIsland", "RedIslandBlack"},
    {"H", "Rocky_Castle", "RockyCastle", "Rocky", "RockyBlack"},
}};

// Where the map's chapter objects live.
inline constexpr const char* kMapMid = "Canvas/ScrollView/ScrollRec/Content/Mid/";

}  // namespace game
