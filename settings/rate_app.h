// The rating link: the game's page in the device's app store application.
#pragma once

#include "engine/component.h"

namespace game {

class RateApp : public eng::ComponentOf<RateApp> {
public:
    static constexpr const char* kTypeName = "RateApp";
    // A device with no store application to take the link gets a short notice.
    void Rate_App_Button();
    void inspect(eng::Inspector& in) override;
};

}  // namespace game
