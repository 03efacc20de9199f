// The progress sync (`SaveBDD`): with a social login it fetches the player's record from
// the progress server, merges the progress slot by slot, takes the server's diamonds and
// hints as the truth, stores the result and sends the merged progress back. It binds
// the device's save to the first social account seen and refuses any other. One sync
// object at a time; it survives scene loads and removes itself 2 s after a sync.
#pragma once

#include "engine/component.h"
#include "engine/task.h"

#include <string>

namespace eng {
class Engine;
}

namespace game {

class SaveBDD : public eng::ComponentOf<SaveBDD> {
public:
    static constexpr const char* kTypeName = "SaveBDD";
    static constexpr double kSelfRemoval = 2.0;  // seconds of game time
    static constexpr char kRestoredKey[] = "game.sync.restored";

    // How the sync tells the player something, by text key. The texts live above this
    // layer, so the game plugs its notice in when it registers its scenes; without one,
    // nothing is shown.
    using KeyNotice = void (*)(eng::Engine&, const char* key);
    static void setNotice(KeyNotice notice);

    // The current sync object, or nullptr.
    [[nodiscard]] static SaveBDD* Current(eng::Engine& engine);
    // A login screen's request: the current object syncs, or, when none exists (it has
    // removed itself), a new one is made and syncs without initialising the platform.
    static void RequestSync(eng::Engine& engine);

    // Made by a scene: initialises the social platform when it starts. Made on request:
    // syncs at once instead.
    bool initialisePlatform = true;

    void start() override;
    void LaunchAll();
    void inspect(eng::Inspector& in) override;

    // Neither a dropped copy nor on its way out.
    [[nodiscard]] bool live() const { return !duplicate_ && !removing_; }

    // Observable progress of the sync, for the simulator and tests.
    std::string phase = "idle";
    int restored = 0;  // syncs that raised a local slot

private:
    eng::Task Initialise();
    eng::Task Sync();
    eng::Task RemoveSelf();
    eng::SequenceId sync_ = 0;
    bool removing_ = false;
    bool duplicate_ = false;
};

}  // namespace game
