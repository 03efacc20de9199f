// The friends list ("FBPlayers"): one button per friend who plays, made from the
// template `Button` under the scroll content `Content`, in the friends answer's order
// whatever order the picture answers arrive in, each showing the friend's levels won
// once the graph's scores answer; and a back button to the scene the list was opened
// from.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/shared_value.h"
#include "engine/social.h"
#include "engine/task.h"
#include "settings/lang.h"

#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace social {

// "FBPlayerRecup.ReturnScene": where the list's back button leads, set by the screens
// that open the list when they are built.
extern eng::SharedValue<std::string> ReturnScene;

class FBPlayerRecup : public eng::ComponentOf<FBPlayerRecup>, public game::Translated {
public:
    static constexpr const char* kTypeName = "FBPlayerRecup";
    static constexpr float kSpacing = 50;  // between friend buttons, in the content's units

    static void Open(eng::Engine& engine);

    eng::GameObject* Button = nullptr;   // the friend-button template
    eng::GameObject* Content = nullptr;  // the scroll content the buttons go under
    eng::GameObject* Empty = nullptr;    // shown while no friend is listed

    void start() override;
    void retranslate() override;
    void Back();
    void inspect(eng::Inspector& in) override;

    struct Friend {
        std::string name, id;
    };

private:
    eng::Task Fetch();
    eng::GameObject* makeButton(const std::string& pictureUrl);
    void showScore(eng::GameObject* button, const eng::SocialCall& answer);
    void showScore(eng::GameObject* button, int won);

    std::vector<Friend> friends_;
    int j_ = 0;
    std::string lastPicture_;
    std::vector<std::pair<eng::GameObject::Id, int>> won_;  // levels won shown, by button
};

// A friend's button: its control writes the friend's id (the object's name) to the log.
class FbButonLevel : public eng::ComponentOf<FbButonLevel> {
public:
    static constexpr const char* kTypeName = "FbButonLevel";
    void clic();
    void inspect(eng::Inspector& in) override;
};

void buildFBPlayers(eng::Engine& engine);

}  // namespace social
