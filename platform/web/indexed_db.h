// The page's lasting storage: its files under /store live in memory and are copied to
// the browser's IndexedDB (emscripten's IDBFS, mounted by the page's pre.js).
#pragma once

namespace plat {

// Copies what changed under /store to IndexedDB and returns once the copy is complete
// (the browser's transaction has committed); false when IndexedDB refused it or did not
// answer in time. The game's loop waits meanwhile.
bool copyStoresToIndexedDb();

}  // namespace plat
