// The small inspector of a component: its fields and operations by name, so buttons can
// bind to operations and the simulator and tests can read fields and call operations.
#pragma once

#include "value.h"

#include <functional>
#include <map>
#include <string>

namespace eng {

class GameObject;

class Inspector {
public:
    struct Field {
        std::function<Value()> get;
        std::function<bool(const Value&)> set;  // empty for read-only fields
    };
    using Operation = std::function<void(const std::string& argument)>;

    void field(const std::string& name, bool& v);
    void field(const std::string& name, int& v);
    void field(const std::string& name, float& v);
    void field(const std::string& name, double& v);
    void field(const std::string& name, std::string& v);
    // An object reference reads as the object's path, or null.
    void field(const std::string& name, GameObject*& v);
    void readOnly(const std::string& name, std::function<Value()> get);

    void op(const std::string& name, std::function<void()> f);
    void op(const std::string& name, Operation f) { ops_[name] = std::move(f); }

    [[nodiscard]] const Field* findField(const std::string& name) const;
    [[nodiscard]] const Operation* findOp(const std::string& name) const;
    [[nodiscard]] const std::map<std::string, Field>& fields() const { return fields_; }
    [[nodiscard]] const std::map<std::string, Operation>& ops() const { return ops_; }

private:
    std::map<std::string, Field> fields_;
    std::map<std::string, Operation> ops_;
};

}  // namespace eng
