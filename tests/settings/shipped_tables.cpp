// Reading the shipped translation tables.
#include "shipped_tables.h"

#include "engine/shared_value.h"

#include <fstream>
#include <sstream>

namespace test {

// Loads the shipped JSON tables into the fixture's resources before each test. A file that cannot
// be opened reads as an empty string, which is what the set-up asserts against.
std::string shippedResource(const std::string& name) {
    std::ifstream in(std::string(PRISMA_RESOURCE_DIR) + "/" + name + ".json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Texts::SetUp() {
    FlowFixture::SetUp();
    for (const char* table : {"lang.fr", "lang.en"}) {
        resources.texts[table] = shippedResource(table);
        ASSERT_FALSE(resources.texts[table].empty()) << table << " is not shipped";
    }
}

// The log is taken and dropped last, so lines from the earlier run are not counted in the new one.
void Texts::newRun(const std::string& language) {
    platform.language = language;
    engine->resetWorld();
    (void)engine->log().take();
}

}  // namespace test
