// Shared behaviour of the service interfaces.
#include "services.h"

namespace eng {

// Typed reads go through the virtual read() and give 0 or empty text for an absent key or another
// type, while escape() encodes bytes, not characters.
int KeyValueStore::getInt(const std::string& key) {
    auto v = read(key);
    if (v && std::holds_alternative<int>(*v)) return std::get<int>(*v);
    return 0;
}

std::string KeyValueStore::getString(const std::string& key) {
    auto v = read(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return {};
}

std::string HttpClient::escape(const std::string& value) const {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned keeps bytes above 127 from indexing hex negatively; "é" in UTF-8, bytes C3 A9,
    // becomes "%C3%A9".
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace eng
