#include "platform/web/indexed_db.h"

#include <emscripten/emscripten.h>

namespace plat {

namespace {

// Module.prismaFlush (pre.js) resolves to true once a flush started after this call has
// committed.
EM_ASYNC_JS(int, flushAndWait, (), { return (await Module.prismaFlush()) ? 1 : 0; });

}  // namespace

bool copyStoresToIndexedDb() { return flushAndWait() != 0; }

}  // namespace plat
