// The texts of the ways a proved level leaves the game.
#include "editor/level_sharing.h"

#include "rules/level_code.h"
#include "rules/record.h"

namespace game::sharing {

// Builds the texts that carry a level out of the game: the braced copy, the mail body and link,
// and the level code. The functions keep no state and work on the text they are given. mailLink
// ties several together: it checks the mailbox, then takes the body, converts its line ends and
// escapes it. nameLength stands apart and measures a typed name.
std::size_t nameLength(std::string_view name) {
    auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!name.empty() && space(name.front())) name.remove_prefix(1);
    while (!name.empty() && space(name.back())) name.remove_suffix(1);
    std::size_t count = 0;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    for (unsigned char ch : name)
        if ((ch & 0xC0) != 0x80) ++count;
    return count;
}

std::string exportedForm(std::string_view record) {
    std::string out = "{";
    out += record;
    out += "}";
    return out;
}

std::string mailBody(std::string_view record) {
    const std::string rule(22, '_');
    std::string out = "\n\n\n\n\n" + rule + "\n\n";
    out += "Merci de ne pas modifier ceci ET depréciser le chapitre correspondant au level";
    out += "\n\nLevel: ";
    out += record;
    out += "\n\n" + rule;
    return out;
}

bool plainMailbox(std::string_view mailbox) {
    const std::size_t at = mailbox.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == mailbox.size()) return false;
    if (mailbox.find('@', at + 1) != std::string_view::npos) return false;
    // The bytes are read as unsigned because a signed char of 0x80 or above would be negative and
    // be refused by the <= 0x20 test.
    for (unsigned char ch : mailbox) {
        if (ch <= 0x20 || ch == 0x7F) return false;
        if (ch == '?' || ch == '&' || ch == '#' || ch == '%' || ch == ',') return false;
    }
    return true;
}

namespace {
std::string crlf(std::string_view text) {
    std::string out;
    // The 16 spare bytes cover the 11 line feeds mailBody writes itself, each growing by one byte.
    out.reserve(text.size() + 16);
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}
}  // namespace

rules::Result<std::string, std::string> mailLink(std::string_view mailbox, std::string_view record,
                                                const Escape& escape) {
    if (mailbox.empty()) return rules::Failure{std::string("no level mailbox is set")};
    if (!plainMailbox(mailbox)) return rules::Failure{std::string("the level mailbox is not one plain address")};
    std::string link = "mailto:";
    link += mailbox;
    link += "?subject=" + escape(kSubject);
    // Line ends are converted before escaping, since no bare line feed would be left to find
    // afterwards.
    link += "&body=" + escape(crlf(mailBody(record)));
    return link;
}

std::optional<std::string> codeOfRecord(std::string_view record) {
    rules::Result<rules::Record, rules::RecordError> parsed = rules::parseRecord(record);
    if (!parsed) return std::nullopt;
    return rules::levelCode(parsed.value());
}

}  // namespace game::sharing
