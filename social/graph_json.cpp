// Graph answers through the one reader of outside JSON.
#include "social/graph_json.h"

#include "json/safe_json.h"

namespace social {

// Turns JSON text into typed lookups and writes flat objects back out. A parse puts the document
// behind a shared pointer; a nested view made by `object` or `objects` points into that same tree
// and shares its ownership, so it may outlive the view it came from. `node` refers to a JSON
// object in each view made here, and a missing or wrongly typed member reads as nullopt.
struct JsonObject::Value {
    std::shared_ptr<const nlohmann::json> root;  // keeps the whole document alive
    const nlohmann::json* node = nullptr;
    const nlohmann::json* member(const std::string& name) const {
        auto it = node->find(name);
        return it == node->end() ? nullptr : &*it;
    }
};

std::optional<JsonObject> JsonObject::parse(std::string_view text) {
    auto read = safejson::read(text, {kMaxJsonDepth, kMaxJsonBytes});
    if (!read || !read.value.is_object()) return std::nullopt;
    auto doc = std::make_shared<nlohmann::json>(std::move(read.value));
    auto v = std::make_shared<Value>();
    v->root = doc;
    v->node = doc.get();
    return JsonObject(v);
}

bool JsonObject::has(const std::string& name) const { return v_->member(name) != nullptr; }

std::optional<std::string> JsonObject::text(const std::string& name) const {
    auto* m = v_->member(name);
    if (!m || !m->is_string()) return std::nullopt;
    return m->get<std::string>();
}

std::optional<long long> JsonObject::integer(const std::string& name) const {
    auto* m = v_->member(name);
    if (!m || !m->is_number_integer()) return std::nullopt;
    // An unsigned value above the signed maximum cannot be held by the result type:
    // 9223372036854775808 is one too large and reads as nullopt.
    if (m->is_number_unsigned() && m->get<unsigned long long>() > 0x7fffffffffffffffull) return std::nullopt;
    return m->get<long long>();
}

std::optional<JsonObject> JsonObject::object(const std::string& name) const {
    auto* m = v_->member(name);
    if (!m || !m->is_object()) return std::nullopt;
    auto v = std::make_shared<Value>();
    v->root = v_->root;
    v->node = m;
    return JsonObject(v);
}

std::optional<std::vector<JsonObject>> JsonObject::objects(const std::string& name) const {
    auto* m = v_->member(name);
    if (!m || !m->is_array()) return std::nullopt;
    std::vector<JsonObject> out;
    for (const auto& e : *m) {
        if (!e.is_object()) continue;
        auto v = std::make_shared<Value>();
        v->root = v_->root;
        v->node = &e;
        out.push_back(JsonObject(v));
    }
    return out;
}

void JsonWriter::add(const std::string& name, const std::string& value) { members_.emplace_back(name, value); }

std::string JsonWriter::text() const {
    // Starting from an object makes an empty writer yield {} and not null. A name added twice
    // keeps its last value.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [n, v] : members_) j[n] = v;
    // `dump` throws by default on text that is not valid UTF-8; this handler puts a replacement
    // character there instead.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace social
