// The friends list: buttons in the friends answer's order, whatever order the pictures
// come back in.
#include "social_fixture.h"

#include "engine/primitives.h"
#include "social/friends_list.h"

namespace {

// Drives the FBPlayers scene against an in-memory social network and then inspects the buttons the
// scene built. A test first puts answers into social.graph, keyed by the exact request path, and
// then runs the scene, whose start sends /me/friends. Pictures are asked for next, and scores
// after them. With holdGraph set, an answer waits until the test calls release with its path,
// which lets a test choose the order of arrival.
struct Friends : test::SocialTest {
    void SetUp() override {
        SocialTest::SetUp();
        social.logged = true;
    }
    std::string picture(const std::string& id) const { return "/" + id + "/picture?redirect=false"; }
    // The key has to match the requested path exactly, so it comes from picture(). The url carries
    // the id, which lets a test tell whose picture was loaded.
    void answerPicture(const std::string& id) {
        social.graph[picture(id)] = {200, R"({"data":{"url":"http://pic.test/)" + id + R"(.png"}})", ""};
    }
    // A missing Content gives an empty vector, so callers need no null check of their own.
    std::vector<eng::GameObject*> buttons() const {
        auto* content = engine->find("Canvas/Scroll/Content");
        return content ? content->children() : std::vector<eng::GameObject*>{};
    }
};

TEST_F(Friends, NoFriendsMeansNoPictureRequest) {
    social.graph["/me/friends"] = {200, R"({"data":[]})", ""};
    run("scene FBPlayers");
    frames(3);
    // Comparing the whole list shows that neither a picture nor a score request followed the empty
    // answer.
    EXPECT_EQ(social.asked, std::vector<std::string>{"/me/friends"});
    EXPECT_TRUE(buttons().empty());
    EXPECT_TRUE(engine->find("Canvas/Scroll/Empty")->activeSelf());
}

TEST_F(Friends, PicturesAnsweredInReverseStillListFriendsInOrder) {
    // The second friend has its id before its name, and a name with an accent and an ampersand:
    // key order must not matter and the text must reach the button unchanged.
    social.graph["/me/friends"] = {
        200, R"({"data":[{"name":"Ana","id":"11"},{"id":"22","name":"Bó & Cy"},{"name":"Cléo","id":"33"}]})", ""};
    for (const char* id : {"11", "22", "33"}) answerPicture(id);
    social.graph["/11/scores"] = {200, R"({"data":[{"score":12}]})", ""};
    social.graph["/22/scores"] = {200, R"({"data":[{"score":"many"}]})", ""};  // 33: no answer, a failure
    // Set before the scene runs, so that the friends request is already held.
    social.holdGraph = true;
    run("scene FBPlayers");
    ASSERT_TRUE(social.release("/me/friends"));
    frames(1);
    // One friends request plus three pictures: the pictures are asked for together, before any of
    // them is answered.
    ASSERT_EQ(social.asked.size(), 4u);
    for (const char* id : {"33", "22", "11"}) {
        ASSERT_TRUE(social.release(picture(id)));
        frames(1);
    }
    auto made = buttons();
    ASSERT_EQ(made.size(), 3u);
    const std::pair<const char*, const char*> expected[] = {{"11", "Ana"}, {"22", "Bó & Cy"}, {"33", "Cléo"}};
    for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(made[j]->name(), expected[j].first);
        EXPECT_EQ(made[j]->localPosition.y, 50.0f * static_cast<float>(j));
        EXPECT_EQ(made[j]->getInChildren<eng::Text>()->text, expected[j].second);
    }
    // Friend 11 was released last, so its url here confirms that the pictures were handled in
    // reverse.
    EXPECT_EQ(run("field FBPlayerRecup FBPlayerRecup.lastPicture"),
              R"({"field":"FBPlayerRecup.lastPicture","path":"FBPlayerRecup","value":"http://pic.test/11.png"})");
    EXPECT_FALSE(engine->find("Canvas/Scroll/Empty")->activeSelf());
    for (const char* id : {"11", "22", "33"}) EXPECT_TRUE(social.release("/" + std::string(id) + "/scores")) << id;
    frames(1);
    const char* shown[] = {"12 won", "", ""};  // a malformed or failed score shows nothing
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(made[j]->find("Score")->get<eng::Text>()->text, shown[j]) << j;
    EXPECT_TRUE(answers("press Canvas/Scroll/Content/22", R"("accepted":true)"));
    EXPECT_TRUE(logged("22"));
}

TEST_F(Friends, AFailedPictureStillMakesItsButtonAndABadIdIsSkipped) {
    // An id becomes part of a request path, so "1/../me" would change which path is asked.
    social.graph["/me/friends"] = {
        200,
        R"({"data":[{"name":"Ana","id":"11"},{"name":"Evil","id":"1/../me"},{"name":"NoId"},"x",{"name":"Cy","id":"33"}]})",
        ""};
    answerPicture("11");  // "33" has no answer: its request fails
    run("scene FBPlayers");
    frames(3);
    // Friend 33's score is still requested although its picture failed.
    EXPECT_EQ(social.asked, (std::vector<std::string>{"/me/friends", picture("11"), picture("33"), "/11/scores",
                                                      "/33/scores"}));
    auto made = buttons();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->name(), "11");
    EXPECT_EQ(made[1]->name(), "33");
    // Skipped entries leave no gap: Cy is fifth in the answer but second among the buttons, at 50.
    EXPECT_EQ(made[1]->localPosition.y, 50.0f);
    EXPECT_EQ(logCount("without a decimal id is skipped"), 2);
    EXPECT_EQ(logCount("a picture request failed"), 1);
}

TEST_F(Friends, AFailedOrMalformedFriendsAnswerMakesNoButton) {
    for (const char* body : {"", "not json", R"({"data":{"name":"A","id":"1"}})", R"([{"name":"A","id":"1"}])"}) {
        SCOPED_TRACE(body);
        // The fixture is rebuilt by hand for each body, on top of the framework's own SetUp and
        // TearDown, so both must bear being called again.
        SetUp();
        // The empty body stands for no answer at all, so the request fails.
        if (*body) social.graph["/me/friends"] = {200, body, ""};
        run("scene FBPlayers");
        frames(3);
        EXPECT_TRUE(buttons().empty());
        EXPECT_EQ(social.asked.size(), 1u);
        TearDown();
    }
}

// Logged out, the list says how to see the friends rather than that none plays.
TEST_F(Friends, LoggedOutTheListAsksForALoginInsteadOfSayingNoFriendPlays) {
    struct Case {
        bool logged;
        const char* shown;
    } cases[] = {{false, "Log in first"}, {true, "Nobody plays"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        SetUp();
        resources.texts["lang.en"] = R"([["game.friends.none","Nobody plays"],["game.friends.loggedout","Log in first"]])";
        social.logged = c.logged;
        run("scene FBPlayers");
        frames(3);
        EXPECT_TRUE(buttons().empty());
        EXPECT_EQ(engine->find("Canvas/Scroll/Empty")->get<eng::Text>()->text, c.shown);
        TearDown();
    }
}

TEST_F(Friends, TheBackButtonAndEscapeReturnWhereTheListWasOpened) {
    social.graph["/me/friends"] = {200, R"({"data":[]})", ""};
    const std::pair<const char*, const char*> openers[] = {{"MainMenu", "invoke SocialPanel FBScript.Friends"},
                                                           {"MultiMain", "press Defier_Button"}};
    const std::pair<const char*, const char*> ways[] = {{"press Back", R"("accepted":true)"},
                                                        {"key Escape", R"("handled":true)"}};
    // The four passes share one engine, so the scene to return to must be renewed whenever the
    // list is opened.
    for (const auto& [scene, open] : openers)
        for (const auto& [way, answer] : ways) {
            SCOPED_TRACE(std::string(scene) + ", " + way);
            run(std::string("scene ") + scene);
            run(open);
            frames(1);
            ASSERT_EQ(engine->activeScene(), "FBPlayers");
            EXPECT_TRUE(answers(way, answer));
            frames(1);
            EXPECT_EQ(engine->activeScene(), scene);
        }
}

}  // namespace
