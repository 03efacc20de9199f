// The small component that opens the encrypted store when its scene starts, with the
// password and salt of the build settings. The store stays open for the whole run.
#pragma once

#include "engine/component.h"

namespace game {

class SecurePrefsInit : public eng::ComponentOf<SecurePrefsInit> {
public:
    static constexpr const char* kTypeName = "SecurePrefsInit";
    // Done at creation, so that every other component of the scene finds the store open.
    void awake() override;
};

}  // namespace game
