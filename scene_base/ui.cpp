// Scene content builders.
#include "ui.h"

namespace shared {

// Builds scene objects in layers: a button starts as an image, and images and labels start as
// plain UI objects, so a change to placement here reaches all of them. World sprites and cameras
// are created without a parent instead. Each builder returns its object by reference so that the
// caller can go on setting it up.
eng::GameObject& uiObject(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                          float h) {
    auto& o = e.create(name, &parent);
    o.localPosition = {x, y, 0};
    o.size = {w, h};
    return o;
}

eng::GameObject& image(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                       float h, const std::string& sprite) {
    auto& o = uiObject(e, name, parent, x, y, w, h);
    o.add<eng::Image>().sprite = sprite;
    return o;
}

eng::GameObject& button(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                        float h, const std::string& sprite) {
    auto& o = image(e, name, parent, x, y, w, h, sprite);
    o.add<eng::Button>();
    o.add<eng::Animator>();
    return o;
}

eng::GameObject& label(eng::Engine& e, const std::string& name, eng::GameObject& parent, float x, float y, float w,
                       float h, const std::string& text, int fontSize) {
    auto& o = uiObject(e, name, parent, x, y, w, h);
    auto& t = o.add<eng::Text>();
    t.text = text;
    t.fontSize = fontSize;
    return o;
}

// No position is set here, so placing the sprite is left to the caller.
eng::GameObject& worldSprite(eng::Engine& e, const std::string& name, const std::string& sprite, bool isTemplate) {
    auto& o = isTemplate ? e.createTemplate(name) : e.create(name);
    o.add<eng::SpriteRenderer>().sprite = sprite;
    o.add<eng::Animator>();
    return o;
}

eng::GameObject& mainCamera(eng::Engine& e) {
    auto& camera = e.create("Main Camera");
    camera.setTag("MainCamera");
    camera.localPosition = {0, 0, -10};
    camera.add<eng::Camera>().orthographicSize = 8;
    return camera;
}

// Takes the tag and camera component from the shared camera, then overrides its position and size:
// by default world y runs from 0.95 - 6.7 = -5.75 to 7.65.
eng::GameObject& gridCamera(eng::Engine& e, float centreY) {
    auto& camera = mainCamera(e);
    // Replaces the whole vector, so the depth of -10 has to be repeated.
    camera.localPosition = {0, centreY, -10};
    camera.get<eng::Camera>()->orthographicSize = kGridCameraSize;
    return camera;
}

}  // namespace shared
