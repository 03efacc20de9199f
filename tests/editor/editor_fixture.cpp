// The editor's test fixture.
#include "editor_fixture.h"

#include "engine/primitives.h"

namespace test {

// Gives the editor tests their shared steps: serving the shipped files, opening the editor,
// picking a strip item, and reading back cells, notices and animations. The methods work through
// text commands and their JSON answers, except plays, which asks the engine directly. A level
// record is set as the EditorScript text before the scene is opened.
void EditorTest::SetUp() {
    served = &shipped;
    platform.language = "English";
    SimTest::SetUp();
}

std::string EditorTest::tag(int c, int r) {
    return json("object " + std::to_string(c) + "." + std::to_string(r))["tag"].get<std::string>();
}

// Goes column by column, bottom row first, so cell 2.3 is at index 2 * 6 + 3 = 15.
std::vector<std::string> EditorTest::tags() {
    std::vector<std::string> out;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) out.push_back(tag(c, r));
    return out;
}

void EditorTest::openEditor() {
    run("scene LevelEditor");
    run("frames 2");
}

void EditorTest::pick(int item) {
    // Each item is a strip object; its click slides it under the selector.
    static const char* kNames[] = {"CubeSecret",  "PaletteBleu", "PaletteRouge", "PaletteJaune", "PaletteVert",
                                   "PaletteBlanche", "ExplodeCube", "HalloweenCube", "CrunchBleu", "CrunchJaune",
                                   "CrunchBlanc", "CrunchVert", "CrunchRouge", "IceCube", "Twister"};
    const nlohmann::json o = json(std::string("object PaletteStrip/") + kNames[item]);
    run("tap " + std::to_string(o["x"].get<double>()) + " " + std::to_string(o["y"].get<double>()));
    // The item's index is also the value that ColorSelected takes once the strip has slid into
    // place.
    for (int f = 0; f < 400 && json("state")["values"]["PaletteButtons.ColorSelected"] != item; ++f) run("frames 1");
    run("frames 2");
}

void EditorTest::storeAndOpen(const std::string& rec) {
    run("set plain EditorScript text " + rec);
    openEditor();
}

std::vector<std::string> EditorTest::notices() {
    std::vector<std::string> out;
    // The answer is kept in a variable because the loop refers into it; a temporary could be gone
    // before the first pass.
    const nlohmann::json shown = json("notices");
    for (const auto& n : shown["notices"]) out.push_back(n.get<std::string>());
    return out;
}

int EditorTest::plays(const std::string& path, const std::string& state) {
    eng::GameObject* o = engine->find(path);
    auto* a = o ? o->get<eng::Animator>() : nullptr;
    // -1 marks a missing object or Animator, apart from a real count.
    return a ? a->plays(state) : -1;
}

std::string record(const std::vector<int>& codes, const std::string& count) {
    std::string out;
    for (int c : codes) out += std::to_string(c) + ",";
    return out + count;
}

// 36 codes fill the 6 by 6 grid; the count follows the last comma.
std::string uniform(int code, const std::string& count) { return record(std::vector<int>(36, code), count); }

}  // namespace test
