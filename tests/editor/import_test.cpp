// Importing a shared level into the editor: painted and typed from a code, a copied
// record or a mail body; a bad paste names its fault and leaves the grid untouched;
// painted cells are replaced only on a second press.
#include "editor_fixture.h"

#include "rules/level_code.h"

namespace test {
namespace {

// The record must parse, since value() is called on the result unchecked. One that parses but has
// no code gives an empty string.
std::string codeOf(const std::string& rec) {
    return rules::levelCode(rules::parseRecord(rec).value()).value_or("");
}

// Lists the 36 tags by cell index, the order in which tags() reads the grid, so the two lists can
// be compared directly.
std::vector<std::string> tagsOf(const std::string& rec) {
    const rules::Record r = rules::parseRecord(rec).value();
    std::vector<std::string> out;
    for (int k = 0; k < 36; ++k) out.emplace_back(rules::tag(r.level.board.at(static_cast<rules::CellIndex>(k))));
    return out;
}

// Six codes to a column, bottom row first. The level holds each code from 0 to 14 except 5, so an
// import that mixes up two kinds shows in the tags. Code 0 is a painted yellow, not a blank.
const std::string Shared = record({2, 1, 1, 1, 1, 1, 6, 7, 13, 14, 8, 9, 10, 11, 12, 4, 0, 3, 0, 0, 0, 0, 0, 0, 1, 1,
                                   1, 1, 1, 1, 2, 2, 2, 2, 2, 2},
                                  "4");

TEST_F(EditorTest, ImportPaintsTheGridAndTypesTheCountFromEachPastedForm) {
    // The mail form has no braces: the record has to be found among the blank lines, the rules and
    // the label.
    const std::string mail = "\n\n______\n\nLevel: " + Shared + "\n\n______";
    std::string lowerCode = codeOf(Shared);
    for (char& ch : lowerCode) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& pasted : {codeOf(Shared), lowerCode, "{" + Shared + "}", mail}) {
        SCOPED_TRACE(pasted);
        // Each form starts on a blank grid, so one press is enough; over painted cells the first
        // press would only ask.
        openEditor();
        const std::vector<std::string> blank = tags();
        ASSERT_EQ(blank, std::vector<std::string>(36, "EditorCube"));
        platform.clip = pasted;
        EXPECT_EQ(json("press ImportButton")["accepted"], true);
        EXPECT_EQ(tags(), tagsOf(Shared));
        EXPECT_EQ(json("field CoupsInputs TextInput.text")["value"], "4");
        EXPECT_TRUE(stored().is_null()) << "only a try writes the record";
    }
    // The imported level is proved like a painted one: the try writes its record.
    run("press TryButton");
    // The record is written 0.7 s after the request, so one second is enough to see it.
    run("wait 1");
    EXPECT_EQ(stored(), Shared);
}

TEST_F(EditorTest, ABadPasteNamesItsFaultAndLeavesTheGridUntouched) {
    std::string badSum = codeOf(Shared);
    // Changes the last character whatever it was: a 0 becomes 1 and anything else becomes 0.
    // Length and prefix stay right, so the checksum is left as the fault.
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    // Each paste is spoiled in one way. The code 5, put in place of the first cell's 2, is the
    // number between 0 and 14 that stands for no kind.
    const struct {
        std::string pasted;
        const char* says;  // a word of the English notice
    } cases[] = {
        {"", "no level"},
        {badSum, "checksum"},
        {"PL2-" + codeOf(Shared).substr(4), "version"},
        {codeOf(Shared).substr(0, 30), "incomplete or mistyped"},
        {"{" + std::string(36 * 2, ' ') + "}", "incomplete"},
        {"{" + uniform(1, "9") + "}", "1 to 6"},
        {"{5" + Shared.substr(1) + "}", "no known kind"},
        {std::string(rules::ImportLimit + 1, 'A'), "too much"},
    };
    // The grid is painted beforehand, so the notice must name the fault even where a good paste
    // would first ask about replacing.
    storeAndOpen(uniform(3, "2"));
    const std::vector<std::string> before = tags();
    const nlohmann::json count = json("field CoupsInputs TextInput.text")["value"];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // Reading the notices also empties them, so the next reading holds only what this press
        // shows.
        notices();
        platform.clip = c.pasted;
        run("press ImportButton");
        const std::vector<std::string> shown = notices();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.says), std::string::npos) << shown[0];
        EXPECT_EQ(tags(), before);
        EXPECT_EQ(json("field CoupsInputs TextInput.text")["value"], count);
    }
}

TEST_F(EditorTest, PaintedCellsAreReplacedOnlyOnASecondPress) {
    storeAndOpen(uniform(3, "2"));
    const std::vector<std::string> painted = tags();
    platform.clip = codeOf(Shared);
    notices();
    run("press ImportButton");
    EXPECT_EQ(tags(), painted) << "the first press only asks";
    EXPECT_EQ(notices().size(), 1u);
    run("press ImportButton");
    EXPECT_EQ(tags(), tagsOf(Shared));
}

}  // namespace
}  // namespace test
