// Player input into the engine: a press on a UI button goes to that button alone, any
// other press inside the frame is the engine's primary press at its screen position;
// and the keyboard shortcuts.
#pragma once

#include "scene_layout.h"

#include "engine/math.h"
#include "engine/object.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Engine;
class TextInput;
}

namespace fe {

// A point of output pixels (y down) as the engine's screen position: pixels from the
// bottom-left corner of the 9:16 frame; nullopt outside the frame.
[[nodiscard]] std::optional<eng::Vec2> toEngineScreen(const Viewport& frame, float x, float y);

class InputRouter {
public:
    explicit InputRouter(eng::Engine& engine) : engine_(engine) {}

    // A primary press (left button or first finger) at a point of output pixels, over
    // the layout of the frame just run, which is what the player sees (FrameView). A press on a text field
    // gives it the keyboard; a press anywhere else takes the keyboard back.
    // A press in a drag area (a scroll view whose content a drag can move) may become a
    // drag: once the pointer has moved kDragThreshold canvas units away it is the area's
    // drag, and no click. A button in such an area is therefore clicked at the release,
    // when the press stayed a press; every other button is clicked at the press.
    static constexpr float kDragThreshold = 24;
    void press(const DrawList& drawn, float x, float y);
    // The held pointer moved to a point of output pixels: a drag area's drag, or the
    // engine's held press when the press went to the world.
    void motion(float x, float y);
    void release();
    // The press ends without being a click (the window lost the pointer): a drag ends
    // where it was, a click waiting for the release is dropped.
    void cancel();
    // A key of the game by name, as the window maps them: "Escape", "M", "1".."5" (the
    // palette's colours in screen order), "Left", "Right", "Up", "Down" (the cell
    // cursor), "Return" or "Space" (a tap on the cursor's cube). Whether it did
    // something; nullopt for a name that is no key of the game. Presses go where the
    // mouse's would, over the layout of the frame just run.
    std::optional<bool> key(const DrawList& drawn, std::string_view name);
    // To call once the frame after a key's tap has run: releases that tap.
    void afterFrame();
    // The cell cursor ("C.R"), empty until an arrow key is used on this screen's grid: a
    // cursor belongs to the grid it was placed on and does not follow into a new scene.
    [[nodiscard]] std::string cursor() const;
    // The cursor is on screen in this layout: its cube is drawn and no control (an open
    // panel's blocker, the panel itself) lies over the cube's centre.
    [[nodiscard]] bool cursorShown(const DrawList& list) const;
    // Adds the cursor's ring just above its cube in a layout, so that whatever is drawn
    // over the grid covers it too; nothing while the cursor is not shown.
    void drawCursor(DrawList& list) const;
    // Escape: closes the panel on top as its cancel control does (an open panel
    // without one stays open); with no panel open, performs the screen's back button
    // (the first object tagged "QuitButton" that no screen cover lies over). False when
    // there was nothing to do.
    bool escapeKey();
    // M: the sound button, as if pressed (the "MusicButton" component's operation, on
    // screen or not), so the choice is stored. False when the screen has none.
    bool soundKey();

    // Keyboard entry for the text field that has the keyboard: typed or pasted text,
    // Backspace, and Escape or Return, which take the keyboard back. False when no field
    // has it (the field was removed, hidden or made unusable since).
    bool typeText(std::string_view typed);
    bool backspace();
    // The field's whole text becomes what its rules keep of `typed` (a page's text input
    // that holds the field's text as the person edits it).
    bool replaceText(std::string_view typed);
    void endTyping();
    [[nodiscard]] bool typing();
    // The text field that has the keyboard, or nullptr.
    [[nodiscard]] eng::GameObject* typingField();

private:
    eng::TextInput* focusedInput();
    void focus(eng::GameObject* field);

    eng::Engine& engine_;
    eng::GameObject::Id focused_ = 0;  // the text field that has the keyboard
    eng::GameObject::Id control_ = 0;  // the control that took the press being held
    int cursorC_ = -1, cursorR_ = 0;
    eng::GameObject::Id cursorGrid_ = 0;  // the grid's cell "0.0" when the cursor was placed
    // The cursor's cube on the grid it was placed on, or nullptr.
    const eng::GameObject* cursorCell() const;
    // The cursor's cube's drawn item in a layout, when it is drawn and not covered.
    const DrawItem* shownCursorItem(const DrawList& list) const;
    bool keyTap_ = false;  // a tap made by a key, released after its frame
    bool paletteKey(const DrawList& drawn, int k);
    bool tapKey(const DrawList& drawn);
    bool worldPress_ = false;
    Viewport worldFrame_;  // the frame the world press began on
    // A press that may become a drag: the area it would drag, where and on what frame it
    // began, and whether it has become one.
    struct MaybeDrag {
        eng::GameObject::Id area = 0;
        Viewport frame;
        eng::Vec2 start;  // canvas units
        eng::Vec2 last;
        bool dragging = false;
        eng::GameObject::Id clickOnRelease = 0;  // the button the press is on, clicked if it stays a press
    };
    std::optional<MaybeDrag> maybeDrag_;
};

}  // namespace fe
