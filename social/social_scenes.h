// The social controls on other subsystems' screens: the main menu's "SocialPanel", the
// settings menu's connection panel, the win panel's share button and the progress sync
// on the start-up screen; and the friends list scene "FBPlayers". Each adds to a scene
// its own builder has made.
#pragma once

namespace eng {
class Engine;
}

namespace social {

void addSyncObject(eng::Engine& engine);
// The friends list's back button leads to `scene`, the screen last built that opens it.
void friendsReturnTo(const char* scene);
void addSocialPanel(eng::Engine& engine);
void addConnectionPanel(eng::Engine& engine);
void addShareButton(eng::Engine& engine);
// Plugs the game's notices into the progress sync.
void connectSyncNotices();

}  // namespace social
