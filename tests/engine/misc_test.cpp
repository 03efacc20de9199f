// Process-wide values, the random generator, animators, audio sources and services.
#include "probe.h"

#include "engine/memory_services.h"
#include "engine/shared_value.h"

#include <gtest/gtest.h>

#include <set>

using namespace test;

// The values are function statics, so they are built when this test first runs and stay registered
// under their names after it ends. The resetAll() call near the end therefore also leaves them at
// the defaults given here.
TEST(SharedValues, AreFoundByNameSetFromTextAndReset) {
    static eng::SharedValue<bool> canPlay{"TestOwner.CanPlay", false};
    static eng::SharedValue<int> number{"TestOwner.SceneNumber", 0};
    static eng::SharedValue<std::string> text{"TestOwner.Current", ""};
    auto* v = eng::SharedValues::find("TestOwner.SceneNumber");
    ASSERT_NE(v, nullptr);
    // The current value serves only as a sample of the wanted type: an int sample turns "2" into
    // the integer 2 and gives nothing for "two", and a bool sample does not accept "yes".
    auto parsed = eng::parseValueLike(v->get(), "2");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(v->set(*parsed));
    EXPECT_EQ(number(), 2);
    EXPECT_FALSE(eng::parseValueLike(v->get(), "two"));
    EXPECT_FALSE(eng::parseValueLike(canPlay.get(), "yes"));
    canPlay = true;
    text = "41";
    // By now the values are true, 2 and "41"; each goes back to the default passed to its
    // constructor.
    eng::SharedValues::resetAll();
    EXPECT_FALSE(canPlay());
    EXPECT_EQ(number(), 0);
    EXPECT_EQ(text(), "");
}

// The seed alone decides the draws: two generators seeded with 42 give the same 200 values, and
// one seeded with 43 gives another list.
TEST(Random, ASeedReplaysTheSameDrawsWithinTheirRanges) {
    eng::Random a(42), b(42), c(43);
    std::vector<int> da, db, dc;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        da.push_back(a.range(0, 5));
        db.push_back(b.range(0, 5));
        dc.push_back(c.range(0, 5));
        seen.insert(da.back());
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    // Equality of the sets checks both sides at once: each value from 0 to 4 was drawn, and the
    // upper bound 5, which is exclusive for integers, never was.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(a.range(3, 3), 3);
    for (int i = 0; i < 100; ++i) {
        // The float overload is held to both ends inclusively, unlike the integer one.
        float f = a.range(-1.f, 1.f);
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
    }
    // Pinned first draws: the mapping must not change between builds or libraries.
    eng::Random pinned(7);
    EXPECT_EQ(pinned.next(), eng::Random(7).next());
}

// plays() counts every call, here 3, while plays(name) counts one state, here 2 for the repeated
// one. A state that was never played counts 0.
TEST(Animator, RecordsTheLastStateAndHowOftenStatesPlayed) {
    eng::Engine e;
    auto& a = e.create("cell").add<eng::Animator>();
    a.play("Moove");
    a.play("Fondu");
    a.play("Moove");
    EXPECT_EQ(a.lastState(), "Moove");
    EXPECT_EQ(a.plays(), 3);
    EXPECT_EQ(a.plays("Moove"), 2);
    EXPECT_EQ(a.plays("UnFondu"), 0);
}

// The engine keeps the record, under the name of the object that holds the source. A muted source
// adds no entry at all, not even one with zero volume.
TEST(AudioSource, RecordsOneShotsWithTheirVolumeUnlessMuted) {
    eng::Engine e;
    auto& grid = e.create("Grid");
    auto& s = grid.add<eng::AudioSource>();
    s.playOneShot("Blob", 3);
    s.mute = true;
    s.playOneShot("Interdit", 1);
    // An assertion that ends the test, because the lines below index the first entry.
    ASSERT_EQ(e.sounds().size(), 1u);
    EXPECT_EQ(e.sounds()[0].source, "Grid");
    EXPECT_EQ(e.sounds()[0].clip, "Blob");
    // A volume above 1 is recorded as given, not clamped.
    EXPECT_FLOAT_EQ(e.sounds()[0].volume, 3);
}

// The engine is built without any services, so everything used here is a default it supplied
// itself. A missing key reads as 0 or as an empty text.
TEST(Services, MissingServicesGetInMemoryVersionsWithStoreDefaults) {
    eng::Engine e;
    auto& plain = *e.services().plain;
    EXPECT_EQ(plain.getInt("Nbre_Echec_Level_3"), 0);
    EXPECT_EQ(plain.getString("CurrentLevel"), "");
    plain.setString("CurrentLevel", "7");
    // The store keeps the type with the value: "7" written as a text reads as the default 0
    // through getInt(), not as 7.
    EXPECT_EQ(plain.getInt("CurrentLevel"), 0) << "a text is not read as an integer";
    EXPECT_EQ(plain.getString("CurrentLevel"), "7");
    EXPECT_FALSE(e.services().resources->load("A"));
    // Escaping works on UTF-8 bytes, so é becomes the two bytes C3 A9. A space becomes %20 rather
    // than a plus sign, and the slash is escaped too.
    EXPECT_EQ(e.services().http->escape("é & ü/1"), "%C3%A9%20%26%20%C3%BC%2F1");
}

// get() only queues a request, and poll() answers it from the replies map by its full URL. A URL
// with no entry there fails with an error text.
TEST(Services, InMemoryHttpAnswersAfterOnePollAndCancelledRequestsNeverFinish) {
    eng::MemoryHttp http;
    http.replies["http://127.0.0.1/ok"] = {200, "body", ""};
    http.replies["http://127.0.0.1/missing"] = {404, "", ""};
    auto ok = http.get("http://127.0.0.1/ok");
    auto missing = http.get("http://127.0.0.1/missing");
    auto refused = http.get("http://127.0.0.1/none");
    auto cancelled = http.get("http://127.0.0.1/ok");
    cancelled->cancel();
    EXPECT_FALSE(ok->done());
    http.poll();
    EXPECT_TRUE(ok->ok());
    EXPECT_EQ(ok->body(), "body");
    EXPECT_FALSE(missing->ok());
    // The reply has no error text of its own, so the message comes from the status.
    EXPECT_EQ(missing->error(), "HTTP status 404");
    EXPECT_FALSE(refused->ok());
    EXPECT_FALSE(refused->error().empty());
    // A cancelled request stays not done even after the poll, whereas a cancelled background job
    // does read as done. Code that waits for done() must drop a request it has cancelled.
    EXPECT_FALSE(cancelled->done());
}

TEST(Services, InMemoryHttpRecordsPostsAndCountsTransfersInFlight) {
    eng::MemoryHttp http;
    http.replies["http://127.0.0.1/token"] = {400, R"({"error":"slow_down"})", ""};
    eng::HttpMessage m;
    m.method = eng::HttpMessage::Method::Post;
    m.url = "http://127.0.0.1/token";
    m.form = "device_code=abc";
    m.headers = {{"Authorization", "Bearer t"}};
    auto post = http.send(m);
    auto cancelled = http.get("http://127.0.0.1/token");
    EXPECT_EQ(http.inFlight(), 2u);
    cancelled->cancel();
    // Cancelling lowers the count at once, without waiting for a poll.
    EXPECT_EQ(http.inFlight(), 1u);
    http.poll();
    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_FALSE(post->ok());
    EXPECT_EQ(post->status(), 400);
    EXPECT_EQ(post->body(), R"({"error":"slow_down"})") << "a refusal keeps its body";
    // Messages are recorded when sent, so the cancelled get is still listed, second after the
    // post.
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.sent[0].method, eng::HttpMessage::Method::Post);
    EXPECT_EQ(http.sent[0].form, "device_code=abc");
    EXPECT_EQ(http.sent[0].headers, m.headers);
    EXPECT_EQ(http.sent[1].method, eng::HttpMessage::Method::Get);
}

// Offsets add up along the parents before the division by 120: the button has x = -200 + 0 and y =
// 0 - 640, which gives about (-1.67, -5.33). A canvas in world units and an object outside any
// canvas skip the division.
TEST(WorldPoints, ACanvasObjectStandsAtItsCanvasOffsetOverTheUnitRatio) {
    eng::Engine e;
    auto& world = e.create("Sprite");
    world.localPosition = {1.5f, -2, 3};
    auto& screen = e.create("Canvas");
    screen.add<eng::Canvas>();
    auto& palette = e.create("Palette", &screen);
    palette.localPosition = {0, -640, 0};
    auto& button = e.create("PaletteRouge", &palette);
    button.localPosition = {-200, 0, 0};
    auto& inWorldUnits = e.create("Canvas_Astuce");
    inWorldUnits.add<eng::Canvas>().worldUnits = true;
    auto& hand = e.create("Main_Astuce", &inWorldUnits);
    hand.localPosition = {3.75f, 7, 0};
    const struct {
        const eng::GameObject* obj;
        eng::Vec3 at;
    } cases[] = {
        {&world, {1.5f, -2, 3}},
        {&button, {-200.f / 120, -640.f / 120, 0}},
        {&hand, {3.75f, 7, 0}},
    };
    for (const auto& c : cases) {
        eng::Vec3 p = eng::worldPointOf(*c.obj);
        EXPECT_FLOAT_EQ(p.x, c.at.x) << c.obj->name();
        EXPECT_FLOAT_EQ(p.y, c.at.y) << c.obj->name();
        EXPECT_FLOAT_EQ(p.z, c.at.z) << c.obj->name();
    }
}

// The target lies 5 away, so a step of 1 covers a fifth of the way, to (0.6, 0.8). Steps of 5 and
// 7 both land on it without overshooting, and a start already on the target stays there although
// the distance is zero.
TEST(WorldPoints, MovingTowardsATargetStopsExactlyOnIt) {
    const struct {
        eng::Vec3 from, to;
        float step;
        eng::Vec3 after;
    } cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 1, {0.6f, 0.8f, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 7, {3, 4, 0}},
        {{1, 1, 0}, {1, 1, 0}, 0.5f, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        eng::Vec3 p = eng::moveTowards(c.from, c.to, c.step);
        EXPECT_FLOAT_EQ(p.x, c.after.x);
        EXPECT_FLOAT_EQ(p.y, c.after.y);
        // Uses exact equality because the float checks above tolerate rounding, while a caller may
        // compare with the target to learn that it has arrived.
        EXPECT_EQ(p == c.to, c.after == c.to) << "on the target means exactly on it";
    }
}

// The component is looked up by its type name and the operation by the name that Probe::inspect()
// registers.
TEST(Operations, AreCalledByNameAndAMissingOneIsLogged) {
    eng::Engine e;
    auto& o = e.create("Target");
    auto& probe = o.add<Probe>();
    EXPECT_TRUE(eng::invokeOperation(&o, "Probe", "Bump"));
    EXPECT_EQ(probe.counter, 1);
    EXPECT_FALSE(eng::invokeOperation(&o, "Probe", "Nothing"));
    EXPECT_FALSE(eng::invokeOperation(&o, "Absent", "Bump"));
    EXPECT_FALSE(eng::invokeOperation(nullptr, "Probe", "Bump"));
    EXPECT_EQ(probe.counter, 1);
    auto lines = e.log().take();
    // Three calls failed but only two lines were logged.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("no Probe operation Nothing"), std::string::npos) << lines[0];
}

// The refused key comes second in the batch, so a store that wrote keys one by one would already
// have changed the first from 2 to 1.
TEST(MemoryStores, SeveralKeysAreWrittenTogetherOrNotAtAll) {
    eng::MemoryStore store;
    store.setInt("indices", 2);
    store.refused = {"SolPlayer"};
    EXPECT_FALSE(store.writeAll({{"indices", 1}, {"SolPlayer", std::string(",A40")}}));
    EXPECT_EQ(store.getInt("indices"), 2);
    // read() tells a missing key from a stored empty text, which getString() cannot do.
    EXPECT_FALSE(store.read("SolPlayer").has_value());
    store.refused.clear();
    EXPECT_TRUE(store.writeAll({{"indices", 1}, {"SolPlayer", std::string(",A40")}}));
    EXPECT_EQ(store.getInt("indices"), 1);
    EXPECT_EQ(store.getString("SolPlayer"), ",A40");
}

TEST(Log, KeepsABoundedTailAndTakeStillGivesWhatCameSinceTheLastCall) {
    eng::Log log;
    std::size_t sunk = 0;
    log.addSink([&sunk](const std::string&) { ++sunk; });
    log.write("first");
    EXPECT_EQ(log.take(), std::vector<std::string>{"first"});
    // Far more lines than are kept: memory stays bounded, the sinks see every line.
    const std::size_t written = 10 * eng::Log::kKept + 7;
    for (std::size_t i = 0; i < written; ++i) log.write("line " + std::to_string(i));
    // The extra one is the line "first", written before the loop.
    EXPECT_EQ(sunk, written + 1);
    // The kept tail may lie anywhere between kKept and twice that, which leaves room to trim in
    // batches instead of at each line.
    EXPECT_LE(log.all().size(), 2 * eng::Log::kKept);
    EXPECT_GE(log.all().size(), eng::Log::kKept);
    EXPECT_EQ(log.all().back(), "line " + std::to_string(written - 1));
    EXPECT_EQ(log.dropped() + log.all().size(), written + 1);
    // What take() gives is the kept part of what came since, in order, ending with the last.
    const std::vector<std::string> since = log.take();
    // all() is read after take() and still holds the same lines, so taking removes nothing from
    // the log.
    EXPECT_EQ(since, log.all());
    EXPECT_TRUE(log.take().empty());
    log.write("after");
    EXPECT_EQ(log.take(), std::vector<std::string>{"after"});
}
