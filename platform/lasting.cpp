/*
 * Keeps one process-wide hook that makeLasting runs, counting an empty hook as success.
 */
#include "platform/lasting.h"

#include <utility>

namespace plat {

namespace {

LastingHook& hook() {
    static LastingHook h;
    return h;
}

}  // namespace

LastingHook setLastingHook(LastingHook next) { return std::exchange(hook(), std::move(next)); }

bool makeLasting() { return !hook() || hook()(); }

}  // namespace plat
