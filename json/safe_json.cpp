// Size and depth checks ahead of nlohmann's parser.
#include "json/safe_json.h"

namespace safejson {

namespace {

// The offset of the first bracket nested deeper than the limit, or npos.
std::size_t tooDeepAt(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > limit) return i;
                break;
            case ']':
            case '}':
                // Unbalanced closers are the parser's to refuse; the count only needs
                // to stay meaningful.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return std::string_view::npos;
}

}  // namespace

Read read(std::string_view text, Limits limits) {
    Read out;
    if (text.size() > limits.maxBytes) {
        out.error = "longer than " + std::to_string(limits.maxBytes) + " bytes";
        out.fault = Fault::TooLong;
        return out;
    }
    if (auto at = tooDeepAt(text, limits.maxDepth); at != std::string_view::npos) {
        out.error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels (at byte " + std::to_string(at) + ")";
        out.fault = Fault::TooDeep;
        return out;
    }
    try {
        out.value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.what() quotes the last token read: only the offset is kept.
        out.error = "not valid JSON (at byte " + std::to_string(e.byte) + ")";
        out.value = nullptr;
        out.fault = Fault::NotJson;
    } catch (const nlohmann::json::out_of_range&) {
        out.error = "not valid JSON (a number out of range)";
        out.value = nullptr;
        out.fault = Fault::NotJson;
    } catch (const nlohmann::json::exception&) {
        out.error = "not valid JSON";
        out.value = nullptr;
        out.fault = Fault::NotJson;
    }
    return out;
}

}  // namespace safejson
