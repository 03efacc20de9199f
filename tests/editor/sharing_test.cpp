// Passing a proved level on from the success panel: the copied form, the mail link and
// the level code, in the panel and as texts.
#include "editor_fixture.h"

#include "editor/level_sharing.h"
#include "engine/memory_services.h"
#include "rules/level_code.h"
#include "save/server_requests.h"

#include <algorithm>
#include <functional>

namespace test {
namespace {

// Percent-decoding, to read back what a mail program will show.
std::string decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign needs two characters after it; nearer the end it is copied as it stands.
        // The two must be hex digits, or stoi may throw. With the loop's own step, i moves past
        // all three characters.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The escaping function that mailLink is given, taken from the in-memory network so that no
// connection is needed.
std::string escape(const std::string& text) {
    eng::MemoryHttp http;
    return http.escape(text);
}

TEST(MailLink, DecodesToTheSubjectAndBodyWithNoRawSpaceLineFeedOrNonAscii) {
    const std::string record = uniform(1, "3");
    const rules::Result<std::string, std::string> link = game::sharing::mailLink("levels@example.org", record, escape);
    ASSERT_TRUE(link) << link.error();
    const std::string& url = link.value();
    // Read as unsigned char, a byte of an accented letter is above 0x7F rather than negative. The
    // two bounds then leave only visible ASCII.
    for (unsigned char ch : url) {
        EXPECT_GT(ch, 0x20) << url;
        EXPECT_LT(ch, 0x7F) << url;
    }
    const std::string head = "mailto:levels@example.org?subject=";
    ASSERT_EQ(url.compare(0, head.size(), head), 0) << url;
    const std::size_t body = url.find("&body=");
    ASSERT_NE(body, std::string::npos);
    // The accented letter travels as two escaped bytes, C3 and A9, which decode joins again into
    // one UTF-8 character.
    EXPECT_EQ(decode(url.substr(head.size(), body - head.size())), "Level a intégrer");
    const std::string rule(22, '_');
    // The 6 is the length of "&body=". Line ends are CR LF pairs, so a bare line feed would fail
    // the comparison.
    EXPECT_EQ(decode(url.substr(body + 6)),
              "\r\n\r\n\r\n\r\n\r\n" + rule +
                  "\r\n\r\nMerci de ne pas modifier ceci ET depréciser le chapitre correspondant au level\r\n\r\n"
                  "Level: " + record + "\r\n\r\n" + rule);
    // The body a player pastes back imports the same level.
    const rules::Result<rules::Record, rules::ImportError> back = rules::importLevel(decode(url.substr(body + 6)));
    ASSERT_TRUE(back) << back.error().message();
    // Writing the imported record out again compares board and count in one go, character for
    // character.
    EXPECT_EQ(rules::writeRecord(back->level.board, back->count), record);
}

TEST(MailLink, OnlyOnePlainAddressMakesALink) {
    // Beside a missing part or a second @, the refused characters are those that would change the
    // link itself: ? and & add fields, # ends the address, % hides a character and a comma adds a
    // recipient. White space is refused even at the very end.
    for (const char* bad : {"", "levels", "@example.org", "levels@", "a@b@c", "levels@example.org?cc=x@y.z",
                            "a@b.c&body=x", "a@b.c#x", "a%40@b.c", "a@b.c,d@e.f", "a b@c.d", "a@b.c\n", "a\t@b.c"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(game::sharing::mailLink(bad, uniform(1, "3"), escape));
    }
    // Dots and a plus sign before the @ are part of a plain address and must not be refused.
    EXPECT_TRUE(game::sharing::mailLink("first.last+levels@mail.example.org", uniform(1, "3"), escape));
}

// Gives the game settings and a network held in memory. The test keeps both objects, so it can
// change a setting or a reply while the game runs.
struct Sharing : EditorTest {
    eng::MemorySettings settings;
    eng::MemoryHttp http;
    void SetUp() override {
        settings.values["level_mailbox"] = "levels@example.org";
        settings.values["connectivity_probe"] = "http://probe.test/";
        // The pointers and values are set before the base SetUp, so they are already in place for
        // whatever it starts.
        configured = &settings;
        network = &http;
        EditorTest::SetUp();
    }
    // The success panel of a won try of `rec`, as the try leaves it.
    void winPanel(const std::string& rec) {
        run("set plain EditorScript text " + rec);
        run("scene EditorGame");
        run("frames 2");
        run("invoke CanvasQuit QuitEditor.LevelValidate");
        // Gives the panel time to slide in, so that its buttons take presses.
        run("wait 1");
    }
};

TEST_F(Sharing, CopyPutsTheExportedFormAndTheCodeOnTheClipboard) {
    const std::string rec = record({2, 1, 1, 1, 1, 1, 1, 3, 6, 7, 13, 14, 8, 9, 10, 11, 12, 4, 0, 0, 0, 0, 0, 0, 1, 1,
                                    1, 1, 1, 1, 2, 2, 2, 2, 2, 2},
                                   "5");
    winPanel(rec);
    EXPECT_EQ(json("press CanvasQuit/Succes/CopyButton")["accepted"], true);
    EXPECT_EQ(platform.clip, "{" + rec + "}");
    // Shown in two halves, one line each; copied whole.
    std::string code = json("object CanvasQuit/Succes/LevelCode")["text"].get<std::string>();
    // The line break belongs to the display only. It is taken out before the code is compared with
    // the clipboard, which must hold the code in one piece.
    ASSERT_EQ(std::count(code.begin(), code.end(), '\n'), 1) << code;
    code.erase(code.find('\n'), 1);
    EXPECT_EQ(code.size(), rules::LevelCodeLength);
    EXPECT_EQ(json("press CanvasQuit/Succes/CopyCodeButton")["accepted"], true);
    EXPECT_EQ(platform.clip, code);
    // Imports what was really copied, so the test fails if the code drops or changes a cell or the
    // count.
    const rules::Result<rules::Record, rules::ImportError> back = rules::importLevel(platform.clip);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(rules::writeRecord(back->level.board, back->count), rec);
}

TEST_F(Sharing, MailOpensTheLinkOrSaysWhyNot) {
    winPanel(uniform(1, "3"));
    EXPECT_EQ(json("press CanvasQuit/Succes/MailButton")["accepted"], true);
    ASSERT_EQ(platform.opened.size(), 1u);
    // rfind with position 0 tests only the start of the link, so a result of 0 means that it
    // begins with this text.
    EXPECT_EQ(platform.opened[0].rfind("mailto:levels@example.org?subject=Level%20a%20int%C3%A9grer&body=", 0), 0u)
        << platform.opened[0];

    // A platform that refuses the link: a notice, not silence.
    platform.canOpen = false;
    notices();
    run("press CanvasQuit/Succes/MailButton");
    EXPECT_EQ(notices().size(), 1u);

    // A mailbox that is not one plain address opens nothing.
    platform.canOpen = true;
    settings.values["level_mailbox"] = "levels@example.org?bcc=someone@else.org";
    run("press CanvasQuit/Succes/MailButton");
    // Still the one link from the first press: neither the refused link nor the bad mailbox has
    // added to the list. The mailbox is changed with the panel already open, so the setting is
    // read at the press.
    EXPECT_EQ(platform.opened.size(), 1u);
    EXPECT_EQ(notices().size(), 1u);
}

// Reads the flag from the object's description. If the field is absent, get<bool> throws and the
// test fails, rather than passing as false.
bool interactable(EditorTest& t, const std::string& path) {
    return t.json("object " + path)["interactable"].get<bool>();
}
bool active(EditorTest& t, const std::string& path) { return t.json("object " + path)["active"].get<bool>(); }

TEST_F(Sharing, SendCountsCharactersOfTheName) {
    winPanel(uniform(1, "3"));
    // Élan has four characters but five bytes in UTF-8, so counting bytes would let it through.
    // The accepted name comes last because it starts the sending, which locks the panel's buttons.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"", false}, {"Élan", false}, {"abcd", false}, {"Élans", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices();
        run(std::string("type CanvasQuit/Succes/NameObject ") + c.name);
        run("press CanvasQuit/Succes/SendButton");
        const std::vector<std::string> shown = notices();
        if (c.accepted) {
            EXPECT_TRUE(shown.empty());
            EXPECT_FALSE(interactable(*this, "CanvasQuit/Succes/CopyButton")) << "one flow at a time";
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], "5 caractères minimum !");
            // A refused name leaves the button usable, which the next case needs.
            EXPECT_TRUE(interactable(*this, "CanvasQuit/Succes/SendButton"));
        }
    }
}

TEST_F(Sharing, SendOfflineGivesThePanelBackAndOnlineOpensTheLibraryAlone) {
    winPanel(uniform(1, "3"));
    run("type CanvasQuit/Succes/NameObject Élans");
    notices();
    // The probe has no reply set up yet, so this request fails as it would offline.
    run("press CanvasQuit/Succes/SendButton");
    run("wait 0.3");
    EXPECT_FALSE(interactable(*this, "CanvasQuit/Succes/MailButton")) << "one flow at a time";
    // By now 1.1 s have passed since the press: the probe has failed and the buttons are given
    // back.
    run("wait 0.8");
    EXPECT_EQ(notices(), std::vector<std::string>{"Vérifiez votre connection"});
    EXPECT_TRUE(interactable(*this, "CanvasQuit/Succes/SendButton"));
    EXPECT_TRUE(interactable(*this, "CanvasQuit/Succes/ModifyButton"));
    EXPECT_TRUE(active(*this, "CanvasQuit/Succes/NameTxtField"));
    // The waiting sign has made room for the name field again, so the player can retry from the
    // same panel.
    EXPECT_FALSE(active(*this, "CanvasQuit/Succes/WaitSend"));

    http.replies["http://probe.test/"] = {200, "ok", ""};
    // The name is not typed again: this press passes only because the failed attempt has kept it.
    run("press CanvasQuit/Succes/SendButton");
    ASSERT_TRUE(runUntilScene("Bibliotheque", 3));
    run("wait 2");
    // The panel survives scene changes as a persistent root, so it has to be looked for there and
    // not in the library scene.
    for (eng::GameObject* o : engine->persistentRoots()) EXPECT_NE(o->name(), "CanvasQuit") << "the panel is gone";
    EXPECT_EQ(stored(), uniform(1, "3"));
    EXPECT_EQ(json("press Canvas/BackButton")["accepted"], true);
    EXPECT_TRUE(runUntilScene("LevelEditor", 1));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

struct Registration : Sharing {
    // Adds the server's settings and leaves the rest to Sharing, whose SetUp then hands the same
    // settings object to the game.
    void SetUp() override {
        settings.values["level_server"] = "http://levels.test/";
        settings.values["registration_key_first"] = "k1k1";
        settings.values["registration_key_second"] = "second-key-for-tests";
        Sharing::SetUp();
    }
    // Builds the address with the game's own function, from the same settings and device, because
    // replies are found by the exact address. If none can be built it gives "?".
    std::string url(proto::Script script) {
        return game::requestUrl(settings, script, {{"deviceid", platform.device}}, nullptr).value_or("?");
    }
    // Sets up a run that succeeds: the probe, two registration steps and the level count. An empty
    // body with status 200 counts as success for the registrations. It also puts back any reply
    // that an earlier case removed or changed.
    void answerAll(const std::string& countBody) {
        http.replies["http://probe.test/"] = {200, "ok", ""};
        http.replies[url(proto::Script::RegisterFirst)] = {200, "", ""};
        http.replies[url(proto::Script::RegisterSecond)] = {200, "", ""};
        http.replies[url(proto::Script::Levelsnbredeviceid)] = {200, countBody, ""};
    }
};

TEST_F(Registration, StoresTheDefaultDocumentOnceAndTheLevelCount) {
    answerAll("[{\"lvlnbre\":3}]");
    winPanel(uniform(1, "3"));
    run("press CanvasQuit/Succes/SaveButton");
    ASSERT_TRUE(runUntilScene("SaveLevel", 3));
    run("frames 2");
    // The default document has nine numbered lists, each holding a single null, and a name for the
    // first list only.
    EXPECT_EQ(secure.getString("PlayerLevels"),
              "{\"Levels\":{\"1\":[null],\"2\":[null],\"3\":[null],\"4\":[null],\"5\":[null],\"6\":[null],"
              "\"7\":[null],\"8\":[null],\"9\":[null]},\"Name\":{\"1\":[\"Level 1 name !!!\"]}}");
    EXPECT_EQ(secure.getInt("NbrLvlPlayer"), 3);
    for (eng::GameObject* o : engine->persistentRoots()) EXPECT_NE(o->name(), "CanvasQuit");
    EXPECT_NE(json("object Canvas/Text")["text"].get<std::string>().find('3'), std::string::npos);

    // A second run keeps the stored document.
    secure.setString("PlayerLevels", "{\"Levels\":{\"1\":[\"mine\"]}}");
    // The count comes as a string this time and as a number before; both forms are accepted.
    answerAll("[{\"lvlnbre\":\"4\"}]");
    winPanel(uniform(1, "3"));
    run("press CanvasQuit/Succes/SaveButton");
    ASSERT_TRUE(runUntilScene("SaveLevel", 3));
    EXPECT_EQ(secure.getString("PlayerLevels"), "{\"Levels\":{\"1\":[\"mine\"]}}");
    // The count follows the server on every run, unlike the document, which is written only when
    // there is none.
    EXPECT_EQ(secure.getInt("NbrLvlPlayer"), 4);
}

// Each case starts from a run that would succeed and breaks one thing, so a failure points at a
// single step. Removing a reply stands for a refused connection.
TEST_F(Registration, EveryFailedStepGivesThePanelBackAndStoresNoCount) {
    const struct {
        const char* name;
        std::function<void(Registration&)> breakIt;
    } cases[] = {
        {"probe refused", [](Registration& t) { t.http.replies.erase("http://probe.test/"); }},
        {"first refused", [](Registration& t) { t.http.replies.erase(t.url(proto::Script::RegisterFirst)); }},
        {"first 500", [](Registration& t) { t.http.replies[t.url(proto::Script::RegisterFirst)] = {500, "", ""}; }},
        {"first Error", [](Registration& t) { t.http.replies[t.url(proto::Script::RegisterFirst)] = {200, "Error", ""}; }},
        {"second refused", [](Registration& t) { t.http.replies.erase(t.url(proto::Script::RegisterSecond)); }},
        {"second Error", [](Registration& t) { t.http.replies[t.url(proto::Script::RegisterSecond)] = {200, "Error", ""}; }},
        {"count refused", [](Registration& t) { t.http.replies.erase(t.url(proto::Script::Levelsnbredeviceid)); }},
        {"count 500", [](Registration& t) { t.http.replies[t.url(proto::Script::Levelsnbredeviceid)].status = 500; }},
        {"count empty", [](Registration& t) { t.answerAll(""); }},
        {"count []", [](Registration& t) { t.answerAll("[]"); }},
        {"count [{}]", [](Registration& t) { t.answerAll("[{}]"); }},
        {"count not a number", [](Registration& t) { t.answerAll("[{\"lvlnbre\":\"x\"}]"); }},
        {"count {}", [](Registration& t) { t.answerAll("{}"); }},
        {"server not http", [](Registration& t) { t.settings.values["level_server"] = "ftp://levels.test/"; }},
        {"server unset", [](Registration& t) { t.settings.values["level_server"] = ""; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is restored before the replies are set, because their addresses are built
        // from it; the last two cases leave it unusable.
        settings.values["level_server"] = "http://levels.test/";
        answerAll("[{\"lvlnbre\":3}]");
        c.breakIt(*this);
        // A stored count of 7 differs from the server's 3, so a count written in spite of the
        // failure would show. The short document likewise shows any overwriting.
        secure.setString("PlayerLevels", "{\"Levels\":{}}");
        secure.setInt("NbrLvlPlayer", 7);
        winPanel(uniform(1, "3"));
        notices();
        run("press CanvasQuit/Succes/SaveButton");
        run("wait 2");
        EXPECT_EQ(engine->activeScene(), "EditorGame");
        // Whichever step fails, the player sees the same single notice, and the next two checks
        // find the buttons usable again.
        EXPECT_EQ(notices(), std::vector<std::string>{"Vérifiez votre connection"});
        EXPECT_TRUE(interactable(*this, "CanvasQuit/Succes/SaveButton"));
        EXPECT_TRUE(interactable(*this, "CanvasQuit/Succes/SendButton"));
        EXPECT_EQ(secure.getInt("NbrLvlPlayer"), 7);
        EXPECT_EQ(secure.getString("PlayerLevels"), "{\"Levels\":{}}");
    }
}

}  // namespace
}  // namespace test
