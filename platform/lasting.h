// What makes a write last once it has reached the platform's files. On the desktop the
// files are on disk and synced before the write returns, so nothing more is needed. In
// the browser page the files live in memory and are copied to the browser's IndexedDB:
// a write is acknowledged only once that copy is complete, so a tab closed right after
// loses nothing the game was told was stored.
#pragma once

#include <functional>

namespace plat {

// Runs after each complete write (the preference database's commit, the device id);
// false when the write could not be made lasting.
using LastingHook = std::function<bool()>;

// Replaces the hook (none: writes are lasting as they are); returns the previous one.
LastingHook setLastingHook(LastingHook hook);

// Called by the writers once a write has reached the files; false when the hook says
// the write did not last.
[[nodiscard]] bool makeLasting();

}  // namespace plat
