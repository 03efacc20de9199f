// Look-ups by path, name, tag and component; templates and copies.
#include "probe.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

// Checks how the engine finds and copies objects, on a small scene rebuilt for every test. SetUp
// hangs GameWin, an inactive Image and cell-c under the root CanvasQuit, and adds cell-a and an
// inactive cell-b as further roots. The tests search this tree by path, name, tag and component
// type, or change it and read the result back.
struct World : ::testing::Test {
    eng::Engine e;
    eng::GameObject* canvas = nullptr;
    eng::GameObject* win = nullptr;
    void SetUp() override {
        canvas = &e.create("CanvasQuit");
        win = &e.create("GameWin", canvas);
        e.create("ButtonNextLvl", &e.create("Bot", win));
        e.create("Image", canvas).setActive(false);
        e.create("Confirm", e.find("CanvasQuit/Image"));
        auto& a = e.create("cell-a");
        a.setTag("Bleu");
        auto& b = e.create("cell-b");
        b.setTag("Bleu");
        b.setActive(false);
        auto& c = e.create("cell-c", canvas);
        c.setTag("Bleu");
    }
};

}  // namespace

TEST_F(World, PathsFromARootReachActiveAndInactiveObjects) {
    EXPECT_EQ(e.find("CanvasQuit/GameWin/Bot/ButtonNextLvl")->name(), "ButtonNextLvl");
    EXPECT_EQ(e.find("CanvasQuit/Image/Confirm")->path(), "CanvasQuit/Image/Confirm");
    EXPECT_EQ(e.find("CanvasQuit/Nothing"), nullptr);
    EXPECT_EQ(canvas->find("GameWin/Bot")->name(), "Bot");
}

TEST_F(World, APathWithNoMatchingRootIsLookedUpByName) {
    // No root is called GameWin, so the search falls back to the object of that name below
    // CanvasQuit and follows Bot from there.
    EXPECT_EQ(e.find("GameWin/Bot")->path(), "CanvasQuit/GameWin/Bot");
    EXPECT_EQ(e.find("Confirm")->path(), "CanvasQuit/Image/Confirm");
    EXPECT_EQ(e.findByName("Image")->path(), "CanvasQuit/Image");
}

TEST_F(World, TagSearchesSeeActiveObjectsOnlyInSceneOrder) {
    auto tagged = e.findWithTag("Bleu");
    ASSERT_EQ(tagged.size(), 2u);
    // Scene order follows the tree, not the time of creation: cell-c was made last but sits under
    // the first root, so it precedes cell-a. The inactive cell-b is left out.
    EXPECT_EQ(tagged[0]->path(), "CanvasQuit/cell-c");
    EXPECT_EQ(tagged[1]->path(), "cell-a");
    canvas->setActive(false);
    // cell-c is still active itself, but its inactive parent hides it, which leaves cell-a.
    EXPECT_EQ(e.findWithTag("Bleu").size(), 1u);
    EXPECT_EQ(e.findWithTagFirst("Nope"), nullptr);
}

TEST_F(World, ComponentsAreFoundByTypeInSceneOrder) {
    e.find("CanvasQuit/GameWin/Bot")->add<Probe>();
    e.findByName("cell-a")->add<Probe>();
    EXPECT_EQ(&e.findComponent("Probe")->gameObject(), e.find("CanvasQuit/GameWin/Bot"));
    EXPECT_EQ(e.findComponent("Missing"), nullptr);
}

TEST_F(World, CopiesOfATemplateCarryItsComponentsAndChildren) {
    auto& tmpl = e.createTemplate("Cube");
    tmpl.setTag("Rouge");
    tmpl.add<eng::SpriteRenderer>().sprite = "red";
    tmpl.add<Probe>().counter = 7;
    e.create("Overlay", &tmpl);
    EXPECT_EQ(e.findByName("Cube"), nullptr) << "templates are not scene objects";
    frames(e, 1);
    EXPECT_EQ(tmpl.get<Probe>()->counter, 7) << "templates are never updated";

    auto& copy = e.instantiate(tmpl, {1.5f, -2.f, 0});
    copy.setName("0.0");
    EXPECT_EQ(copy.tag(), "Rouge");
    EXPECT_EQ(copy.get<eng::SpriteRenderer>()->sprite, "red");
    EXPECT_EQ(copy.get<Probe>()->counter, 7);
    EXPECT_NE(copy.find("Overlay"), nullptr);
    EXPECT_EQ(copy.position(), (eng::Vec3{1.5f, -2.f, 0}));
    EXPECT_EQ(e.find("0.0/Overlay"), copy.find("Overlay"));
}

TEST_F(World, ChildPositionsAndScalesFollowTheirParent) {
    canvas->localPosition = {1, 2, 0};
    canvas->localScale = {2, 2, 1};
    win->localPosition = {1, 1, 0};
    // The parent's scale applies to the child's offset before the parent's position is added: 1 +
    // 2 * 1 = 3 and 2 + 2 * 1 = 4.
    EXPECT_EQ(win->position(), (eng::Vec3{3, 4, 0}));
    win->setPosition({5, 6, 0});
    // Setting a world position undoes that sum: (5 - 1) / 2 = 2 and (6 - 2) / 2 = 2.
    EXPECT_EQ(win->localPosition, (eng::Vec3{2, 2, 0}));
    EXPECT_EQ(win->lossyScale(), (eng::Vec3{2, 2, 1}));
}
