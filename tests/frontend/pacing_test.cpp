// The page loop's sleeps: never while anything shows or runs, soon after it stops, and
// never past the engine's next timed wake.
#include "frontend/pacing.h"

#include <gtest/gtest.h>

namespace {

using Pass = fe::Pacing::Pass;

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
    for (double s : sleeps(p, {.painted = true}, 30)) EXPECT_EQ(s, 0) << "a moving picture is drawn every frame";
    auto still = sleeps(p, {}, settle + 2);
    for (int i = 0; i + 1 < settle; ++i) EXPECT_EQ(still[i], 0) << "pass " << i << " still settles";
    EXPECT_EQ(still[settle - 1], fe::Pacing::kHeartbeat);
    EXPECT_EQ(still[settle + 1], fe::Pacing::kHeartbeat) << "a heartbeat that changed nothing sleeps again at once";

    EXPECT_EQ(p.after({.catchUp = true}), 0) << "the pass after a sleep takes no events: the next pass does";
    EXPECT_EQ(p.after({}), fe::Pacing::kHeartbeat) << "and with no event, sleeps again";
    EXPECT_EQ(p.after({.nextWake = 0.2}), 0.2) << "sleeps until the engine's timer, not past it";
    EXPECT_EQ(p.after({.nextWake = 3.0}), fe::Pacing::kHeartbeat);
    EXPECT_EQ(p.after({.nextWake = 0.004}), 0) << "a wake within a frame: the next frame";

    struct Case {
        const char* what;
        Pass pass;
    };
    for (const Case& c : {Case{"input", {.input = true}}, Case{"something in flight", {.busy = true}},
                          Case{"a new picture", {.painted = true}}}) {
        EXPECT_EQ(p.after(c.pass), 0) << c.what;
        for (double s : sleeps(p, {}, settle - 1)) EXPECT_EQ(s, 0) << "after " << c.what << " the loop settles again first";
        EXPECT_GT(p.after({}), 0) << "then sleeps again after " << c.what;
    }
}
