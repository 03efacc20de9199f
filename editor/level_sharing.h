// What the success panel passes on: the copied form of the working-level record, the
// mail link to the makers' level mailbox, and the level code shown beside them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rules/result.h"

namespace game::sharing {

inline constexpr const char* kSubject = "Level a intégrer";

// The length of a typed level name in characters (UTF-8 code points), the spaces around
// it left out: "Élan" is 4.
[[nodiscard]] std::size_t nameLength(std::string_view name);

// "{" + record + "}", byte for byte.
[[nodiscard]] std::string exportedForm(std::string_view record);

// The mail's body as the player reads it, line feeds as "\n".
[[nodiscard]] std::string mailBody(std::string_view record);

// One plain address: one "@" with text on both sides, and no "?", "&", "#", "%", ",",
// space or control character that would change what the link says.
[[nodiscard]] bool plainMailbox(std::string_view mailbox);

// "mailto:" + mailbox + "?subject=" + subject + "&body=" + body, subject and body
// percent-encoded as UTF-8 by `escape` with each line feed sent as CR LF (%0D%0A), as
// mail links require. A mailbox that is not plain gives the reason instead.
using Escape = std::function<std::string(const std::string&)>;
[[nodiscard]] rules::Result<std::string, std::string> mailLink(std::string_view mailbox, std::string_view record,
                                                              const Escape& escape);

// The level code of a stored record, or nullopt when the record does not read or its
// count is not 1 to 6.
[[nodiscard]] std::optional<std::string> codeOfRecord(std::string_view record);

}  // namespace game::sharing
