// Parsing and updating the progress record.
#include "save/progress_record.h"

#include "save/decimal.h"

#include "json/safe_json.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// The next chapter opens when this slot value is reached.
constexpr int kUnlockAt = 20;

// The parsed form of kDefaultProgressRecord in the header; change the two together, or a damaged
// record would read differently from a fresh one.
constexpr Progress kDefaultProgress{1, 0, 0, 0, 0, 0, 0, 0};

void note(eng::Log* log, const std::string& line) {
    if (log) log->write(line);
}

bool wellFormed(const nlohmann::json& doc) { return doc.is_object() && doc.contains("Data") && doc["Data"].is_array(); }

// Fractions, booleans, nulls and nested values fall through to nullopt, as do texts that
// parseDecimal refuses.
std::optional<int> elementValue(const nlohmann::json& e) {
    if (e.is_string()) return parseDecimal(e.get_ref<const std::string&>());
    if (e.is_number_integer()) {
        // Unsigned and signed JSON integers both land here; anything out of 32-bit range is damage.
        if (e.is_number_unsigned()) {
            auto u = e.get<std::uint64_t>();
            // Compared before narrowing, so 2147483648 is refused instead of turning negative.
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
            return std::nullopt;
        }
        auto v = e.get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    }
    return std::nullopt;
}

}  // namespace

Progress readProgress(const std::string& record, eng::Log* log) {
    safejson::Read read = safejson::read(record);
    const nlohmann::json& doc = read.value;
    if (!read || !wellFormed(doc)) {
        note(log, "progress record is not an object with a \"Data\" array" +
                      (read ? std::string() : " (" + read.error + ")") + "; it reads as the default record");
        return kDefaultProgress;
    }
    const auto& data = doc["Data"];
    if (data.size() != kChapters)
        note(log,
             "progress record has " + std::to_string(data.size()) + " elements instead of " +
                 std::to_string(kChapters) +
                 (data.size() < kChapters ? "; missing ones read as the default" : "; the extra ones are ignored"));
    // Starting from the default fills the slots a short array lacks: an empty "Data" gives
    // 1,0,0,0,0,0,0,0.
    Progress out = kDefaultProgress;
    for (std::size_t k = 0; k < kChapters && k < data.size(); ++k) {
        if (auto v = elementValue(data[k])) {
            out[k] = *v;
        } else {
            // Replaces the default too, so a damaged element 0 reads as locked and not as the
            // default's 1.
            out[k] = 0;
            note(log, "progress record element " + std::to_string(k) + " is not a decimal integer; it reads as 0");
        }
    }
    return out;
}

int levelsWon(const Progress& progress, eng::Log* log) {
    constexpr int kAllWon = 41;
    int total = 0;
    std::string outside;
    for (std::size_t k = 0; k < progress.size(); ++k) {
        const int p = progress[k];
        if (p < 0 || p > kAllWon) outside += (outside.empty() ? "" : ", ") + std::to_string(k) + " (" + std::to_string(p) + ")";
        const int slot = std::clamp(p, 0, kAllWon);
        // A slot holds the next level to play: 12 adds 11 and 41 adds 40, while 0 and 1 both add
        // nothing.
        if (slot > 0) total += slot - 1;
    }
    if (!outside.empty())
        note(log, "progress record slots outside 0 to 41 count as the nearest bound: " + outside);
    return total;
}

std::string progressLine(const Progress& progress) {
    std::string line;
    for (std::size_t k = 0; k < progress.size(); ++k) {
        if (k) line += ',';
        line += std::to_string(progress[k]);
    }
    return line;
}

std::optional<std::string> applyLevelWin(const std::string& record, int chapter, int level, eng::Log* log) {
    if (chapter < 0 || chapter >= kChapters) {
        note(log, "level win in chapter " + std::to_string(chapter) + ", which does not exist; progress unchanged");
        return std::nullopt;
    }
    // level + 1 below would overflow.
    if (level == std::numeric_limits<int>::max()) return std::nullopt;
    Progress progress = readProgress(record, log);
    const auto k = static_cast<std::size_t>(chapter);
    const int reached = level + 1;
    // Replaying an old level changes nothing: with the slot at 12, winning level 5 gives 6 and
    // stops here.
    if (progress[k] >= reached) return std::nullopt;

    // Parsed again as a document, because Progress carries only the eight numbers and the other
    // members of the record must survive the update.
    nlohmann::json doc = safejson::read(record).value;
    if (!wellFormed(doc)) {
        note(log, "replacing the unreadable progress record");
        doc = safejson::read(kDefaultProgressRecord).value;
    }
    auto& data = doc["Data"];
    while (data.size() < kChapters) data.push_back(kDefaultProgress[data.size()]);
    data[k] = std::to_string(reached);
    // Winning level 19 gives 20 and opens the next chapter. A damaged next slot also reads as 0,
    // so it is overwritten with "1"; one already open is kept.
    if (k + 1 < kChapters && reached >= kUnlockAt && progress[k + 1] == 0) data[k + 1] = "1";
    return doc.dump();
}

}  // namespace game
