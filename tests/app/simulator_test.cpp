// The simulator's command language against a small test scene.
#include "app/simulator.h"

#include "engine/engine.h"
#include "engine/memory_services.h"
#include "engine/primitives.h"
#include "engine/shared_value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// Feeds the simulator one text line at a time and compares its JSON answers, mostly character for
// character, so key order and number format are checked too. The fixture registers a bare scene
// and a panel scene built round Board, whose fields, operations and shared values give the
// commands something to read and change. The shared values are process-wide, hence the reset
// before each fixture test. The SimBinary tests run the built program through a shell instead and
// check its output and exit code.
eng::SharedValue<bool> gNextRequested{"SimTest.NextRequested", false};
eng::SharedValue<int> gTaps{"SimTest.Taps", 0};

// Counts taps on cells and serves the panel's button.
struct Board : eng::ComponentOf<Board> {
    static constexpr const char* kTypeName = "Board";
    std::string lastHit;
    // Reacts only in the frame where a press begins. A hit object must carry an Animator and the
    // board an AudioSource, since both are used without a check; buildPanel() adds them.
    void update() override {
        if (!engine().pointer().pressBegan) return;
        if (auto* hit = engine().raycast2D({engine().pointer().world.x, engine().pointer().world.y})) {
            lastHit = hit->name();
            gTaps = gTaps + 1;
            hit->get<eng::Animator>()->play("Moove");
            gameObject().get<eng::AudioSource>()->playOneShot("Blob", 3);
        }
    }
    void inspect(eng::Inspector& in) override {
        in.field("lastHit", lastHit);
        in.op("Next", [] { gNextRequested = true; });
        in.op("Notice", [this] { engine().services().platform->showNotice("Fonctionnalité à venir"); });
        in.op("Open", [this] { engine().services().platform->openUrl("https://example.org/privacy"); });
        // The exception's message is what the simulator must answer as its error, so "cannot"
        // appears again in the failure table.
        in.op("Fail", [] { throw std::runtime_error("cannot"); });
    }
};

void buildPanel(eng::Engine& e) {
    auto& cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.localPosition = {0, 0, -10};
    cam.add<eng::Camera>();
    auto& grid = e.create("Grid");
    grid.add<Board>();
    grid.add<eng::AudioSource>();
    auto& cell = e.create("2.3");
    cell.setTag("Bleu");
    // This is the point that "tapcell 2 3" has to tap: the board finds the cell by raycast at the
    // pointer, not by its name.
    cell.localPosition = {-0.5f, 1.4f, 0};
    cell.add<eng::SpriteRenderer>().sprite = "Bleu";
    cell.add<eng::Collider2D>();
    cell.add<eng::Animator>();
    auto& canvas = e.create("CanvasQuit");
    auto& win = e.create("GameWin", &canvas);
    // Hiding the panel hides the scene's only button, two levels below. The refused press and the
    // empty list of controls both depend on it.
    win.setActive(false);
    auto& next = e.create("ButtonNextLvl", &e.create("Bot", &win));
    next.add<eng::Button>().bind(grid, "Board", "Next");
    auto& name = e.create("Name", &canvas);
    name.add<eng::TextInput>();
    name.add<eng::Text>().text = "Joueur";
    auto& keep = e.create("Keeper");
    // A surviving object is listed under "persistent" in the answer to "scene?", not with the
    // loaded scene.
    e.dontDestroyOnLoad(keep);
}

struct Sim : ::testing::Test {
    eng::MemoryPlatform platform;
    // Members are built in the order declared and destroyed in reverse: the platform comes first
    // because the services hold its address, and the simulator last because it is given both.
    eng::Engine engine{[this] {
        eng::Services s;
        s.platform = &platform;
        return s;
    }()};
    sim::Simulator simulator{engine, platform};

    void SetUp() override {
        eng::SharedValues::resetAll();
        engine.registerScene("Start", [](eng::Engine& e) { e.create("Splash"); });
        engine.registerScene("Panel", buildPanel);
    }
    std::string run(const std::string& line) {
        // The failure flag is dropped here, so a test that cares about it calls execute() itself.
        bool failed = false;
        return simulator.execute(line, failed);
    }
};

}  // namespace

TEST_F(Sim, ScenesFramesAndTime) {
    EXPECT_EQ(run("boot"), R"({"ok":true})");
    EXPECT_EQ(run("scene?"), R"({"active":"Start","loaded":["Start"],"persistent":[]})");
    EXPECT_EQ(run("scene Panel"), R"({"ok":true})");
    // Frames last 1/60 s and the two commands before ran one each or two in all: 2 / 60 = 0.0333.
    // Ten more frames and the 18 that make up 0.3 s give frame 30 at 0.5 s.
    EXPECT_EQ(run("time"), R"({"frame":2,"time":0.0333})");
    EXPECT_EQ(run("frames 10"), R"({"ok":true})");
    EXPECT_EQ(run("wait 0.3"), R"({"ok":true})");
    EXPECT_EQ(run("time"), R"({"frame":30,"time":0.5})");
    EXPECT_EQ(run("scene?"), R"({"active":"Panel","loaded":["Panel"],"persistent":["Keeper"]})");
    // A comment or a blank line gives an empty answer, not an "ok".
    EXPECT_EQ(run("# a comment"), "");
    EXPECT_EQ(run("   "), "");
}

TEST_F(Sim, TapsPressesAndObjects) {
    run("scene Panel");
    EXPECT_EQ(run("tapcell 2 3"), R"({"ok":true})");
    EXPECT_EQ(run("field Grid Board.lastHit"), R"({"field":"Board.lastHit","path":"Grid","value":"2.3"})");
    EXPECT_EQ(run("object 2.3"),
              R"({"active":true,"anim":"Moove","animPlays":1,"color":"#FFFFFFFF","name":"2.3","path":"2.3",)"
              R"("sprite":"Bleu","sx":1.0,"sy":1.0,"tag":"Bleu","x":-0.5,"y":1.4,"z":0.0})");
    EXPECT_EQ(run("sounds"), R"({"sounds":[{"clip":"Blob","source":"Grid","volume":3.0}]})");
    // Reading the sounds empties the record, so a second reading shows only what was played since.
    // The notices below behave alike.
    EXPECT_EQ(run("sounds"), R"({"sounds":[]})");
    EXPECT_EQ(run("tap 4 4"), R"({"ok":true})");
    EXPECT_EQ(run("value SimTest.Taps 5"), R"({"ok":true})");
    EXPECT_NE(run("state").find(R"("SimTest.Taps":5)"), std::string::npos);

    EXPECT_EQ(run("press CanvasQuit/GameWin/Bot/ButtonNextLvl"),
              R"({"accepted":false,"pressed":"CanvasQuit/GameWin/Bot/ButtonNextLvl","why":"not drawn"})");
    // While the press above is refused because the button is not drawn, invoke runs the operation
    // directly. "@Board" names the object by a component it carries instead of by path.
    run("invoke @Board Board.Next");
    EXPECT_NE(run("state").find(R"("SimTest.NextRequested":true)"), std::string::npos);
    EXPECT_EQ(run("tagged Bleu"), R"({"paths":["2.3"],"tag":"Bleu"})");
    EXPECT_EQ(run("type CanvasQuit/Name Zoé et Léo"), R"({"ok":true})");
    // Typing changes the TextInput; the Text component on the same object keeps its own string.
    EXPECT_NE(run("tree CanvasQuit").find(R"("text":"Joueur")"), std::string::npos);
    engine.find("CanvasQuit/Name")->get<eng::TextInput>()->characterLimit = 13;
    // "Zoé et Léo" has 10 characters, so a limit of 13 lets in "et " and drops "Max". The limit
    // counts characters, not bytes: each é takes two bytes in UTF-8. The backspace that follows
    // removes just the final space.
    EXPECT_EQ(run("keys CanvasQuit/Name et Max"), R"({"path":"CanvasQuit/Name","text":"Zoé et Léoet "})")
        << "typing stops at the limit";
    EXPECT_EQ(run("backspace CanvasQuit/Name"), R"({"path":"CanvasQuit/Name","text":"Zoé et Léoet"})");
    std::string gameWin = run("object GameWin");
    EXPECT_NE(gameWin.find(R"("active":false,"name":"GameWin","path":"CanvasQuit/GameWin")"), std::string::npos);
}

TEST_F(Sim, StoresAndPlatformRecords) {
    run("scene Panel");
    // A missing key answers null, while a stored empty text, set further down by a command that
    // ends right after "text ", answers "".
    EXPECT_EQ(run("get plain CurrentLevel"), R"({"key":"CurrentLevel","store":"plain","value":null})");
    EXPECT_EQ(run("set plain CurrentLevel text 12"), R"({"ok":true})");
    EXPECT_EQ(run("get plain CurrentLevel"), R"({"key":"CurrentLevel","store":"plain","value":"12"})");
    // The type word decides the form of the answer: an int comes back as a bare number, a text in
    // quotes even when it is all digits.
    EXPECT_EQ(run("set secure monnaie int -3"), R"({"ok":true})");
    EXPECT_EQ(run("get secure monnaie"), R"({"key":"monnaie","store":"secure","value":-3})");
    EXPECT_EQ(run("set plain EditorScript text "), R"({"ok":true})");
    EXPECT_EQ(run("get plain EditorScript"), R"({"key":"EditorScript","store":"plain","value":""})");
    run("invoke Grid Board.Notice");
    run("invoke Grid Board.Open");
    EXPECT_EQ(run("notices"), R"({"notices":["Fonctionnalité à venir"]})");
    EXPECT_EQ(run("notices"), R"({"notices":[]})");
    EXPECT_EQ(run("opened"), R"({"urls":["https://example.org/privacy"]})");
    platform.setClipboard("1,2,3");
    EXPECT_EQ(run("clipboard"), R"({"text":"1,2,3"})");
    engine.log().write("hello");
    EXPECT_EQ(run("log"), R"({"log":["hello"]})");
}

TEST_F(Sim, FailuresAnswerWithAnErrorAndTheRunGoesOn) {
    run("scene Panel");
    // The commands run in turn on one simulator, so each failure must leave it able to answer the
    // next, and the plain "frames 1" after the loop must still succeed. The 99999999999 case lies
    // beyond the 32-bit maximum of 2147483647.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"dance", "unknown command: dance"},
        {"scene Nowhere", "no scene named Nowhere"},
        {"frames x", "not an integer frame count: x"},
        {"press Nothing/Here", "no object at Nothing/Here"},
        {"field Grid Board", "expected Component.Member, got Board"},
        {"field Grid Board.missing", "Board.missing is not a field"},
        {"invoke Grid Board.Fail", "cannot"},
        {"invoke @Nobody Nobody.Go", "no object carries a Nobody"},
        {"value Nope.Value 1", "no process-wide value named Nope.Value"},
        {"value SimTest.Taps many", "not a value for SimTest.Taps: many"},
        {"set vault x int 1", "store must be plain or secure: vault"},
        {"set plain x int 99999999999", "value out of the 32-bit range"},
        {"snapshot out.png", "no renderer in this build"},
    };
    for (const auto& c : cases) {
        bool failed = false;
        std::string out = simulator.execute(c.line, failed);
        EXPECT_TRUE(failed) << c.line;
        EXPECT_EQ(out, std::string(R"({"error":")") + c.error + "\"}") << c.line;
    }
    EXPECT_EQ(run("frames 1"), R"({"ok":true})");
}

TEST(SimBinary, PrintsOneLinePerCommandAndExitsWithOneAfterAFailure) {
    // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/prismaloop-sim-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string cmd = std::string("printf 'frames 3\\ntime\\nbogus\\nquit\\ntime\\n' | ") + PRISMA_SIM_BINARY +
                      " --data-dir " + dir;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    // Three frames make 3 / 60 = 0.05 s. The unknown command does not stop the run, but quit does:
    // the last "time" gets no answer.
    EXPECT_EQ(out, "{\"ok\":true}\n{\"frame\":3,\"time\":0.05}\n{\"error\":\"unknown command: bogus\"}\n{\"ok\":true}\n");
    EXPECT_TRUE(WIFEXITED(status));
    // A pipeline's status is that of its last command, here the simulator. One failed command is
    // enough for exit code 1, even though quit itself answered ok.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::filesystem::remove_all(dir);
}

TEST(SimBinary, RefusesArgumentsItCannotReadWithItsUsage) {
    for (const char* arguments : {"--seed -1", "--seed 12x", "--seed", "--store-wait 0", "--store-wait 5s", "--frames 3"}) {
        // popen() captures only standard output, so the error stream is merged into it for the
        // usage text to be found wherever it is printed.
        const std::string cmd = std::string("echo quit | ") + PRISMA_SIM_BINARY + " " + arguments + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        const int status = pclose(p);
        // Exit code 2 tells unreadable arguments apart from the 1 that a failed command gives.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments;
        EXPECT_NE(out.find("usage:"), std::string::npos) << arguments << ": " << out;
    }
}

TEST_F(Sim, ScenesAndReachableControlsAreListed) {
    // The scenes are listed in the order of registration, before either has been loaded.
    EXPECT_EQ(run("scenes"), R"({"scenes":["Start","Panel"]})");
    run("scene Panel");
    EXPECT_EQ(run("controls"), R"({"controls":[]})") << "the only button is on a hidden panel";
}
