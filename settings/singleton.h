// Single-instance look-up of a component type: the live instance, else the one placed
// in a loaded scene, else a new surviving object made for it. Once the instance has
// been destroyed, the run is ending and no late caller makes another one.
#pragma once

#include "engine/engine.h"
#include "engine/shared_value.h"

#include <mutex>
#include <string>

namespace game {

template <class T>
class Singleton {
public:
    // The instance, or nullptr after it was destroyed during this run.
    static T* instance(eng::Engine& engine) {
        if (quitting()) {
            engine.log().write(std::string("[Singleton] Instance '") + T::kTypeName +
                               "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(lock());
        if (!instance_) adopt(engine);
        return instance_;
    }

    // Called by T when it is destroyed. Only the instance in use counts: a duplicate
    // going away does not end anything.
    static void destroyed(const T* t) {
        if (t != instance_) return;
        instance_ = nullptr;
        quitting() = true;
    }

private:
    static void adopt(eng::Engine& engine) {
        int found = 0;
        engine.forEachObject([&](eng::GameObject& o) {
            if (o.pendingDestroy() || !o.activeInHierarchy()) return;
            if (auto* t = o.get<T>()) {
                if (!instance_) instance_ = t;
                ++found;
            }
        });
        if (found > 1) {
            engine.log().write(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening "
                "the scene might fix it.");
        } else if (found == 1) {
            engine.log().write("[Singleton] Using instance already created: " + instance_->gameObject().name());
        } else {
            auto& holder = engine.create(std::string("(singleton) ") + T::kTypeName);
            instance_ = &holder.template add<T>();
            engine.dontDestroyOnLoad(holder);
            engine.log().write(std::string("[Singleton] An instance of ") + T::kTypeName +
                               " is needed in the scene, so '" + holder.name() +
                               "' was created and kept across scene loads.");
        }
    }

    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    // Lives with the run's other process-wide values, so a new run starts it lowered.
    static eng::SharedValue<bool>& quitting() {
        static eng::SharedValue<bool> flag{std::string("Singleton<") + T::kTypeName + ">.applicationIsQuitting",
                                           false};
        return flag;
    }

    static inline T* instance_ = nullptr;
};

}  // namespace game
