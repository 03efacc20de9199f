// The names screen's launch and the computer choice.
#include "launch_game_local.h"

#include "engine/engine.h"
#include "engine/primitives.h"
#include "settings/lang.h"
#include "twoplayer/multi_values.h"

#include <array>
#include <string_view>

namespace game::multiplayer {

namespace {

// Takes two names from the text fields, checks them, stores them and loads the game. Opening the
// screen clears the stored names and the computer choice; LaunchGame then either refuses, showing
// the missing line that update later hides, or stores the trimmed names, resets the score and
// loads Local_Game. The computer choice lives in the shared multi::VsComputer, and
// showComputerChoice brings the second field and the label into line with it, so it must follow
// every change of that value.
eng::TextInput* inputOf(eng::GameObject* o) { return o ? o->get<eng::TextInput>() : nullptr; }

// The spaces a name may start or end with: ASCII white space, the no-break space and the
// ideographic space.
constexpr std::array<std::string_view, 8> kSpaces{" ", "\t", "\n", "\r", "\v", "\f", "\xC2\xA0", "\xE3\x80\x80"};

// Returns the length in bytes of the space at this position, or 0 for none; a no-break space gives
// 2, so trimming cannot split a UTF-8 character.
std::size_t spaceAt(std::string_view s, std::size_t at) {
    for (std::string_view sp : kSpaces)
        if (s.substr(at, sp.size()) == sp) return sp.size();
    return 0;
}

std::size_t spaceEndingAt(std::string_view s, std::size_t end) {
    // The size test comes first because end is unsigned and the subtraction would wrap for a space
    // longer than the text.
    for (std::string_view sp : kSpaces)
        if (end >= sp.size() && s.substr(end - sp.size(), sp.size()) == sp) return sp.size();
    return 0;
}

}  // namespace

std::string trimName(const std::string& name) {
    std::string_view s = name;
    std::size_t begin = 0, end = s.size();
    while (begin < end) {
        std::size_t n = spaceAt(s, begin);
        if (n == 0) break;
        begin += n;
    }
    // For "  Alice " begin is 2 and end goes from 8 to 7. A name of spaces has begin equal to end
    // already, so the result is empty.
    while (end > begin) {
        std::size_t n = spaceEndingAt(s.substr(0, end), end);
        if (n == 0) break;
        end -= n;
    }
    return std::string(s.substr(begin, end - begin));
}

void LaunchGameLocal::start() {
    auto& plain = *engine().services().plain;
    plain.setString("Player1", "");
    plain.setString("Player2", "");
    multi::VsComputer = false;
    showComputerChoice();
}

void LaunchGameLocal::LaunchGame() {
    auto* one = inputOf(Player1);
    auto* two = inputOf(Player2);
    if (!one || !two) return;
    const std::string first = trimName(one->text), second = trimName(two->text);
    if (first.empty() || second.empty()) {
        if (NameMissing) {
            // Remembered so that retranslate rewrites the line only once it has been given its
            // text.
            toldNameMissing_ = setTextFromKey(NameMissing, "game.multi.needname");
            NameMissing->setActive(true);
        }
        const double now = engine().time().time;
        for (auto [field, name] : {std::pair{Player1, &first}, std::pair{Player2, &second}})
            if (auto* shake = field && name->empty() ? field->get<eng::Feedback>() : nullptr) shake->shake(now);
        return;
    }
    auto& plain = *engine().services().plain;
    plain.setString("Player1", first);
    plain.setString("Player2", second);
    // A new pair of names starts a new score.
    multi::Wins1 = 0;
    multi::Wins2 = 0;
    engine().loadScene("Local_Game");
}

void LaunchGameLocal::update() {
    if (!NameMissing || !NameMissing->activeSelf()) return;
    auto* one = inputOf(Player1);
    auto* two = inputOf(Player2);
    if (one && two && !trimName(one->text).empty() && !trimName(two->text).empty()) NameMissing->setActive(false);
}

void LaunchGameLocal::VsComputer() {
    multi::VsComputer = !multi::VsComputer;
    showComputerChoice();
}

void LaunchGameLocal::showComputerChoice() {
    auto* two = inputOf(Player2);
    if (two) {
        if (multi::VsComputer) {
            two->setText(Lang::Get(engine(), "game.multi.computer").value_or("Computer"));
            two->interactable = false;
            two->focused = false;
        } else if (!two->interactable) {
            two->setText("");
            two->interactable = true;
        }
    }
    if (ComputerLabel)
        setTextFromKey(ComputerLabel, multi::VsComputer ? "game.multi.vshuman" : "game.multi.vscomputer");
}

void LaunchGameLocal::retranslate() {
    if (toldNameMissing_) setTextFromKey(NameMissing, "game.multi.needname");
    showComputerChoice();
}

void LaunchGameLocal::inspect(eng::Inspector& in) {
    in.field("Player1", Player1);
    in.field("Player2", Player2);
    in.field("NameMissing", NameMissing);
    in.op("LaunchGame", [this] { LaunchGame(); });
    in.op("VsComputer", [this] { VsComputer(); });
}

}  // namespace game::multiplayer
