// Shared behaviour of the service interfaces.
#include "services.h"

#include "protocol/request.h"

namespace eng {

// Text is never converted: "7" stored as text gives 0, and only read() tells a stored 0 from an
// absent key.
int KeyValueStore::getInt(const std::string& key) {
    auto v = read(key);
    if (v && std::holds_alternative<int>(*v)) return std::get<int>(*v);
    return 0;
}

std::string KeyValueStore::getString(const std::string& key) {
    auto v = read(key);
    // The type is checked first because std::get throws when the variant holds the int.
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return {};
}

std::string HttpClient::escape(const std::string& value) const { return proto::percentEncode(value); }

}  // namespace eng
