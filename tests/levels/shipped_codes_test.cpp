// Every shipped level passed on as a code and imported back gives its record unchanged.
#include <gtest/gtest.h>

#include <string>

#include "app/tools/level_files.h"
#include "rules/level_code.h"
#include "rules/record.h"

namespace tools {
namespace {

// Each level goes from file entries to a record, from the record to a code and from the code back
// to a record. The ASSERT checks stop the test at the first level that cannot take a step, because
// the next line uses that step's value.
TEST(ShippedCodes, EveryLevelSurvivesCodeAndImport) {
    const std::filesystem::path dir = PRISMA_RESOURCE_DIR;
    int levels = 0;
    for (int chapter = 0; chapter < Chapters; ++chapter) {
        const std::string letter(1, chapterLetter(chapter));
        rules::Result<std::string, std::string> text = readText(dir / (letter + ".json"));
        ASSERT_TRUE(text) << text.error();
        rules::Result<ChapterFile, std::string> file = parseChapter(text.value(), letter);
        ASSERT_TRUE(file) << file.error();
        for (const auto& [key, entries] : file->levels) {
            SCOPED_TRACE(letter + key);
            rules::Result<rules::Level, rules::LevelError> level = rules::parseLevel(entries);
            ASSERT_TRUE(level) << level.error().message();
            // The budget enters the record as text, so the record read back hands its count to
            // writeRecord without conversion.
            const std::string record = rules::writeRecord(level->board, std::to_string(level->budget));
            rules::Result<rules::Record, rules::RecordError> parsed = rules::parseRecord(record);
            ASSERT_TRUE(parsed);
            const std::optional<std::string> code = rules::levelCode(parsed.value());
            ASSERT_TRUE(code) << "budget " << level->budget;
            rules::Result<rules::Record, rules::ImportError> back = rules::importLevel(*code);
            ASSERT_TRUE(back) << back.error().message();
            // Comparing the written records covers the board and the budget at once: a change in
            // either gives a different string.
            EXPECT_EQ(rules::writeRecord(back->level.board, back->count), record);
            // The copied form of the same record reads back too.
            rules::Result<rules::Record, rules::ImportError> copied = rules::importLevel("{" + record + "}");
            ASSERT_TRUE(copied) << copied.error().message();
            EXPECT_EQ(copied.value(), parsed.value());
            ++levels;
        }
    }
    // A chapter file holding no levels would pass through the loops without a failure; the count
    // of 8 * 40 = 320 rules that out.
    EXPECT_EQ(levels, Chapters * LevelsPerChapter);
}

}  // namespace
}  // namespace tools
