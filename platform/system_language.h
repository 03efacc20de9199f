// The system language as the game names it, from the POSIX locale variables.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// "fr_FR.UTF-8" -> "French". Languages the game does not know, "C" and "POSIX" read
// as "English".
[[nodiscard]] std::string languageName(std::string_view locale);
// The locale that decides message language: LC_ALL, then LC_MESSAGES, then LANG
// (the first one set and not empty); empty when none is.
[[nodiscard]] std::string messagesLocale();

}  // namespace plat
