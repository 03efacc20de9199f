// The selector of the editor's palette strip: the strip slides under it, and the item
// under it is the one picked. Arrows slide the strip one item on; a click on an item
// slides it under the selector.
#pragma once

#include "engine/component.h"

#include <optional>
#include <string_view>

namespace game {

class Raycasts : public eng::ComponentOf<Raycasts> {
public:
    static constexpr const char* kTypeName = "Raycasts";
    // World units per second.
    static constexpr float kSpeed = 7;
    // Longest reach of the selector's ray, in world units.
    static constexpr float kReach = 100;
    // World units over which an item fades out as it nears an arrow.
    static constexpr float kFade = 0.15f;

    eng::GameObject* test = nullptr;  // the strip that slides; its children are the items
    eng::GameObject *LeftButtonObj = nullptr, *RightButtonObj = nullptr;
    bool CanMooveLeft = false;   // the strip moves right, bringing the items on the left
    bool CanMooveRight = false;  // the strip moves left

    void start() override;
    void update() override;
    void inspect(eng::Inspector& in) override;

    void MooveLeft();
    void MooveRight();

    // The selected value of an item by its name, nullopt for a name that selects nothing.
    [[nodiscard]] static std::optional<int> itemValue(std::string_view name);

private:
    // One physics step: the ray down from the selector.
    void castRay();
    void clickItem();
    void slide(bool towardsLeft);
    void updateArrows();
    // Shows the items that lie wholly between the arrows (and inside the window), fading
    // those that reach towards them and hiding the rest.
    void showBetweenArrows();
    // How far from the selector, in world units, an item may reach and still show whole.
    [[nodiscard]] float showingReach() const;
    [[nodiscard]] eng::GameObject* itemUnderSelector() const;
    [[nodiscard]] int indexOf(const eng::GameObject* item) const;
    [[nodiscard]] bool sliding() const { return CanMooveLeft || CanMooveRight; }
    [[nodiscard]] bool playerMayAct() const;

    unsigned long long current_ = 0;  // the item that stopped the strip last
    unsigned long long leaving_ = 0;  // the item the strip slides off: it cannot stop it
    unsigned long long target_ = 0;   // the clicked item the strip slides to
};

// The magnifier zone under the selector: the item in it grows, and an item that left it
// is set back to its resting size in the next frame.
class collidertest : public eng::ComponentOf<collidertest> {
public:
    static constexpr const char* kTypeName = "collidertest";
    static constexpr float kRestX = 0.4f, kRestY = 2.2f;

    eng::GameObject* ExitGO = nullptr;
    bool Can_Transform = false;

    void onTriggerEnter(eng::GameObject& other) override { grow(other); }
    void onTriggerStay(eng::GameObject& other) override { grow(other); }
    void onTriggerExit(eng::GameObject& other) override;
    void update() override;
    void inspect(eng::Inspector& in) override;

private:
    void grow(eng::GameObject& item);
    unsigned long long exited_ = 0;
};

}  // namespace game
