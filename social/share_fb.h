// The win panel's share button: posts the won level to the player's feed through the
// social network's feed share. No answer is awaited.
#pragma once

#include "engine/component.h"
#include "engine/social.h"

#include <optional>

namespace eng {
class Engine;
}

namespace social {

class ShareFB : public eng::ComponentOf<ShareFB> {
public:
    static constexpr const char* kTypeName = "ShareFB";
    void ShareWithFriends();
    void inspect(eng::Inspector& in) override;
};

// What a share of the current level posts, or nullopt (logged) when the stored
// "CurrentLevel" is not a level number 1-40.
[[nodiscard]] std::optional<eng::FeedShare> shareContent(eng::Engine& engine);

}  // namespace social
