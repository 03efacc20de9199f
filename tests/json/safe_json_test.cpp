// The outside-JSON reader: what it accepts, what it refuses and how it says so.
#include "json/safe_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The openers come first, so the opener for level n stands at zero-based byte n - 1: in nested(65)
// the 65th bracket is at byte 64, the position the depth error reports.
std::string nested(std::size_t depth, const std::string& open = "[", const std::string& close = "]") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

}  // namespace

TEST(SafeJson, AcceptsWhatFitsTheLimitsAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string text;
        safejson::Limits limits;
        std::string error;  // empty: read
    };
    // Two ways of counting bytes appear in the expected texts. Depth errors give the zero-based
    // offset of the opener that goes too deep: {"a": takes bytes 0 to 4 and is level 1, so the
    // 64th array, level 65, opens at byte 68. Syntax errors count from one: {"solutions":[ is 14
    // bytes long and fails at byte 15, just past its end, and the empty text fails at byte 1.
    const Case cases[] = {
        {"an object", R"({"Data":[1,0,"2"]})", {}, ""},
        {"a bare number", "42", {}, ""},
        {"64 arrays deep", nested(64), {}, ""},
        {"65 arrays deep", nested(65), {}, "nested deeper than 64 levels (at byte 64)"},
        {"65 mixed deep", "{\"a\":" + nested(64) + "}", {}, "nested deeper than 64 levels (at byte 68)"},
        {"brackets inside strings do not nest", "[\"" + std::string(100, '[') + "\"]", {}, ""},
        {"an escaped quote keeps the string open", "[\"\\\"" + std::string(100, '{') + "\"]", {}, ""},
        {"deep after a string with escapes", "[\"\\\\\"," + nested(64) + "]", {}, "nested deeper than 64 levels (at byte 69)"},
        {"200000 deep", nested(200000), {}, "nested deeper than 64 levels (at byte 64)"},
        {"a tighter depth", nested(3), {2, safejson::kMaxBytes}, "nested deeper than 2 levels (at byte 2)"},
        {"at the size limit", "[" + std::string(8, ' ') + "]", {64, 10}, ""},
        {"over the size limit", "[" + std::string(9, ' ') + "]", {64, 10}, "longer than 10 bytes"},
        {"over the default size", "\"" + std::string(safejson::kMaxBytes, 'a') + "\"", {}, "longer than 1048576 bytes"},
        {"unclosed", R"({"solutions":[)", {}, "not valid JSON (at byte 15)"},
        {"trailing text", "[1] x", {}, "not valid JSON (at byte 5)"},
        {"empty", "", {}, "not valid JSON (at byte 1)"},
        {"stray closers", "]]]]", {}, "not valid JSON (at byte 1)"},
        {"ill-formed UTF-8", "[\"\xC3\x28\"]", {}, "not valid JSON (at byte 4)"},
        {"a number too large for a double", "[1e400]", {}, "not valid JSON (a number out of range)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const safejson::Read read = safejson::read(c.text, c.limits);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.ok(), c.error.empty());
        // The error text, ok() and the fault code must agree, so a caller may test whichever it
        // likes.
        EXPECT_EQ(read.fault == safejson::Fault::None, c.error.empty());
        if (!read) {
            EXPECT_TRUE(read.value.is_null()) << "a refused text gives no partial value";
        }
    }
}

TEST(SafeJson, ReadsTheValueItAccepts) {
    // The list mixes quoted and bare numbers on purpose: "6" must stay a string and 12 a number,
    // and dump() must give the same compact text back.
    const safejson::Read read = safejson::read(R"({"Levels":{"1":["6","0",12]}})");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value["Levels"]["1"][2], 12);
    EXPECT_EQ(read.value["Levels"]["1"][0], "6");
    EXPECT_EQ(read.value.dump(), R"({"Levels":{"1":["6","0",12]}})");
}

// Settings files hold keys: a refusal names a position, never the text around it.
TEST(SafeJson, AnErrorNeverQuotesTheText) {
    // The three texts fail in different places: a stray word after a complete string, a value
    // without quotes, and a string that is not closed.
    for (const std::string text : {R"({"signing_key":"s3cr3t-key" oops})", R"({"signing_key":s3cr3t})",
                                   R"({"signing_key":"s3cr3t)"}) {
        const safejson::Read read = safejson::read(text);
        // A text that was accepted would have an empty error and pass the search below without
        // proving anything, so the refusal is asserted first.
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error.find("s3cr3t"), std::string::npos) << read.error;
    }
}
