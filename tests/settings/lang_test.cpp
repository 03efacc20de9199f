// Text look-up: the table a device gets, the shipped tables, broken tables and the
// single-instance utility.
#include "shipped_tables.h"

#include "settings/lang.h"
#include "settings/singleton.h"

#include <algorithm>
#include <regex>
#include <set>

using game::Lang;
using test::shippedResource;
using test::Texts;

namespace {

// Checks how Lang picks a table for the device's language, reads it and copes with missing or
// malformed parts, and how the Singleton behind it finds, creates and in the end refuses an
// instance. Most tests look a key up through the engine, which goes by way of the singleton; those
// on the shipped tables call parseTable directly. The log is part of what is checked: take() also
// empties it, so a check sees only the lines written since the one before.
bool logged(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Tells two failures apart: a key missing from the table comes back as the key itself, while a
// look-up without an instance comes back as "(no instance)".
std::string get(eng::Engine& e, const std::string& key) { return Lang::Get(e, key).value_or("(no instance)"); }

}  // namespace

TEST_F(Texts, TheDeviceLanguageChoosesTheTableAndAMissingKeyShowsItself) {
    // English is the fallback: German and an empty language name both end at lang.en.
    struct Case {
        const char* language;
        const char* resource;
        const char* yes;
    } cases[] = {
        {"French", "lang.fr", "Oui"},
        {"English", "lang.en", "Yes"},
        {"German", "lang.en", "Yes"},
        {"", "lang.en", "Yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        newRun(c.language);
        EXPECT_EQ(get(*engine, "game.qui.yes"), c.yes);
        EXPECT_EQ(get(*engine, "game.none"), "game.none");
        EXPECT_EQ(game::Singleton<Lang>::instance(*engine)->resource(), c.resource);
    }
}

TEST_F(Texts, TheShippedTablesHoldTheSameKeysAndEveryKeyOfTheScheme) {
    // The keys both tables must hold. The test requires at least these, so a table may have more,
    // provided that the other table has them too.
    const std::set<std::string> scheme = {
        "game.qui.yes", "game.qui.no", "game.qui.quit", "game.quit.recommencer", "game.loose.defeat",
        "game.loose.retry", "game.win.next", "game.language", "game.font.size", "game.store.diamant",
        "game.store.indice", "game.store.facebook", "game.store.useindice", "game.store.store", "game.fb.message",
        "game.fb.caption", "game.fb.description", "game.game.level", "game.dialogue.loading",
        "game.intertuto.explosif", "game.intertuto.citrouille", "game.intertuto.crunch", "game.intertuto.ice",
        "game.intertuto.twister",
    };
    std::set<std::string> keys[2];
    const char* tables[] = {"lang.fr", "lang.en"};
    const char* codes[] = {"fr", "en"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(tables[i]);
        auto table = Lang::parseTable(tables[i], shippedResource(tables[i]), *engine);
        EXPECT_TRUE(engine->log().take().empty()) << "no repeated key, no malformed entry";
        for (const auto& [key, text] : table) {
            keys[i].insert(key);
            EXPECT_TRUE(key.starts_with("game.")) << key;
            EXPECT_FALSE(text.empty()) << key;
        }
        for (const auto& key : scheme) EXPECT_TRUE(table.count(key)) << key;
        // Each table names its own language, so two swapped files would fail here even though
        // their keys match.
        EXPECT_EQ(table["game.language"], codes[i]);
        // stoi throws on text that does not start with a number, so a missing or wordy size fails
        // the test as well.
        EXPECT_GT(std::stoi(table["game.font.size"]), 0);
    }
    // Catches a key added to one table alone, which the check against the scheme would let pass.
    EXPECT_EQ(keys[0], keys[1]);
}

// The French table speaks to the player as "tu" throughout, the screens as the
// characters do: no "vous", "votre", "vos", nor a verb in the -ez form.
TEST_F(Texts, TheFrenchTableAddressesThePlayerAsTuEverywhere) {
    auto table = Lang::parseTable("lang.fr", shippedResource("lang.fr"), *engine);
    // An empty table would go through the loop below without a single check.
    ASSERT_FALSE(table.empty());
    // Group 2 is the word itself; groups 1 and 3 need a non-word character or an end of the text
    // around it, so "vos" inside a longer word does not match. "Touchez ici" yields "Touchez",
    // which is not among the exceptions and fails.
    const std::regex formal(R"((^|[^\w])(vous|votre|vos|[\w]+ez)([^\w]|$))", std::regex::icase);
    const std::set<std::string> notVerbs = {"chez", "assez", "nez", "allez"};  // "Allez, touche…" cheers
    for (const auto& [key, text] : table) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), formal); it != std::sregex_iterator(); ++it) {
            std::string word = (*it)[2];
            // The pattern ignores case but the exceptions are in lower case, so "Allez" must
            // become "allez" to be found. Taking unsigned char keeps accented bytes from reaching
            // tolower as negative values.
            std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_TRUE(notVerbs.count(word)) << key << ": " << text;
        }
    }
}

TEST_F(Texts, ABrokenTableIsLoggedAndItsBadPartsLeaveTheirKeysShowing) {
    // A good first entry followed by 70,000 nested arrays. The whole table is refused for its
    // depth, so even the good entry's key shows itself. The cases hold a pointer into this string,
    // so it must outlive them.
    const std::string deep = R"([["game.qui.yes", "Yes"], )" + std::string(70000, '[') + std::string(70000, ']') + "]";
    // Damage stays as local as it can. With a repeated key the first text wins; in the row of
    // mixed entries only entry 1 is a pair of strings, so "No" is still found while entries 0, 2,
    // 3, 4 and 5 are each logged. Text that is not an array loses everything.
    struct Case {
        const char* table;  // nullptr: no table at all
        const char* key;
        const char* text;
        std::vector<std::string> logs;
    } cases[] = {
        {"not json at all", "game.qui.yes", "game.qui.yes", {"is not a JSON array"}},
        {R"({"game.qui.yes": "Yes"})", "game.qui.yes", "game.qui.yes", {"is not a JSON array"}},
        {R"([["game.qui.yes", "Yes"], ["game.qui.yes", "Aye"]])", "game.qui.yes", "Yes",
         {R"(repeats the key "game.qui.yes" at entry 1; the first text is kept)"}},
        {R"([["game.qui.yes"], ["game.qui.no", "No"], [1, "x"], "text", ["a", "b", "c"], ["game.x", 3]])", "game.qui.no",
         "No", {"entry 0 is not", "entry 2 is not", "entry 3 is not", "entry 4 is not", "entry 5 is not"}},
        {nullptr, "game.qui.no", "game.qui.no", {"cannot be read"}},
        {deep.c_str(), "game.qui.yes", "game.qui.yes", {"nested deeper than 64 levels"}},
    };
    for (const auto& c : cases) {
        // Cut to 80 characters because the nested table is over 140,000 long.
        SCOPED_TRACE(c.table ? std::string(c.table).substr(0, 80) : "(missing)");
        if (c.table) resources.texts["lang.en"] = c.table;
        else resources.texts.erase("lang.en");
        newRun("English");
        EXPECT_EQ(get(*engine, c.key), c.text);
        auto lines = engine->log().take();
        // Each expected part has to appear in some line; further lines do not fail the test.
        for (const auto& part : c.logs) EXPECT_TRUE(logged(lines, part)) << part;
    }
}

TEST_F(Texts, TheSingletonUsesOrMakesOneInstanceAndNoneOnceTheRunEnds) {
    // With none placed, the first look-up creates the instance; with one, it adopts that one; with
    // two, it logs the conflict and still answers.
    struct Case {
        int placed;  // language components placed in the scene beforehand
        const char* log;
    } cases[] = {
        {0, "[Singleton] An instance of Lang is needed in the scene, so '(singleton) Lang' was created"},
        {1, "[Singleton] Using instance already created: Texts0"},
        {2, "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
            "scene might fix it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placed);
        newRun("English");
        for (int i = 0; i < c.placed; ++i) engine->create("Texts" + std::to_string(i)).add<Lang>();
        EXPECT_EQ(get(*engine, "game.qui.no"), "No");
        EXPECT_TRUE(logged(engine->log().take(), c.log));
        EXPECT_EQ(get(*engine, "game.qui.no"), "No");
        EXPECT_TRUE(engine->log().take().empty()) << "later look-ups reuse the instance";
    }
    // From here on the test works in the run left by the last case, where Texts0 and Texts1 were
    // placed.
    EXPECT_NE(engine->find("Texts0"), nullptr);

    // The instance goes as the run ends: late look-ups get nothing and texts stay.
    auto& label = engine->create("Label").add<eng::Text>();
    label.text = "before";
    // Texts0 is the instance in use. Although Texts1 was placed too, the look-ups after this
    // neither fall back on it nor create a new instance.
    engine->destroy(*engine->find("Texts0"));
    frame();
    EXPECT_FALSE(Lang::Get(*engine, "game.qui.no").has_value());
    // The false result tells the caller that nothing was written, and the label keeps "before".
    EXPECT_FALSE(game::setTextFromKey(&label.gameObject(), "game.qui.no"));
    EXPECT_EQ(label.text, "before");
    EXPECT_TRUE(logged(engine->log().take(), "[Singleton] Instance 'Lang' already destroyed on application quit. "
                                             "Won't create again - returning null."));
}
