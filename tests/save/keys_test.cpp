// Every key of the key table reads its default on a fresh store.
#include "platform/sqlite_store.h"
#include "save/keys.h"
#include "tests/platform/test_support.h"

#include <gtest/gtest.h>

namespace {

// Walks the key table against a newly created preferences database and checks that each key is
// absent yet reads as 0 or an empty text, according to its type. The secure store gets its
// password and salt before any key is read.
TEST(KeyTable, EveryKeyReadsItsDefaultOnAFreshStore) {
    test::TempDir dir;
    eng::Log log;
    plat::Preferences prefs(dir / "prefs.db", &log);
    prefs.secure.initialise("test-pässword-16", "test-sält11");
    for (const auto& key : game::kKeyTable) {
        SCOPED_TRACE(std::string(key.name));
        // The casts give both branches the common base type, which the conditional needs to yield
        // one reference.
        eng::KeyValueStore& store = key.store == game::StoreKind::Plain
                                        ? static_cast<eng::KeyValueStore&>(prefs.plain)
                                        : static_cast<eng::KeyValueStore&>(prefs.secure);
        const std::string name(key.name);
        // Only read can tell an absent key from a stored default.
        EXPECT_FALSE(store.read(name).has_value());
        if (key.type == game::ValueKind::Int)
            EXPECT_EQ(store.getInt(name), 0);
        else
            EXPECT_EQ(store.getString(name), "");
    }
    EXPECT_TRUE(log.all().empty());
}

TEST(KeyTable, KeysAreFoundExactlyAndCaseSensitively) {
    ASSERT_NE(game::findKey("monnaie"), nullptr);
    EXPECT_EQ(game::findKey("monnaie")->store, game::StoreKind::Secure);
    EXPECT_EQ(game::findKey("AvancementTest")->type, game::ValueKind::Text);
    EXPECT_EQ(game::findKey("Monnaie"), nullptr);
    EXPECT_EQ(game::findKey("unknown"), nullptr);
}

}  // namespace
