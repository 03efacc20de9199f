// Captions from the language table: "Level" over the launch sign's number, the loading
// line, and labels by key.
#pragma once

#include "engine/component.h"

#include <string>

namespace game {

class Level : public eng::ComponentOf<Level> {
public:
    static constexpr const char* kTypeName = "Level";
    void start() override;
};

// Any other caption: the text of its key.
class KeyLabel : public eng::ComponentOf<KeyLabel> {
public:
    static constexpr const char* kTypeName = "KeyLabel";
    explicit KeyLabel(std::string k = {}) : key(std::move(k)) {}
    std::string key;
    void start() override;
};

class Load : public eng::ComponentOf<Load> {
public:
    static constexpr const char* kTypeName = "Load";
    void start() override;
};

}  // namespace game
