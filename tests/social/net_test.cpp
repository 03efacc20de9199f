// The simulator's `net`: frames until no HTTP transfer is in flight, within a wall-clock limit.
#include "social_fixture.h"

namespace {

using Net = test::SocialTest;

TEST_F(Net, RunsFramesUntilNothingIsInFlight) {
    eng::MemoryHttp net;
    net.held = {"/stuck"};  // requests to it never finish
    eng::Services s;
    s.http = &net;
    engine->setServices(s);
    EXPECT_EQ(run("net"), R"({"frames":1,"inFlight":0})");
    auto answered = net.get("http://a.test/x");
    EXPECT_EQ(run("net 5"), R"({"frames":1,"inFlight":0})");
    EXPECT_TRUE(answered->done());
    auto stuck = net.get("http://a.test/stuck");
    std::string out = run("net 0.05");
    EXPECT_NE(out.find(R"("inFlight":1)"), std::string::npos) << out;
    EXPECT_EQ(out.find(R"("frames":1,)"), std::string::npos) << "frames went on while the transfer was out";
    bool failed = false;
    simulator->execute("net -1", failed);
    EXPECT_TRUE(failed);
    simulator->execute("net x", failed);
    EXPECT_TRUE(failed);
    engine.reset();
}

}  // namespace
