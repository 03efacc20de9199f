// Inspector fields and operations.
#include "inspector.h"

#include "object.h"

namespace eng {

// Builds a table of named getters and setters over a component's own variables, plus a table of
// named operations. Each field() overload stores closures that hold a reference to the variable,
// so reads are current and a field may be used only while its variable lives. A setter checks
// which type the Value holds and returns false, changing nothing, on a mismatch. Registering a
// name again replaces the earlier entry.
void Inspector::field(const std::string& name, bool& v) {
    fields_[name] = {[&v] { return Value{v}; },
                     [&v](const Value& x) {
                         if (auto* b = std::get_if<bool>(&x)) return v = *b, true;
                         return false;
                     }};
}

void Inspector::field(const std::string& name, int& v) {
    fields_[name] = {[&v] { return Value{static_cast<long long>(v)}; },
                     [&v](const Value& x) {
                         // Narrows without a range check, so the caller must pass a value that
                         // fits an int. A double is refused, not rounded.
                         if (auto* i = std::get_if<long long>(&x)) return v = static_cast<int>(*i), true;
                         return false;
                     }};
}

void Inspector::field(const std::string& name, float& v) {
    fields_[name] = {[&v] { return Value{static_cast<double>(v)}; },
                     [&v](const Value& x) {
                         if (auto* d = std::get_if<double>(&x)) return v = static_cast<float>(*d), true;
                         // Whole numbers are accepted too, so 3 sets the field to 3.0.
                         if (auto* i = std::get_if<long long>(&x)) return v = static_cast<float>(*i), true;
                         return false;
                     }};
}

void Inspector::field(const std::string& name, double& v) {
    fields_[name] = {[&v] { return Value{v}; },
                     [&v](const Value& x) {
                         if (auto* d = std::get_if<double>(&x)) return v = *d, true;
                         if (auto* i = std::get_if<long long>(&x)) return v = static_cast<double>(*i), true;
                         return false;
                     }};
}

void Inspector::field(const std::string& name, std::string& v) {
    fields_[name] = {[&v] { return Value{v}; },
                     [&v](const Value& x) {
                         if (auto* s = std::get_if<std::string>(&x)) return v = *s, true;
                         return false;
                     }};
}

void Inspector::field(const std::string& name, GameObject*& v) {
    // The empty setter marks the field read-only; test it before calling, as calling an empty
    // std::function throws.
    fields_[name] = {[&v] { return v ? Value{v->path()} : Value{}; }, {}};
}

void Inspector::readOnly(const std::string& name, std::function<Value()> get) {
    fields_[name] = {std::move(get), {}};
}

void Inspector::op(const std::string& name, std::function<void()> f) {
    // Drops the argument so both kinds of operation share one map.
    ops_[name] = [f = std::move(f)](const std::string&) { f(); };
}

const Inspector::Field* Inspector::findField(const std::string& name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &it->second;
}

const Inspector::Operation* Inspector::findOp(const std::string& name) const {
    auto it = ops_.find(name);
    return it == ops_.end() ? nullptr : &it->second;
}

}  // namespace eng
