// The page loop's sleeps: never while anything shows or runs, soon after it stops, and
// never past the engine's next timed wake.
#include "frontend/pacing.h"

#include <gtest/gtest.h>

namespace {

using Pass = fe::Pacing::Pass;

// A pass with one thing to tell (every other member as it starts).
Pass with(bool Pass::*member) {
    Pass p;
    p.*member = true;
    return p;
}
Pass waking(double seconds) {
    Pass p;
    p.nextWake = seconds;
    return p;
}

// The sleeps the pacing gives for `n` passes of the same kind.
std::vector<double> sleeps(fe::Pacing& p, const Pass& pass, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(p.after(pass));
    return out;
}

}  // namespace

TEST(Pacing, SleepsOnlyAfterPassesThatChangedNothingAndWakesByTheNextTimedEnd) {
    fe::Pacing p;
    const int settle = fe::Pacing::kSettlePasses;
    for (double s : sleeps(p, with(&Pass::painted), 30)) EXPECT_EQ(s, 0) << "a moving picture is drawn every frame";
    auto still = sleeps(p, Pass{}, settle + 2);
    for (int i = 0; i + 1 < settle; ++i) EXPECT_EQ(still[i], 0) << "pass " << i << " still settles";
    EXPECT_EQ(still[settle - 1], fe::Pacing::kHeartbeat);
    EXPECT_EQ(still[settle + 1], fe::Pacing::kHeartbeat) << "a heartbeat that changed nothing sleeps again at once";

    EXPECT_EQ(p.after(with(&Pass::catchUp)), 0) << "the pass after a sleep takes no events: the next pass does";
    EXPECT_EQ(p.after(Pass{}), fe::Pacing::kHeartbeat) << "and with no event, sleeps again";
    EXPECT_EQ(p.after(waking(0.2)), 0.2) << "sleeps until the engine's timer, not past it";
    EXPECT_EQ(p.after(waking(3.0)), fe::Pacing::kHeartbeat);
    EXPECT_EQ(p.after(waking(0.004)), 0) << "a wake within a frame: the next frame";

    struct Case {
        const char* what;
        Pass pass;
    };
    for (const Case& c : {Case{"input", with(&Pass::input)}, Case{"something in flight", with(&Pass::busy)},
                          Case{"a new picture", with(&Pass::painted)}}) {
        EXPECT_EQ(p.after(c.pass), 0) << c.what;
        for (double s : sleeps(p, Pass{}, settle - 1)) EXPECT_EQ(s, 0) << "after " << c.what << " the loop settles again first";
        EXPECT_GT(p.after(Pass{}), 0) << "then sleeps again after " << c.what;
    }
}
