// Building, signing, parsing and checking requests.
#include "protocol/request.h"

#include "protocol/digest.h"

namespace proto {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Checks the text only and never converts it, so a Decimal of 20 digits may exceed what a 64-bit
// integer holds.
bool allDigits(std::string_view s, std::size_t min, std::size_t max) {
    if (s.size() < min || s.size() > max) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

// Well-formed UTF-8 (no overlong forms, no surrogates) without control characters.
bool isCleanUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        }
        std::size_t n = 0;
        unsigned cp = 0;
        if ((c & 0xe0) == 0xc0) n = 1, cp = c & 0x1f;
        else if ((c & 0xf0) == 0xe0) n = 2, cp = c & 0x0f;
        else if ((c & 0xf8) == 0xf0) n = 3, cp = c & 0x07;
        else return false;
        // The last continuation byte is at i + n, so a sequence cut off by the end of the text is
        // refused before it is read.
        if (i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // The least code point that needs n continuation bytes. The bytes C0 AF decode to 0x2f
        // with n = 1, which is below 0x80, and are refused as overlong; C3 A9 gives 0xe9 and
        // passes.
        static constexpr unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "+" becomes a space and "%41" becomes "A" (4 * 16 + 1 = 65). One broken
// escape refuses the whole text. The resulting bytes are not checked here; checkRequest passes the
// values to formFault for that.
std::optional<std::string> decode(std::string_view s, std::string* error) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // An escape may end exactly at the last byte: in "%41" i + 2 is 2, below the size of
            // 3, while "%4" is too short.
            if (i + 2 < s.size()) {
                int hi = hexValue(s[i + 1]);
                int lo = hexValue(s[i + 2]);
                if (hi >= 0 && lo >= 0) {
                    out += static_cast<char>(hi * 16 + lo);
                    i += 2;
                    continue;
                }
            }
            if (error) *error = "broken percent escape";
            return std::nullopt;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Returns nullopt for a valid value, otherwise a phrase that callers put after the parameter's
// name, which is why each one starts with a verb.
std::optional<std::string> formFault(Form form, std::string_view v, std::string_view fixed) {
    switch (form) {
        case Form::Decimal:
            if (!allDigits(v, 1, 20)) return "is not a decimal number";
            return std::nullopt;
        case Form::Balance: {
            // Only one leading minus is dropped, so "-5" passes, while "-", "--5" and an empty
            // text fail on the digits.
            std::string_view digits = v.starts_with('-') ? v.substr(1) : v;
            if (!allDigits(digits, 1, 10)) return "is not a decimal balance";
            return std::nullopt;
        }
        case Form::ProgressLine: {
            int fields = 0;
            std::size_t start = 0;
            // Each field is checked before the loop moves past its comma, so a trailing comma
            // fails as an empty last field. "1,0,0,0,0,0,0,0" yields eight fields and passes; the
            // range of a slot is not checked here.
            while (true) {
                std::size_t comma = v.find(',', start);
                std::string_view field = v.substr(start, comma == std::string_view::npos ? v.npos : comma - start);
                if (!allDigits(field, 1, 9)) return "is not eight decimals joined by commas";
                ++fields;
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
            if (fields != 8) return "is not eight decimals joined by commas";
            return std::nullopt;
        }
        case Form::DeviceId:
            if (v.empty() || v.size() > 128) return "is not a device id of 1 to 128 characters";
            for (char c : v)
                if (!isAsciiLetter(c) && !isDigit(c) && c != '-') return "holds a character other than letters, digits and -";
            return std::nullopt;
        case Form::Text:
            if (v.size() > 200) return "is longer than 200 bytes";
            if (!isCleanUtf8(v)) return "is not clean UTF-8 text";
            return std::nullopt;
        case Form::Empty:
            if (!v.empty()) return "is not empty";
            return std::nullopt;
        case Form::Fixed:
            if (v != fixed) return "is not \"" + std::string(fixed) + "\"";
            return std::nullopt;
        case Form::Digest:
            if (!isDigestForm(v)) return "is not 32 lower-case hexadecimal digits";
            return std::nullopt;
    }
    return "has an unknown form";
}

std::string percentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 as an index: the bytes
    // C3 A9 give "%C3%A9".
    for (unsigned char c : text) {
        if (isAsciiLetter(static_cast<char>(c)) || isDigit(static_cast<char>(c)) || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

Built buildRequest(const Endpoint& e, std::string_view base, const Values& values, std::string_view key) {
    auto fail = [&](std::string_view parameter, std::string_view fault) {
        return Built{{}, std::string(e.script) + ": " + std::string(parameter) + " " + std::string(fault)};
    };
    const bool signedScript = !e.keySetting.empty();
    if (signedScript && key.empty()) return fail(e.keySetting, "is not set");

    // Raw values are collected and checked first, because the digest covers them as they are
    // before percent-encoding. checkRequest hashes the decoded values and so arrives at the same
    // text.
    Values raw;
    for (const auto& p : e.query) {
        // The digest does not exist yet; its place in the query is filled when the URL is put
        // together.
        if (p.form == Form::Digest) continue;
        std::string value;
        // A Fixed value comes from the table and an Empty one stays empty; whatever the caller
        // passes for either is ignored.
        if (p.form == Form::Fixed) {
            value = std::string(p.fixed);
        } else if (p.form != Form::Empty) {
            auto it = values.find(p.name);
            if (it == values.end()) return fail(p.name, "is missing");
            value = it->second;
        }
        if (auto fault = formFault(p.form, value, p.fixed)) return fail(p.name, *fault);
        raw[std::string(p.name)] = value;
    }

    std::string digest;
    if (signedScript) {
        std::string text;
        for (auto name : e.digestOver) text += raw.at(std::string(name));
        text += key;
        digest = md5Hex(text);
    }

    while (base.ends_with('/')) base.remove_suffix(1);
    // scriptPath starts with a slash, so the base must have lost its own trailing ones by here.
    std::string url = std::string(base) + scriptPath(e);
    char separator = '?';
    for (const auto& p : e.query) {
        url += separator;
        separator = '&';
        url += p.name;
        url += '=';
        if (p.form == Form::Digest) url += digest;
        // The progress line keeps its commas; every other value is encoded, which
        // leaves digits, letters and "-" as they are.
        else if (p.form == Form::ProgressLine) url += raw[std::string(p.name)];
        else url += percentEncode(raw[std::string(p.name)]);
    }
    if (e.query.empty()) url += '?';
    return Built{url, {}};
}

std::optional<Query> parseQuery(std::string_view raw, std::string* error) {
    Query out;
    if (raw.empty()) return out;
    std::size_t start = 0;
    while (start <= raw.size()) {
        std::size_t amp = raw.find('&', start);
        std::string_view pair = raw.substr(start, amp == std::string_view::npos ? raw.npos : amp - start);
        // Splitting comes before decoding, so an encoded "%26" or "%3D" stays part of its value.
        // Only the first "=" divides a pair: "a=b=c" gives the value "b=c".
        std::size_t eq = pair.find('=');
        auto name = decode(pair.substr(0, eq), error);
        if (!name) return std::nullopt;
        std::optional<std::string> value = std::string();
        if (eq != std::string_view::npos) value = decode(pair.substr(eq + 1), error);
        if (!value) return std::nullopt;
        // Drops the empty pairs that "&&" or a trailing "&" leave, and a lone "=" too. Repeated
        // names are kept for checkRequest to refuse.
        if (!name->empty() || !value->empty()) out.emplace_back(std::move(*name), std::move(*value));
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return out;
}

Checked checkRequest(const Endpoint& e, const Query& query, std::string_view key) {
    Checked c;
    // Unknown and repeated names are refused here and missing ones below, so a request that passes
    // holds exactly the endpoint's parameters, each once.
    for (const auto& [name, value] : query) {
        bool known = false;
        for (const auto& p : e.query) known = known || p.name == name;
        if (!known) {
            c.fault = "unexpected parameter " + name;
            return c;
        }
        if (!c.values.emplace(name, value).second) {
            c.fault = "repeated parameter " + name;
            return c;
        }
    }
    for (const auto& p : e.query) {
        auto it = c.values.find(p.name);
        if (it == c.values.end()) {
            c.fault = "missing parameter " + std::string(p.name);
            return c;
        }
        if (auto fault = formFault(p.form, it->second, p.fixed)) {
            c.fault = std::string(p.name) + " " + *fault;
            return c;
        }
    }
    // By now every parameter in the endpoint's query is present and well-formed, so the lookups by
    // name below find their values.
    if (!e.keySetting.empty()) {
        std::string text;
        for (auto name : e.digestOver) text += c.values.at(std::string(name));
        text += key;
        // An empty key refuses the request outright, since a digest made without a key proves
        // nothing. badDigest lets the caller tell this case from a malformed request; the values
        // stay filled.
        if (key.empty() || !sameDigest(md5Hex(text), c.values.at("hash"))) {
            c.fault = "digest does not match";
            c.badDigest = true;
        }
    }
    return c;
}

}  // namespace proto
