// Registry of the process-wide values.
#include "shared_value.h"

namespace eng {

// Values register their own address by name when constructed and leave when destroyed, which lets
// find() and resetAll() reach them.
SharedValueBase::SharedValueBase(std::string name) : name_(std::move(name)) { SharedValues::all()[name_] = this; }

SharedValueBase::~SharedValueBase() {
    auto& m = SharedValues::all();
    auto it = m.find(name_);
    // A later namesake may have taken the entry, which must then stay.
    if (it != m.end() && it->second == this) m.erase(it);
}

std::map<std::string, SharedValueBase*>& SharedValues::all() {
    // Built on first use, so static values elsewhere can register.
    static std::map<std::string, SharedValueBase*> registry;
    return registry;
}

SharedValueBase* SharedValues::find(const std::string& name) {
    auto& m = all();
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

void SharedValues::resetAll() {
    for (auto& [name, v] : all()) v->reset();
}

}  // namespace eng
