// Test components that record what the engine does to them.
#pragma once

#include "engine/engine.h"
#include "engine/primitives.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

inline constexpr double kDt = 1.0 / 60.0;

// Records life-cycle calls into a shared trace as "name:event".
class Probe : public eng::ComponentOf<Probe> {
public:
    static constexpr const char* kTypeName = "Probe";
    // Where the next probe made records, so that its awake is seen too.
    static inline std::vector<std::string>* nextTrace = nullptr;
    static inline std::string nextLabel;

    std::vector<std::string>* trace = nextTrace;
    std::string label = nextLabel;
    std::function<void(Probe&)> onUpdate;
    int counter = 0;

    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void onDestroy() override { note("destroy"); }
    void inspect(eng::Inspector& in) override {
        in.field("counter", counter);
        in.op("Bump", [this] { ++counter; });
    }
    void note(const std::string& what) {
        if (trace) trace->push_back(label + ":" + what);
    }
};

inline void frames(eng::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.runFrame(kDt);
}

}  // namespace test
