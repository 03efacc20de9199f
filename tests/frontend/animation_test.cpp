// The tween catalogue: every state the puzzle plays is known, rests at its end pose,
// and the lasting night and dim channels.
#include "frontend/animation_catalogue.h"

#include "engine/engine.h"
#include "engine/primitives.h"

#include <gtest/gtest.h>

namespace {

// Checks the catalogue that turns the name of an animator state into a pose over time. States are
// looked up as tweens or as lasting channels, and their durations and end poses are compared with
// what the game's waits need. Other tests play states on a real animator, advance the engine, and
// ask lookOf for the pose and the darkness at a given time. Reading a look takes the time as an
// argument, so a test can also ask about moments the engine has not reached.
constexpr double kDt = 1.0 / 60;

// Runs whole frames until at least the given time has passed, so the engine may end slightly
// beyond it. The tests leave a margin around the moments they check.
void runFor(eng::Engine& e, double seconds) {
    for (double t = 0; t < seconds; t += kDt) e.runFrame(kDt);
}

}  // namespace

TEST(Catalogue, EveryStateOfThePuzzleHasAMotionOfAShortDuration) {
    const char* states[] = {"Moove", "Fondu", "UnFondu", "BackGroundFondu", "BackGroundUnFondu", "CubeFondu",
                            "CubeUnFondu", "UseCoup", "MoovePalette", "SplashAnim", "RougeSplash", "YellowSplash",
                            "VertSplash", "WhiteSplash", "BlueAnim", "RedAnim", "YellowAnim", "GreenAnim", "WhiteAnim",
                            "IceAnime", "ExplodeBlockSpriteAnim", "CrunchAnim", "CrunchRealAnim", "ExplodeCitrouille",
                            "NewWinAnim", "NewLooseAnim", "ShareFBFonduWinScreen", "QuitScreen", "UnQuitScreen",
                            "ReturnGOscreen", "ReturnWinScreen"};
    for (const char* s : states) {
        EXPECT_TRUE(fe::findTween(s) || fe::findChannel(s)) << s;
        EXPECT_GT(fe::durationOf(s), 0) << s;
        EXPECT_LE(fe::durationOf(s), 1.0) << s << " would outlast the game's waits";
    }
    // An unknown state has the duration 0, which is why the loop above demands more than 0 for the
    // known ones.
    EXPECT_EQ(fe::durationOf("NoSuchState"), 0);
    // The splash on the tapped cube is removed by the game after 0.5 s: it must be over by then.
    for (const char* s : {"BlueAnim", "RedAnim", "YellowAnim", "GreenAnim", "WhiteAnim"}) EXPECT_LE(fe::durationOf(s), 0.5) << s;
}

TEST(Catalogue, StatesRestAtTheirEndPose) {
    struct Case {
        const char* state;
        float offsetY, scale, alpha;
    } cases[] = {
        {"Moove", 0, 1, 1},       {"UseCoup", 0, 1, 1},           {"MoovePalette", 0, 1, 1},
        {"QuitScreen", 0, 1, 1},  {"NewWinAnim", 0, 1, 1},        {"NewLooseAnim", 0, 1, 1},
        {"UnQuitScreen", -1920, 1, 0}, {"ShareFBFonduWinScreen", 0, 1, 1}, {"BlueAnim", 0, 1.25f, 0},
        {"ExplodeBlockSpriteAnim", 0, 2.4f, 0},
    };
    for (const auto& c : cases) {
        const fe::Tween* t = fe::findTween(c.state);
        ASSERT_TRUE(t) << c.state;
        // Progress runs from 0 at the start to 1 at the end, whatever the duration in seconds.
        fe::Pose end = t->at(1);
        EXPECT_NEAR(end.offset.y, c.offsetY, 1e-3) << c.state;
        EXPECT_NEAR(end.scale.x, c.scale, 1e-3) << c.state;
        EXPECT_NEAR(end.alpha, c.alpha, 1e-3) << c.state;
    }
    // A panel starts its slide below the screen.
    EXPECT_LT(fe::findTween("QuitScreen")->at(0).offset.y, -1000);
}

TEST(Catalogue, AnAnimatorIsDrawnAsItsLastStateAtTheTimeSinceItStarted) {
    eng::Engine e;
    auto& anim = e.create("cell").add<eng::Animator>();
    EXPECT_FALSE(fe::lookOf(anim, e.time().time).playing) << "nothing played yet";
    runFor(e, 0.2);
    anim.play("UseCoup");
    // Times are measured from the recorded start, so the number of frames run before does not
    // matter.
    double started = anim.startedAt();
    fe::Look mid = fe::lookOf(anim, started + 0.175);
    EXPECT_TRUE(mid.playing);
    EXPECT_GT(mid.pose.scale.x, 1.2f) << "the counter swells half-way";
    fe::Look done = fe::lookOf(anim, started + 1);
    EXPECT_FALSE(done.playing);
    EXPECT_NEAR(done.pose.scale.x, 1, 1e-4);
    anim.speed = 2;
    // At double speed, 0.2 s count as 0.4 s of the state, which is past its end; at normal speed
    // it was still playing after 0.175 s.
    EXPECT_FALSE(fe::lookOf(anim, started + 0.2).playing) << "twice the speed, half the time";
    anim.play("NoSuchState");
    EXPECT_TRUE(fe::lookOf(anim, e.time().time).unknown);
}

TEST(Catalogue, NightLastsUntilItsOffStateWhateverPlaysMeanwhile) {
    eng::Engine e;
    auto& cell = e.create("cell").add<eng::Animator>();
    // Evaluated anew at each call, with the engine's time at that moment.
    auto night = [&] { return fe::lookOf(cell, e.time().time).night; };
    EXPECT_EQ(night(), 0);
    cell.play("Fondu");
    EXPECT_LT(night(), 0.05f) << "the fade starts at the state's first frame";
    runFor(e, 0.6);
    EXPECT_FLOAT_EQ(night(), 1);
    cell.play("Moove");  // recoloured while it is dark
    runFor(e, 0.5);
    // Moove is the last state now, yet the darkness stays: it cannot be derived from the last
    // state alone and has to follow Fondu and UnFondu separately.
    EXPECT_FLOAT_EQ(night(), 1) << "a move at night keeps the cube hidden";
    cell.play("UnFondu");
    runFor(e, 0.2);
    EXPECT_GT(night(), 0);
    // Only 0.2 s of the daybreak have passed here; the 0.4 s that follow complete it.
    EXPECT_LT(night(), 1) << "day comes back gradually";
    runFor(e, 0.4);
    EXPECT_FLOAT_EQ(night(), 0);
    cell.play("Moove");
    EXPECT_FLOAT_EQ(night(), 0) << "as many nightfalls as daybreaks: it is day";
}

TEST(Catalogue, PanelsWaitHiddenBelowTheScreenUntilAStateBringsThemIn) {
    auto rest = fe::poseBeforeFirstState("Panel");
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->alpha, 0);
    EXPECT_LT(rest->offset.y, -1000);
    // Names without a waiting pose give an empty result, so such objects are not hidden before
    // their first state.
    EXPECT_FALSE(fe::poseBeforeFirstState("Rouge"));
    EXPECT_FALSE(fe::poseBeforeFirstState(""));
}
