// Reading the graph's JSON answers and the stored login: objects only, through the one
// reader of outside JSON with tighter limits, and members read by name with their type checked. A text that fails
// reads as nothing, never as an exception.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace social {

inline constexpr std::size_t kMaxJsonBytes = 256 * 1024;
inline constexpr std::size_t kMaxJsonDepth = 16;

class JsonObject {
public:
    // The object `text` holds, or nullopt when it is not one JSON object within limits.
    [[nodiscard]] static std::optional<JsonObject> parse(std::string_view text);

    [[nodiscard]] bool has(const std::string& name) const;
    // A member that is a string.
    [[nodiscard]] std::optional<std::string> text(const std::string& name) const;
    // A member that is a whole number.
    [[nodiscard]] std::optional<long long> integer(const std::string& name) const;
    // A member that is an object.
    [[nodiscard]] std::optional<JsonObject> object(const std::string& name) const;
    // A member that is an array: its elements that are objects, in order; nullopt when
    // the member is missing or not an array.
    [[nodiscard]] std::optional<std::vector<JsonObject>> objects(const std::string& name) const;

    struct Value;

private:
    explicit JsonObject(std::shared_ptr<const Value> v) : v_(std::move(v)) {}
    std::shared_ptr<const Value> v_;
};

// Writes a flat object of text members.
class JsonWriter {
public:
    void add(const std::string& name, const std::string& value);
    [[nodiscard]] std::string text() const;

private:
    std::vector<std::pair<std::string, std::string>> members_;
};

}  // namespace social
