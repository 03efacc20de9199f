// Data_Get_Set: the record text and the two unbounded balances.
#include "save/data_get_set.h"
#include "save/decimal.h"
#include "save/keys.h"

#include "engine/memory_services.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Exercises Data_Get_Set over two in-memory stores, one plain and one secure, and checks what
// lands in each. The same method name reads when called without an argument and changes the value
// when given one. The record goes to the plain store and the balances to the secure one, and a
// balance that cannot be read leaves a line in the log.
struct Stores {
    eng::MemoryStore plain, secure;
    eng::Log log;
    // Members are built in declaration order, so the stores and the log must stay above this one.
    game::Data_Get_Set data{plain, secure, &log};
};

TEST(Data_Get_Set, TheRecordIsThePlainTextUnderAvancementTest) {
    Stores s;
    EXPECT_EQ(s.data.sauvegarde(), "");
    s.data.sauvegarde(R"({"Data":[3,0,0,0,0,0,0,0]})");
    EXPECT_EQ(s.plain.getString(game::keys::AvancementTest), R"({"Data":[3,0,0,0,0,0,0,0]})");
    EXPECT_FALSE(s.secure.read(game::keys::AvancementTest).has_value());
}

TEST(Data_Get_Set, BalancesAddAndSubtractWithoutBounds) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        int start;
        // The received amount is applied before the used one.
        int received, used;
        int result;
    };
    // The wrapping rows expect 2147483647 + 1 to give -2147483648 and the reverse. Signed overflow
    // is undefined in C++, so the arithmetic must wrap explicitly.
    const std::vector<Case> cases = {
        {"spending 3 hints out of 1", 1, 0, 3, -2},    {"receiving then spending", 0, 130, 30, 100},
        {"receiving a negative amount", 5, -7, 0, -2}, {"wrapping above the 32-bit range", kMax, 1, 0, kMin},
        {"wrapping below it", kMin, 0, 1, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stores s;
        s.secure.setInt(game::keys::monnaie, c.start);
        // Both balances start equal and get the same amounts, so they must end equal.
        s.secure.setInt(game::keys::indices, c.start);
        s.data.Received_Monnaie(c.received);
        s.data.use_monnaie(c.used);
        s.data.Received_Indice(c.received);
        s.data.use_indice(c.used);
        EXPECT_EQ(s.data.Received_Monnaie(), c.result);
        EXPECT_EQ(s.data.Received_Indice(), c.result);
        EXPECT_EQ(s.secure.getInt(game::keys::indices), c.result);
        EXPECT_FALSE(s.plain.read(game::keys::indices).has_value());
    }
}

TEST(Data_Get_Set, ABalanceStoredAsTextIsReadAsDecimal) {
    Stores s;
    s.secure.setString(game::keys::monnaie, "42");
    EXPECT_EQ(s.data.Received_Monnaie(), 42);
    s.data.Received_Monnaie(8);
    // Adding to a balance held as text replaces it with an integer, 42 + 8 = 50.
    EXPECT_EQ(s.secure.getInt(game::keys::monnaie), 50);
    EXPECT_TRUE(s.log.all().empty());

    s.secure.setString(game::keys::indices, "beaucoup");
    // Text that is no number reads as 0 with one log line naming the key, and reading leaves the
    // stored text alone.
    EXPECT_EQ(s.data.Received_Indice(), 0);
    ASSERT_EQ(s.log.all().size(), 1u);
    EXPECT_NE(s.log.all()[0].find("\"indices\""), std::string::npos);
    EXPECT_EQ(s.secure.getString(game::keys::indices), "beaucoup");
}

TEST(Decimal, OnlyPlainDecimalIntegersParse) {
    // The whole text must be digits with an optional minus, and must fit an int: 2147483647
    // parses, one more does not.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"0", 0},
        {"41", 41},
        {"-2", -2},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+4", std::nullopt},
        {" 4", std::nullopt},
        {"4 ", std::nullopt},
        {"1e3", std::nullopt},
        {"12.0", std::nullopt},
        {"0x1A", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(game::parseDecimal(text), value) << '"' << text << '"';
}

}  // namespace
