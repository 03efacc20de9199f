// Locale names to language names.
#include "platform/system_language.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace plat {

std::string languageName(std::string_view locale) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> names{{
        {"de", "German"},
        {"en", "English"},
        {"es", "Spanish"},
        {"fr", "French"},
        {"it", "Italian"},
    }};
    // The language code is what precedes the territory, codeset or modifier.
    std::string code(locale.substr(0, locale.find_first_of("_.@-")));
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [prefix, name] : names)
        if (code == prefix) return std::string(name);
    return "English";
}

std::string messagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(variable); v && *v) return v;
    return {};
}

}  // namespace plat
