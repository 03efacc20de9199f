// Fuzz target: a translation table.
#include "engine/engine.h"
#include "settings/lang.h"

#include <cstddef>
#include <cstdint>

// Feeds each input to the table parser as "lang.fr", with one engine kept across inputs whose log
// is taken every time.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static eng::Engine engine;
    auto table = game::Lang::parseTable("lang.fr", std::string(reinterpret_cast<const char*>(data), size), engine);
    (void)engine.log().take();
    (void)table;
    return 0;
}
