// The start-up screen and the main menu: the progress record of a first run, the play
// button's route to the intro or the chapter map, quitting, and the pool of splashes
// shown where the player taps.
#pragma once

#include "engine/engine.h"
#include "engine/primitives.h"

#include <array>
#include <string>
#include <vector>

namespace game {

// Waits 2 s, then loads the scene at build position 1 (the main menu) in the background.
class Load_Main_Menu : public eng::ComponentOf<Load_Main_Menu> {
public:
    static constexpr const char* kTypeName = "Load_Main_Menu";
    void start() override;

private:
    eng::Task waitThenLoad();
};

class MainMenuScript : public eng::ComponentOf<MainMenuScript> {
public:
    static constexpr const char* kTypeName = "MainMenuScript";
    eng::GameObject* PlayButton = nullptr;
    std::string Avance;

    void start() override;
    void inspect(eng::Inspector& in) override;
    void Return();

private:
    eng::Task play(std::string record);
};

class Quit_App : public eng::ComponentOf<Quit_App> {
public:
    static constexpr const char* kTypeName = "Quit_App";
    void inspect(eng::Inspector& in) override;
    void Quit();
};

class ObjectPooler : public eng::ComponentOf<ObjectPooler> {
public:
    static constexpr const char* kTypeName = "ObjectPooler";
    static inline ObjectPooler* current = nullptr;
    eng::GameObject *BlobBleu = nullptr, *BlobRouge = nullptr, *BlobVert = nullptr, *BlobBlanc = nullptr,
                    *BlobJaune = nullptr;
    int Amount_Per_Blob = 2;
    std::vector<eng::GameObject*> PooledObjects;
    std::array<std::string, 2> Blobs_Sounds{"Blob1", "Blob2"};
    eng::AudioSource* audio = nullptr;

    void start() override;
    void onDestroy() override {
        if (current == this) current = nullptr;
    }
    // A free splash, or nullptr when every draw found a busy one; plays a splash sound
    // either way.
    eng::GameObject* GetPooledBlob();
};

// Shows a pooled splash where the player taps.
class PoolObject : public eng::ComponentOf<PoolObject> {
public:
    static constexpr const char* kTypeName = "PoolObject";
    void update() override;
    void inspect(eng::Inspector& in) override;
    void Clic();

private:
    eng::Task hideLater(eng::GameObject::Id blob);
};

class Get_Canvas_Quit : public eng::ComponentOf<Get_Canvas_Quit> {
public:
    static constexpr const char* kTypeName = "Get_Canvas_Quit";
    [[nodiscard]] eng::Canvas* Return_Canvas_Quit() const { return gameObject().get<eng::Canvas>(); }
};

class Get_Main_Camera : public eng::ComponentOf<Get_Main_Camera> {
public:
    static constexpr const char* kTypeName = "Get_Main_Camera";
    [[nodiscard]] eng::Camera* Get_Camera() const { return gameObject().get<eng::Camera>(); }
};

}  // namespace game
