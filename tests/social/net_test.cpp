// The simulator's `net`: frames until no HTTP transfer is in flight, within a wall-clock limit.
#include "social_fixture.h"

namespace {

// Requests to "/stuck" never finish.
struct StuckHttp : eng::MemoryHttp {
    // It is never done and ignores a cancel, so a `net` that waits for it can end only by its time
    // limit.
    struct Never : eng::HttpRequest {
        std::string none;
        bool done() const override { return false; }
        bool ok() const override { return false; }
        long status() const override { return 0; }
        const std::string& body() const override { return none; }
        const std::string& error() const override { return none; }
        void cancel() override {}
    };
    // Shared with the callers; nothing removes an entry, so each one counts as in flight for as
    // long as this object lives.
    std::vector<std::shared_ptr<Never>> stuck;
    std::shared_ptr<eng::HttpRequest> send(const eng::HttpMessage& m) override {
        // Any other address gets the usual in-memory answer.
        if (m.url.find("/stuck") == std::string::npos) return MemoryHttp::send(m);
        stuck.push_back(std::make_shared<Never>());
        return stuck.back();
    }
    std::size_t inFlight() const override { return MemoryHttp::inFlight() + stuck.size(); }
};

using Net = test::SocialTest;

TEST_F(Net, RunsFramesUntilNothingIsInFlight) {
    StuckHttp net;
    eng::Services s;
    s.http = &net;
    engine->setServices(s);
    // One frame runs even when nothing is in flight.
    EXPECT_EQ(run("net"), R"({"frames":1,"inFlight":0})");
    auto answered = net.get("http://a.test/x");
    EXPECT_EQ(run("net 5"), R"({"frames":1,"inFlight":0})");
    EXPECT_TRUE(answered->done());
    auto stuck = net.get("http://a.test/stuck");
    // The limit is 0.05 seconds of wall-clock time, so the number of frames varies and only "more
    // than one" can be checked.
    std::string out = run("net 0.05");
    EXPECT_NE(out.find(R"("inFlight":1)"), std::string::npos) << out;
    // The comma after the 1 keeps counts such as 12 from matching.
    EXPECT_EQ(out.find(R"("frames":1,)"), std::string::npos) << "frames went on while the transfer was out";
    bool failed = false;
    simulator->execute("net -1", failed);
    EXPECT_TRUE(failed);
    simulator->execute("net x", failed);
    EXPECT_TRUE(failed);
    // The engine points to the local HTTP object, which is destroyed on leaving this function, so
    // the engine has to go first.
    engine.reset();
}

}  // namespace
