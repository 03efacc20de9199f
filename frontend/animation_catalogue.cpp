// The tweens of every state the scenes play, with their easing.
#include "animation_catalogue.h"

#include "palette.h"

#include "engine/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fe {

namespace {

constexpr double kPi = std::numbers::pi;
// A panel travels one canvas height to slide in from below the screen.
constexpr float kSlide = 1920;

double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
double easeOutCubic(double t) { return 1 - std::pow(1 - t, 3); }
double easeInCubic(double t) { return t * t * t; }
double easeOutBack(double t) {
    const double c = 1.70158;
    return 1 + (c + 1) * std::pow(t - 1, 3) + c * std::pow(t - 1, 2);
}
// 1 until `from`, then down to 0 at the end.
double fadeOutFrom(double t, double from) { return t < from ? 1 : 1 - (t - from) / (1 - from); }
Pose uniform(double s) {
    Pose p;
    p.scale = {static_cast<float>(s), static_cast<float>(s)};
    return p;
}

// A cube takes a new colour: it squashes, then pops back with a small overshoot.
Pose moove(double t) {
    double s = t < 0.35 ? 1 - 0.18 * easeOutCubic(t / 0.35) : 0.82 + 0.18 * easeOutBack((t - 0.35) / 0.65);
    Pose p = uniform(s);
    p.rotation = static_cast<float>(6 * std::sin(2 * kPi * t) * (1 - t));
    return p;
}

// The move counter swells and wobbles when a move is spent.
Pose useCoup(double t) {
    Pose p = uniform(1 + 0.25 * std::sin(kPi * t));
    p.rotation = static_cast<float>(-8 * std::sin(2 * kPi * t) * (1 - t));
    return p;
}

// A palette button hops when its colour is picked.
Pose moovePalette(double t) {
    Pose p = uniform(1 + 0.16 * std::sin(kPi * t));
    p.offset.y = static_cast<float>(36 * std::sin(kPi * t));
    return p;
}

// A ring of paint spreading from a palette button, in the colour the state names
// (index into cubeColours()).
template <int colour>
Pose paletteSplash(double t) {
    Pose p = uniform(0.5 + 1.1 * easeOutCubic(t));
    p.alpha = static_cast<float>(0.9 * std::pow(1 - t, 1.5));
    Rgb8 c = cubeColours()[colour].body;
    p.tint = {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1};
    return p;
}

// The splash on the tapped cube: it lands, lingers and fades.
Pose cubeSplash(double t) {
    Pose p = uniform(t < 0.45 ? 0.2 + 1.05 * easeOutBack(t / 0.45) : 1.25);
    p.alpha = static_cast<float>(fadeOutFrom(t, 0.6));
    p.rotation = static_cast<float>(15 * t);
    return p;
}

Pose iceAnime(double t) {
    Pose p = uniform(0.6 + 0.9 * easeOutCubic(t));
    p.alpha = static_cast<float>(fadeOutFrom(t, 0.5));
    p.rotation = static_cast<float>(30 * t);
    return p;
}

Pose explode(double t) {
    Pose p = uniform(0.3 + 2.1 * easeOutCubic(t));
    p.alpha = static_cast<float>(fadeOutFrom(t, 0.3));
    p.rotation = static_cast<float>(40 * t);
    return p;
}

// The twister's whirl spins out.
Pose twister(double t) {
    Pose p = uniform(0.6 + 1.2 * easeOutCubic(t));
    p.alpha = static_cast<float>(fadeOutFrom(t, 0.5));
    p.rotation = static_cast<float>(-540 * t);
    return p;
}

Pose crunch(double t) {
    Pose p = uniform(0.7 + 1.2 * easeOutCubic(t));
    p.alpha = static_cast<float>(fadeOutFrom(t, 0.35));
    p.rotation = static_cast<float>(20 * t);
    return p;
}

// A puff of smoke rising from a burst pumpkin.
Pose pumpkin(double t) {
    Pose p = uniform(0.4 + 1.4 * easeOutCubic(t));
    p.alpha = static_cast<float>(fadeOutFrom(t, 0.4));
    p.offset.y = static_cast<float>(0.3 * t);
    return p;
}

Pose slideIn(double t) {
    Pose p;
    p.offset.y = static_cast<float>(-kSlide * (1 - easeOutBack(t)));
    return p;
}

// Slides out below the screen and stays there, hidden.
Pose slideOut(double t) {
    Pose p;
    p.offset.y = static_cast<float>(-kSlide * easeInCubic(t));
    if (t >= 1) p.alpha = 0;
    return p;
}

Pose fadeIn(double t) {
    Pose p = uniform(t < 0.4 ? 0.8 : 0.8 + 0.2 * easeOutBack((t - 0.4) / 0.6));
    p.alpha = static_cast<float>(t < 0.4 ? 0 : (t - 0.4) / 0.6);
    return p;
}

// A chapter square bounces when pressed.
Pose rebound(double t) { return uniform(1 + 0.15 * std::sin(kPi * t) * (1 - 0.5 * t)); }

// A level button pops open when it is unlocked.
Pose unlock(double t) {
    Pose p = uniform(0.5 + 0.5 * easeOutBack(t));
    p.rotation = static_cast<float>(-25 * (1 - easeOutCubic(t)));
    return p;
}

// A level button dips when chosen.
Pose press(double t) { return uniform(1 - 0.1 * std::sin(kPi * t)); }

// A panel button answers its press: it swells to `peak` (in hundredths) and settles back.
template <int peak>
Pose pressBump(double t) { return uniform(1 + (peak / 100.0 - 1) * std::sin(kPi * t)); }

// The story's pieces come on and go off along one axis; `from` is where they start
// (or end), in canvas units.
template <int dx, int dy>
Pose arrive(double t) {
    Pose p;
    double k = 1 - easeOutBack(t);
    p.offset = {static_cast<float>(dx * k), static_cast<float>(dy * k)};
    return p;
}
template <int dx, int dy>
Pose depart(double t) {
    Pose p;
    double k = easeInCubic(t);
    p.offset = {static_cast<float>(dx * k), static_cast<float>(dy * k)};
    if (t >= 1) p.alpha = 0;
    return p;
}

Pose fadeAway(double t) {
    Pose p;
    p.alpha = static_cast<float>(1 - t);
    return p;
}

// The dialogue's veil settles over the screen, and lifts off it for good.
Pose veilIn(double t) {
    Pose p;
    p.alpha = static_cast<float>(easeOutCubic(t));
    return p;
}
Pose veilOut(double t) {
    Pose p;
    p.alpha = static_cast<float>(1 - easeInCubic(t));
    return p;
}

// The banner folds away into its centre and stays hidden.
Pose bannerAway(double t) {
    Pose p = uniform(t < 0.25 ? 1 + 0.08 * std::sin(kPi * t / 0.25) : 1 - 0.8 * easeInCubic((t - 0.25) / 0.75));
    p.alpha = static_cast<float>(fadeOutFrom(t, 0.4));
    if (t >= 1) p.alpha = 0;
    return p;
}

}  // namespace

const std::vector<Tween>& tweens() {
    static const std::vector<Tween> all{
        {"Moove", 0.32, moove},
        {"UseCoup", 0.35, useCoup},
        {"MoovePalette", 0.35, moovePalette},
        {"SplashAnim", 0.4, paletteSplash<0>},
        {"RougeSplash", 0.4, paletteSplash<1>},
        {"YellowSplash", 0.4, paletteSplash<2>},
        {"VertSplash", 0.4, paletteSplash<3>},
        {"WhiteSplash", 0.4, paletteSplash<4>},
        {"BlueAnim", 0.5, cubeSplash},
        {"RedAnim", 0.5, cubeSplash},
        {"YellowAnim", 0.5, cubeSplash},
        {"GreenAnim", 0.5, cubeSplash},
        {"WhiteAnim", 0.5, cubeSplash},
        {"IceAnime", 0.4, iceAnime},
        {"ExplodeBlockSpriteAnim", 0.4, explode},
        {"CrunchAnim", 0.4, twister},
        {"CrunchRealAnim", 0.35, crunch},
        {"ExplodeCitrouille", 0.5, pumpkin},
        {"NewWinAnim", 0.5, slideIn},
        {"NewLooseAnim", 0.5, slideIn},
        {"QuitScreen", 0.45, slideIn},
        {"UnQuitScreen", 0.35, slideOut},
        {"ReturnGOscreen", 0.35, slideOut},
        {"ReturnWinScreen", 0.35, slideOut},
        {"BlueSquareRebond", 0.4, rebound},
        {"UnlockLevelAnim", 0.8, unlock},
        {"LevelSelectAnim", 0.3, press},
        {"PlayButton", 0.3, press},
        {"Panneau_Arrive", 0.5, arrive<0, 1920>},
        {"Panneau_Depart", 0.4, depart<0, 1920>},
        {"Maire_Arrive", 0.5, arrive<-1080, 0>},
        {"Maire_Depart", 0.4, depart<-1080, 0>},
        {"Renaud_Arrive", 0.5, arrive<1080, 0>},
        {"Renaud_Depart", 0.4, depart<1080, 0>},
        {"Background_Depart", 0.6, fadeAway},
        {"LaunchLevelPanneau", 0.5, arrive<0, 1920>},
        {"AnimEditorPanneau", 0.5, arrive<0, 1920>},
        {"ReturnAnimEditorPann", 0.4, depart<0, 1920>},
        {"ShareFBFonduWinScreen", 1.0, fadeIn},
        {"LevelPresentation", 0.5, depart<0, 1920>},
        {"ButtonNextLevel", 0.3, pressBump<115>},
        {"QuitButtons-1.2 scales", 0.3, pressBump<120>},
        {"Button-anim-0.8scale", 0.3, pressBump<80>},
        {"Voile_Bleu", 0.5, veilIn},
        {"Voile_Bleu_Retour", 0.6, veilOut},
        {"Personnage1_Translate", 0.6, arrive<-1080, 0>},
        {"Personnage2_Translate", 0.6, arrive<1080, 0>},
        {"Personnage1_retour", 0.5, depart<-1080, 0>},
        {"Personnage2_Retour", 0.5, depart<1080, 0>},
        {"Disparition_Panneau", 0.5, bannerAway},
        {"Panneau", 0.5, arrive<0, 1920>},
        {"Retour_Panneau", 0.5, bannerAway},
        {"Inter_Tuto_Retour", 0.6, depart<0, -1920>},
    };
    return all;
}

const std::vector<ChannelPair>& channelPairs() {
    static const std::vector<ChannelPair> all{
        {"Fondu", "UnFondu", Channel::Night, 0.5},
        {"BackGroundFondu", "BackGroundUnFondu", Channel::Dim, 0.6},
        {"CubeFondu", "CubeUnFondu", Channel::Dim, 0.6},
    };
    return all;
}

const Tween* findTween(std::string_view state) {
    for (const auto& t : tweens())
        if (t.state == state) return &t;
    return nullptr;
}

const ChannelPair* findChannel(std::string_view state) {
    for (const auto& c : channelPairs())
        if (c.on == state || c.off == state) return &c;
    return nullptr;
}

double durationOf(std::string_view state) {
    if (const Tween* t = findTween(state)) return t->duration;
    if (const ChannelPair* c = findChannel(state)) return c->duration;
    return 0;
}

std::optional<Pose> poseBeforeFirstState(std::string_view sprite) {
    Pose p;
    p.alpha = 0;
    if (sprite == "Panel") p.offset.y = -kSlide;
    else if (sprite == "LaunchSign" || sprite == "EditorSign" || sprite == "CadreRouge" || sprite == "CadreBleu") p.offset.y = kSlide;
    else if (sprite == "Maire") p.offset.x = -1080;
    else if (sprite == "Renaud") p.offset.x = 1080;
    else return std::nullopt;
    return p;
}

Look lookOf(const eng::Animator& animator, double now) {
    Look look;
    const std::string& last = animator.lastState();
    if (last.empty()) return look;
    double elapsed = std::max(0.0, now - animator.startedAt()) * std::max(0.f, animator.speed);
    double duration = durationOf(last);
    look.playing = elapsed < duration;
    double t = duration > 0 ? clamp01(elapsed / duration) : 1;
    if (const Tween* tw = findTween(last)) look.pose = tw->at(t);
    else if (!findChannel(last)) look.unknown = true;

    for (const auto& c : channelPairs()) {
        double level;
        if (last == c.on) level = easeOutCubic(t);
        else if (last == c.off) level = 1 - easeOutCubic(t);
        else if (animator.plays(std::string(c.on)) > animator.plays(std::string(c.off))) level = 1;
        else continue;
        float& slot = c.channel == Channel::Night ? look.night : look.dim;
        slot = std::max(slot, static_cast<float>(level));
    }
    return look;
}

FeedbackLook feedbackOf(const eng::Feedback& f, double now) {
    FeedbackLook out;
    // Raised: eases up to its lift; lowered: drops back, twice as fast.
    const double since = now - f.raisedAt;
    double level = f.raised ? easeOutCubic(clamp01(since / kRaiseSeconds)) : 1 - easeOutCubic(clamp01(since / (kRaiseSeconds / 2)));
    out.offset.y = static_cast<float>(kRaiseLift * level);
    out.ring = static_cast<float>(level);
    // A refusal: a few quick swings from side to side, dying out.
    const double u = (now - f.shakenAt) / kShakeSeconds;
    if (u >= 0 && u < 1) out.offset.x = static_cast<float>(kShakeAmplitude * std::sin(2 * kPi * 4 * u) * (1 - u));
    return out;
}

}  // namespace fe
