// Answer readers and writers.
#include "protocol/answers.h"

#include "json/safe_json.h"

#include <charconv>

namespace proto {
namespace {

using nlohmann::json;

// Parses `body` as JSON within the size and depth limits; nullopt with `fault` set.
std::optional<json> parseLimited(std::string_view body, std::string& fault) {
    safejson::Read read = safejson::read(body, {kMaxAnswerDepth, kMaxAnswerBytes});
    switch (read.fault) {
        case safejson::Fault::None:
            // The value is a member of a local object, which a plain return would copy, so the
            // parsed tree is moved out explicitly.
            return std::move(read.value);
        case safejson::Fault::TooLong:
            fault = "answer longer than " + std::to_string(kMaxAnswerBytes) + " bytes";
            break;
        case safejson::Fault::TooDeep:
            fault = "answer nested deeper than " + std::to_string(kMaxAnswerDepth);
            break;
        case safejson::Fault::NotJson:
            fault = "answer is not JSON";
            break;
    }
    return std::nullopt;
}

// Takes the whole text or nothing: from_chars stops at the first character that is not part of the
// number, so "12a" leaves end short of the text and is refused. "-5" gives -5 and "007" gives 7,
// while "+5", " 5" and a number too large for long long give nullopt.
std::optional<long long> decimalText(std::string_view s) {
    if (s.empty()) return std::nullopt;
    long long v = 0;
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (err != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Parses `body` as a JSON object within the limits; nullopt with `fault` set.
std::optional<json> parseObject(std::string_view body, std::string& fault) {
    auto j = parseLimited(body, fault);
    // When parsing failed, j is empty and the fault set by parseLimited must stay, so the type is
    // tested only on a parsed value.
    if (j && !j->is_object()) {
        fault = "answer is not an object";
        return std::nullopt;
    }
    return j;
}

// A JSON integer, or a text of decimal digits (the servers write both).
std::optional<long long> integerValue(const json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_string()) return decimalText(v.get_ref<const std::string&>());
    return std::nullopt;
}

// The same, when it fits 32 bits.
std::optional<int> int32Value(const json& v) {
    auto n = integerValue(v);
    // The range is tested on the wide value, before the cast: 3000000000 is refused rather than
    // wrapped to a negative int.
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    return static_cast<int>(*n);
}

// The first element of member `name`, which must be an array.
const json* firstOf(const json& j, const char* name, std::string& fault) {
    auto it = j.find(name);
    // Only the first element counts: ["5","9"] is read as "5". An empty array must be refused
    // here, because the indexing below would go out of bounds.
    if (it == j.end() || !it->is_array() || it->empty()) {
        fault = std::string("member ") + name + " is missing or not a non-empty array";
        return nullptr;
    }
    // Points into `j` itself, so the caller must keep the parsed answer alive while it uses the
    // result.
    return &(*it)[0];
}

std::optional<int> int32Of(const json& j, const char* name, std::string& fault) {
    const json* v = firstOf(j, name, fault);
    if (!v) return std::nullopt;
    auto n = int32Value(*v);
    if (!n) fault = std::string("member ") + name + " is not a decimal integer";
    return n;
}

}  // namespace

// The kind starts as Malformed and becomes Record only after every member has passed, so the early
// returns after parsing all report a failure. The record may then be partly filled, so callers
// must go by the kind.
FetchAnswer readFetchAnswer(std::string_view body) {
    FetchAnswer a;
    if (body == "Add") {
        a.kind = FetchAnswer::Kind::Add;
        return a;
    }
    auto j = parseObject(body, a.fault);
    if (!j) return a;
    auto data = j->find("Data");
    if (data == j->end() || !data->is_array() || data->size() != kSlots) {
        a.fault = "member Data is not an array of 8 values";
        return a;
    }
    for (int i = 0; i < kSlots; ++i) {
        auto v = integerValue((*data)[i]);
        // Tested as a 64-bit value before it is narrowed. "0" passes in slots 1 to 7 but not in
        // slot 0, and "42" fails in every slot.
        if (!v || *v < 0 || *v > kMaxSlotValue || (i == 0 && *v < 1)) {
            a.fault = "Data slot " + std::to_string(i) + " is not an integer from " + (i == 0 ? "1" : "0") + " to 41";
            return a;
        }
        a.record.data[i] = static_cast<int>(*v);
    }
    const json* force = firstOf(*j, "forcebdd", a.fault);
    if (!force) return a;
    // A text is kept as it came, whatever it says, and the number 1 becomes "1", so both spellings
    // give the same record.
    if (force->is_string()) a.record.forcebdd = force->get<std::string>();
    else if (force->is_number_integer()) a.record.forcebdd = std::to_string(force->get<long long>());
    else {
        a.fault = "member forcebdd is not a text";
        return a;
    }
    auto monnaie = int32Of(*j, "monnaie", a.fault);
    if (!monnaie) return a;
    auto indices = int32Of(*j, "indices", a.fault);
    if (!indices) return a;
    const json* id = firstOf(*j, "id", a.fault);
    if (!id) return a;
    auto idValue = integerValue(*id);
    if (!idValue || *idValue < 0) {
        a.fault = "member id is not a decimal record id";
        return a;
    }
    a.record.monnaie = *monnaie;
    a.record.indices = *indices;
    // Going through a number normalises the id: "0042" is stored as "42".
    a.record.id = std::to_string(*idValue);
    a.kind = FetchAnswer::Kind::Record;
    a.fault.clear();
    return a;
}

bool uploadAccepted(std::string_view body) { return body != "Error"; }

SpendAnswer readSpendAnswer(std::string_view body) {
    SpendAnswer a;
    if (body == "Error") {
        a.kind = SpendAnswer::Kind::Refused;
        return a;
    }
    auto j = parseObject(body, a.fault);
    if (!j) return a;
    const json* v = firstOf(*j, "indices", a.fault);
    if (!v) return a;
    // An empty text is a valid answer here, so it is caught before int32Value, which would make it
    // malformed. {"indices":[""]} gives NoneLeft and {"indices":["4"]} gives a balance of 4.
    if (v->is_string() && v->get_ref<const std::string&>().empty()) {
        a.kind = SpendAnswer::Kind::NoneLeft;
        return a;
    }
    auto n = int32Value(*v);
    if (!n) {
        a.fault = "member indices is not a decimal integer";
        return a;
    }
    a.kind = SpendAnswer::Kind::Balance;
    a.hints = static_cast<int>(*n);
    return a;
}

ExchangeAnswer readExchangeAnswer(std::string_view body) {
    ExchangeAnswer a;
    if (body == "Error") {
        a.kind = ExchangeAnswer::Kind::Refused;
        return a;
    }
    // The word may stand anywhere in the body, which need not be JSON, so this search comes before
    // parsing.
    if (body.find("Monney") != std::string_view::npos) {
        a.kind = ExchangeAnswer::Kind::NotEnough;
        return a;
    }
    auto j = parseObject(body, a.fault);
    if (!j) return a;
    auto hints = int32Of(*j, "indices", a.fault);
    if (!hints) return a;
    auto diamonds = int32Of(*j, "monnaie", a.fault);
    if (!diamonds) return a;
    a.kind = ExchangeAnswer::Kind::Balances;
    a.hints = *hints;
    a.diamonds = *diamonds;
    return a;
}

LevelCountAnswer readLevelCountAnswer(std::string_view body) {
    LevelCountAnswer a;
    auto j = parseLimited(body, a.fault);
    if (!j) return a;
    if (!j->is_array() || j->empty() || !(*j)[0].is_object()) {
        a.fault = "answer is not an array starting with an object";
        return a;
    }
    auto it = (*j)[0].find("lvlnbre");
    // Unlike the members of the other answers, the count is not wrapped in an array of its own:
    // [{"lvlnbre":"120"}] gives 120. An absent member becomes nullopt and shares the fault below.
    auto n = it == (*j)[0].end() ? std::nullopt : integerValue(*it);
    if (!n || *n < 0 || *n > INT32_MAX) {
        a.fault = "member lvlnbre is not a decimal count";
        return a;
    }
    a.count = static_cast<int>(*n);
    return a;
}

std::string writePlayerRecord(const PlayerRecord& r) {
    json data = json::array();
    // Numbers are written as texts and the single members as one-element arrays, the shape
    // readFetchAnswer takes apart. Ranges are not checked here: a record with 0 in slot 0 is
    // written, but refused on reading.
    for (int v : r.data) data.push_back(std::to_string(v));
    json j = {{"Data", data},
              {"forcebdd", json::array({r.forcebdd})},
              {"monnaie", json::array({std::to_string(r.monnaie)})},
              {"indices", json::array({std::to_string(r.indices)})},
              {"id", json::array({r.id})}};
    return j.dump();
}

// No value becomes the empty text that readSpendAnswer takes as NoneLeft; a balance of 0 is
// written as "0" and reads back as Balance.
std::string writeSpendAnswer(std::optional<long long> hints) {
    return json({{"indices", json::array({hints ? std::to_string(*hints) : std::string()})}}).dump();
}

std::string writeExchangeAnswer(long long hints, long long diamonds) {
    return json({{"indices", json::array({std::to_string(hints)})}, {"monnaie", json::array({std::to_string(diamonds)})}})
        .dump();
}

std::string writeLevelCountAnswer(long long count) {
    return json::array({json({{"lvlnbre", std::to_string(count)}})}).dump();
}

}  // namespace proto
