// The object trees of the puzzle and two-player scenes, in French and in English, as they
// stand right after the load and after a second and a half: every object's path, tag,
// flags, placement and components with their inspected fields and button bindings,
// compared with a stored tree per scene and language. A change to a scene's content
// shows here as a line diff; when the change is meant, rewrite the stored trees with
// PRISMA_UPDATE_SCENE_TREES=1 and review their diff.
#include "core/grid_machine.h"
#include "editor/level_editor.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"
#include "tests/support/ci.h"
#include "tests/support/game_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns a loaded scene into text and compares it with a stored file, for each scene in the case
// table and each language. A case first primes the stores of a new engine, then the scene is
// loaded and dumped twice, before the first frame and after 90 frames of this length. The dump has
// to give the same text for the same state, which is why numbers are rounded and references are
// written as paths. The line splitter and the diff serve only to explain a mismatch, and have a
// test of their own.
constexpr double kDt = 1.0 / 60;

// Rounds to four decimals and trims what says nothing, so tiny float differences stay out of the
// trees: 0.33333 gives "0.3333", 2.5 goes from "2.5000" to "2.5", and 3 ends as "3".
std::string number(double v) {
    double r = std::round(v * 10000) / 10000;
    // Negative zero compares equal to 0, so this assignment drops the sign that rounding leaves on
    // a value such as -0.00003.
    if (r == 0) r = 0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", r);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    // The loop above stops at the dot, so "100.0000" becomes "100." and then "100"; zeros before
    // the dot are never cut.
    if (s.back() == '.') s.pop_back();
    return s;
}

// Picks the overload for the type the value holds. Strings are quoted so that the text "1" differs
// from the number 1 and an empty string still shows.
std::string text(const eng::Value& v) {
    struct {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(long long n) const { return std::to_string(n); }
        std::string operator()(double d) const { return number(d); }
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
    } visit;
    return std::visit(visit, v);
}

// A null entry is written as "-" and keeps its place, so {null, A} gives "-," followed by A's path
// and an object moving to another slot shows as a change.
template <std::size_t N>
std::string paths(const std::array<eng::GameObject*, N>& objects) {
    std::string out;
    for (auto* o : objects) out += std::string(out.empty() ? "" : ",") + (o ? o->path() : "-");
    return out;
}

std::string path(const eng::GameObject* o) { return o ? o->path() : "-"; }

// The scene references a grid holds beside its inspected fields: its templates and
// overlays, set by the scene's builder.
std::string sceneReferences(const eng::Component& c) {
    // The cast also accepts classes derived from GridMachine, so a grid of a more special type has
    // its references listed too.
    if (auto* g = dynamic_cast<const game::GridMachine*>(&c))
        return " templates=" + paths(g->CubesGen) + " splashes=" + paths(g->BlobAnims) + " gel=" + paths(g->Gel) +
               " effects=" + paths(std::array{g->ExplodeAnim, g->ExplodeCitrouille, g->CrunchAnim, g->IceAnim,
                                              g->RealCrunchAnim}) +
               " backdrops=" + path(g->Background) + "," + path(g->CubeBackground);
    if (auto* l = dynamic_cast<const game::LevelEditor*>(&c))
        return " templates=" + paths(l->CubesGen) + " splashes=" + paths(l->BlobAnims);
    return "";
}

// Writes one line per object and one indented line per component. Usual states (untagged, active,
// enabled) are left out, so a word such as "inactive" marks an exception.
std::string dumpTree(eng::Engine& e) {
    std::ostringstream out;
    e.forEachObject([&](eng::GameObject& o) {
        out << o.path();
        if (o.tag() != "Untagged") out << " #" << o.tag();
        if (!o.activeSelf()) out << " inactive";
        if (o.isTemplate()) out << " template";
        if (o.scene() == eng::Engine::kPersistentScene) out << " survives";
        out << " at " << number(o.localPosition.x) << "," << number(o.localPosition.y) << ","
            << number(o.localPosition.z) << " scale " << number(o.localScale.x) << "," << number(o.localScale.y) << ","
            << number(o.localScale.z) << " size " << number(o.size.x) << "," << number(o.size.y) << "\n";
        for (const auto& c : o.components()) {
            out << "  " << c->typeName();
            if (!c->enabled) out << " disabled";
            eng::Inspector in;
            c->inspect(in);
            for (const auto& [name, field] : in.fields()) out << " " << name << "=" << text(field.get());
            out << sceneReferences(*c);
            // The target is looked up by its id at dump time, so a button whose target has been
            // destroyed shows "(gone)" instead of a path.
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->bound()) {
                auto* target = e.findById(b->boundTarget());
                out << " -> " << (target ? target->path() : std::string("(gone)"));
            }
            out << "\n";
        }
    });
    return out.str();
}

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A line diff (longest common subsequence), "-" for stored lines, "+" for new ones, with
// one line of context; at most `limit` lines.
std::string diff(const std::vector<std::string>& a, const std::vector<std::string>& b, std::size_t limit = 80) {
    const std::size_t n = a.size(), m = b.size();
    // lcs[i][j] is the length of the longest common run of lines, gaps allowed, between a from i
    // on and b from j on. The extra row and column stand for an empty rest and stay 0, so the
    // table is filled from the end backwards.
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    // The edit script, then the changed lines with one unchanged line either side.
    std::vector<std::string> script;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        // Equal lines advance both sides. On a tie the stored line goes first, so a replaced line
        // reads "-" and then "+". The test for j == m must come before the table is read, since
        // column m + 1 does not exist.
        if (i < n && j < m && a[i] == b[j]) script.push_back("  " + a[i++]), ++j;
        else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) script.push_back("- " + a[i++]);
        else script.push_back("+ " + b[j++]);
    }
    // An index past the end counts as unchanged, so the last line can ask about its successor.
    // Reading the first character is sound because each entry starts with a two-character prefix.
    auto changed = [&](std::size_t k) { return k < script.size() && script[k][0] != ' '; };
    std::vector<std::string> out;
    std::size_t next = 0;  // the line after the last one shown
    for (std::size_t k = 0; k < script.size(); ++k)
        if (changed(k) || changed(k + 1) || (k > 0 && changed(k - 1))) {
            // A jump past the next expected line means unchanged lines were skipped: after showing
            // 0 to 2, next is 3, so showing 5 first writes "...".
            if (k > next) out.push_back("...");
            out.push_back(script[k]);
            next = k + 1;
        }
    std::string s;
    for (std::size_t k = 0; k < out.size() && k < limit; ++k) s += out[k] + "\n";
    if (out.size() > limit) s += "... (" + std::to_string(out.size() - limit) + " more lines)\n";
    return s;
}

// A name that is not registered is passed over without a word, so a misspelt one leaves the scene
// on its default.
void setValue(const char* name, eng::Value v) {
    if (auto* value = eng::SharedValues::find(name)) value->set(v);
}

struct Case {
    const char* scene;
    std::function<void(eng::MemoryStore& plain, eng::MemoryStore& secure)> prepare;
};

const Case kCases[] = {
    {"Game",
     [](eng::MemoryStore& plain, eng::MemoryStore& secure) {
         secure.setString("JsonResource", "A");
         plain.setString("CurrentLevel", "1");
         setValue("LevelPresentation.Current", eng::Value{std::string("1")});
     }},
    {"EditorGame",
     [](eng::MemoryStore& plain, eng::MemoryStore&) {
         std::string record;
         // Writes 36 cells with a 2 at 0, 7, 14, 21, 28 and 35, the diagonal if they are read as
         // six rows of six, and a 1 elsewhere; the 3 added after them is the 37th number.
         for (int k = 0; k < 36; ++k) record += k % 7 == 0 ? "2," : "1,";
         plain.setString("EditorScript", record + "3");
     }},
    {"LevelEditor", [](eng::MemoryStore&, eng::MemoryStore&) {}},
    {"MultiMain", [](eng::MemoryStore&, eng::MemoryStore&) {}},
    {"MultiLocalMenu", [](eng::MemoryStore&, eng::MemoryStore&) {}},
    {"Local_Game", [](eng::MemoryStore&, eng::MemoryStore&) {}},
};

std::string sceneTrees(const Case& c, const std::string& language) {
    test::GameEngine game(language);
    eng::Engine& e = *game.engine;
    // The stores are filled after the engine exists and before the load, so the scene's builder
    // and first callbacks already find them.
    c.prepare(game.plain, game.secure);
    if (!e.loadSceneNow(c.scene)) return "(not loaded)\n";
    std::string out = "== loaded\n" + dumpTree(e);
    for (int f = 0; f < 90; ++f) e.runFrame(kDt);
    out += "== after 1.5 s\n" + dumpTree(e);
    return out;
}

struct SceneTree : ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(SceneTree, EachSceneBuildsTheStoredTree) {
    const std::string language = GetParam();
    const bool update = std::getenv("PRISMA_UPDATE_SCENE_TREES") != nullptr;
    // A run that rewrites the stored trees compares nothing: never the one CI relies on.
    ASSERT_FALSE(update && test::underCi()) << "PRISMA_UPDATE_SCENE_TREES is set under CI";
    for (const Case& c : kCases) {
        const std::string file = std::string(PRISMA_SCENE_TREES) + "/" + c.scene + "." + language + ".txt";
        const std::string actual = sceneTrees(c, language);
        if (update) {
            // Rewriting still checks something: the scene built a tree, and the file
            // now holds exactly it.
            ASSERT_NE(actual.find('\n'), std::string::npos) << c.scene << " built nothing";
            {
                std::ofstream out(file);
                out << actual;
                ASSERT_TRUE(out.good()) << "cannot write " << file;
            }
            std::ifstream back(file);
            std::stringstream written;
            written << back.rdbuf();
            EXPECT_TRUE(written.str() == actual) << file << " was not written whole";
            continue;
        }
        std::ifstream in(file);
        ASSERT_TRUE(in) << "no stored tree " << file << " (write it with PRISMA_UPDATE_SCENE_TREES=1)";
        std::stringstream stored;
        stored << in.rdbuf();
        EXPECT_TRUE(stored.str() == actual)
            << c.scene << " in " << language << " differs from " << file << ":\n"
            << diff(lines(stored.str()), lines(actual))
            << "(if the change is meant: PRISMA_UPDATE_SCENE_TREES=1 build/bin/scene_tree_tests, then review the "
               "stored trees' diff)";
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SceneTree, ::testing::Values("French", "English"));

TEST(SceneTreeDiff, ShowsRemovedAndAddedLinesWithContext) {
    EXPECT_EQ(diff({"a", "b", "c", "d"}, {"a", "x", "c", "d", "e"}), "  a\n- b\n+ x\n  c\n  d\n+ e\n");
    EXPECT_EQ(diff({"a", "b", "c", "d", "e", "f"}, {"x", "b", "c", "d", "e", "y"}),
              "- a\n+ x\n  b\n...\n  e\n- f\n+ y\n");
}
