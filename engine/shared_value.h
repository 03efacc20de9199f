// Process-wide values: state that lives for the whole run of the app, under the name
// the game gives it ("GameGrid.CanPlay"). All of them can be reset at once, as a new
// run of the app resets them.
#pragma once

#include "value.h"

#include <map>
#include <string>
#include <type_traits>

namespace eng {

class SharedValueBase {
public:
    explicit SharedValueBase(std::string name);
    virtual ~SharedValueBase();
    SharedValueBase(const SharedValueBase&) = delete;
    SharedValueBase& operator=(const SharedValueBase&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] virtual Value get() const = 0;
    // False when the value does not fit the type.
    virtual bool set(const Value& v) = 0;
    virtual void reset() = 0;

private:
    std::string name_;
};

// The registry of every process-wide value, by name.
class SharedValues {
public:
    static std::map<std::string, SharedValueBase*>& all();
    static SharedValueBase* find(const std::string& name);
    static void resetAll();
};

template <class T>
class SharedValue final : public SharedValueBase {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string>);

public:
    SharedValue(std::string name, T initial) : SharedValueBase(std::move(name)), value_(initial), initial_(initial) {}

    operator const T&() const { return value_; }
    const T& operator()() const { return value_; }
    SharedValue& operator=(const T& v) {
        value_ = v;
        return *this;
    }

    Value get() const override {
        if constexpr (std::is_same_v<T, bool>) return Value{value_};
        else if constexpr (std::is_same_v<T, int>) return Value{static_cast<long long>(value_)};
        else if constexpr (std::is_same_v<T, float>) return Value{static_cast<double>(value_)};
        else return Value{value_};
    }
    bool set(const Value& v) override {
        if constexpr (std::is_same_v<T, bool>) {
            if (auto* b = std::get_if<bool>(&v)) return value_ = *b, true;
        } else if constexpr (std::is_same_v<T, int>) {
            if (auto* i = std::get_if<long long>(&v)) return value_ = static_cast<int>(*i), true;
        } else if constexpr (std::is_same_v<T, float>) {
            if (auto* d = std::get_if<double>(&v)) return value_ = static_cast<float>(*d), true;
            if (auto* i = std::get_if<long long>(&v)) return value_ = static_cast<float>(*i), true;
        } else {
            if (auto* s = std::get_if<std::string>(&v)) return value_ = *s, true;
        }
        return false;
    }
    void reset() override { value_ = initial_; }

private:
    T value_;
    T initial_;
};

}  // namespace eng
