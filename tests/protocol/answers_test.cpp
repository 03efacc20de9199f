// The readers of every answer form, well-formed and malformed, and our writers read back.
#include "protocol/answers.h"

#include <gtest/gtest.h>

namespace {

using Fetch = proto::FetchAnswer::Kind;
using Spend = proto::SpendAnswer::Kind;
using Exchange = proto::ExchangeAnswer::Kind;

TEST(FetchAnswer, RecordsAddAndEveryMalformedForm) {
    // Mixes quoted and bare numbers on purpose: Data holds "20" next to 0, monnaie is "75" and
    // indices is 5, and all must come out as integers. The id stays a string.
    const std::string good =
        R"({"Data":["20","1",0,0,0,0,0,0],"forcebdd":["1"],"monnaie":["75"],"indices":[5],"id":["42"]})";
    auto a = proto::readFetchAnswer(good);
    // Stops the test if the answer was not read as a record, printing the reader's fault, since
    // the field checks below would then mean nothing.
    ASSERT_EQ(a.kind, Fetch::Record) << a.fault;
    EXPECT_EQ(a.record.data, (std::array<int, 8>{20, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(a.record.forcebdd, "1");
    EXPECT_EQ(a.record.monnaie, 75);
    EXPECT_EQ(a.record.indices, 5);
    EXPECT_EQ(a.record.id, "42");
    // The bare word Add is not JSON, yet it has a kind of its own, while Error is malformed for
    // this reader, as the table below shows.
    EXPECT_EQ(proto::readFetchAnswer("Add").kind, Fetch::Add);

    struct Case {
        const char* what;
        std::string body;
        std::string fault;
    };
    // Valid remaining members, closing the object that a case opens with its Data array. Data is
    // then the only thing wrong in those cases, so the fault has to name it.
    const std::string tail = R"(,"forcebdd":["0"],"monnaie":["0"],"indices":["0"],"id":["1"]})";
    // Each body has the exact fault text it must give, so rewording a message in the reader breaks
    // this table. Slot 0 must be 1 to 41, the other slots may also be 0. The indices value
    // 4294967296 is 2 to the power 32, one more than 32 bits can hold. The last two rows also fix
    // the order of checks: 20 nested arrays must report depth rather than "not an object", and
    // 70000 spaces must report length rather than "not JSON".
    const std::vector<Case> cases = {
        {"not JSON", "<html>busy</html>", "answer is not JSON"},
        {"another word", "Error", "answer is not JSON"},
        {"an array", "[1]", "answer is not an object"},
        {"seven slots", R"({"Data":[1,0,0,0,0,0,0])" + tail, "member Data is not an array of 8 values"},
        {"slot 0 locked", R"({"Data":[0,0,0,0,0,0,0,0])" + tail, "Data slot 0 is not an integer from 1 to 41"},
        {"slot above 41", R"({"Data":[1,42,0,0,0,0,0,0])" + tail, "Data slot 1 is not an integer from 0 to 41"},
        {"slot not decimal", R"({"Data":[1,"x",0,0,0,0,0,0])" + tail, "Data slot 1 is not an integer from 0 to 41"},
        {"slot fractional", R"({"Data":[1,1.5,0,0,0,0,0,0])" + tail, "Data slot 1 is not an integer from 0 to 41"},
        {"no forcebdd", R"({"Data":[1,0,0,0,0,0,0,0],"monnaie":["0"],"indices":["0"],"id":["1"]})",
         "member forcebdd is missing or not a non-empty array"},
        {"monnaie not decimal",
         R"({"Data":[1,0,0,0,0,0,0,0],"forcebdd":["0"],"monnaie":["7a"],"indices":["0"],"id":["1"]})",
         "member monnaie is not a decimal integer"},
        {"indices beyond 32 bits",
         R"({"Data":[1,0,0,0,0,0,0,0],"forcebdd":["0"],"monnaie":["0"],"indices":["4294967296"],"id":["1"]})",
         "member indices is not a decimal integer"},
        {"id empty array", R"({"Data":[1,0,0,0,0,0,0,0],"forcebdd":["0"],"monnaie":["0"],"indices":["0"],"id":[]})",
         "member id is missing or not a non-empty array"},
        {"id not decimal",
         R"({"Data":[1,0,0,0,0,0,0,0],"forcebdd":["0"],"monnaie":["0"],"indices":["0"],"id":["1; x"]})",
         "member id is not a decimal record id"},
        {"too deep", std::string(20, '[') + std::string(20, ']'), "answer nested deeper than 8"},
        {"too long", std::string(70000, ' '), "answer longer than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = proto::readFetchAnswer(c.body);
        EXPECT_EQ(r.kind, Fetch::Malformed);
        EXPECT_EQ(r.fault, c.fault);
    }
}

TEST(FetchAnswer, WhatOurServerWritesReadsBack) {
    // Slot 0 holds 41, the highest value the reader accepts, and the two balances differ, so
    // swapping monnaie and indices between writer and reader would show up.
    proto::PlayerRecord r{{41, 20, 1, 0, 0, 0, 0, 0}, "0", 130, 12, "77"};
    auto a = proto::readFetchAnswer(proto::writePlayerRecord(r));
    ASSERT_EQ(a.kind, Fetch::Record) << a.fault;
    EXPECT_EQ(a.record.data, r.data);
    EXPECT_EQ(a.record.forcebdd, "0");
    EXPECT_EQ(a.record.monnaie, 130);
    EXPECT_EQ(a.record.indices, 12);
    EXPECT_EQ(a.record.id, "77");
}

TEST(SpendAnswer, EveryForm) {
    struct Case {
        std::string body;
        Spend kind;
        int hints;
    };
    // A balance may be quoted or bare, and -1 is still a balance here. Matching is strict: "error"
    // in lower case, a value outside an array and a number with a leading space are all malformed.
    // The last two rows read our own writer back, where nullopt must return as NoneLeft.
    const std::vector<Case> cases = {
        {R"({"indices":["4"]})", Spend::Balance, 4},
        {R"({"indices":[4]})", Spend::Balance, 4},
        {R"({"indices":["0"]})", Spend::Balance, 0},
        {R"({"indices":["-1"]})", Spend::Balance, -1},
        {R"({"indices":[""]})", Spend::NoneLeft, 0},
        {"Error", Spend::Refused, 0},
        {"error", Spend::Malformed, 0},
        {R"({"indices":[]})", Spend::Malformed, 0},
        {R"({"indices":"4"})", Spend::Malformed, 0},
        {R"({"indices":[" 4"]})", Spend::Malformed, 0},
        {R"({"monnaie":["4"]})", Spend::Malformed, 0},
        {proto::writeSpendAnswer(9), Spend::Balance, 9},
        {proto::writeSpendAnswer(std::nullopt), Spend::NoneLeft, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto a = proto::readSpendAnswer(c.body);
        EXPECT_EQ(a.kind, c.kind);
        // Every form other than Balance expects 0 hints, so a caller must look at kind to tell an
        // empty balance from a refusal.
        EXPECT_EQ(a.hints, c.hints);
        // A fault text is present exactly when the answer is malformed; a refusal or NoneLeft is a
        // proper answer and carries none.
        EXPECT_EQ(a.fault.empty(), c.kind != Spend::Malformed);
    }
}

TEST(ExchangeAnswer, EveryForm) {
    struct Case {
        std::string body;
        Exchange kind;
        int hints, diamonds;
    };
    // Both balances are needed: with indices "15" but monnaie missing or null, the answer is
    // malformed and hints must be 0, not the 15 that could be read. Two different texts, the
    // single word and the full sentence, both mean NotEnough.
    const std::vector<Case> cases = {
        {R"({"indices":["15"],"monnaie":["55"]})", Exchange::Balances, 15, 55},
        {"Error", Exchange::Refused, 0, 0},
        {"Monney", Exchange::NotEnough, 0, 0},
        {"Not enough Monney!", Exchange::NotEnough, 0, 0},
        {R"({"indices":["15"]})", Exchange::Malformed, 0, 0},
        {R"({"indices":["15"],"monnaie":[null]})", Exchange::Malformed, 0, 0},
        {"{", Exchange::Malformed, 0, 0},
        {proto::writeExchangeAnswer(5, 425), Exchange::Balances, 5, 425},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto a = proto::readExchangeAnswer(c.body);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.hints, c.hints);
        EXPECT_EQ(a.diamonds, c.diamonds);
    }
}

TEST(LevelCountAnswer, EveryForm) {
    struct Case {
        std::string body;
        std::optional<int> count;
    };
    // The count comes from the first array element only: 0 followed by "9" gives 0. A negative
    // count is rejected, unlike the -1 accepted as a hint balance, and an object without the
    // surrounding array is rejected too.
    const std::vector<Case> cases = {
        {R"([{"lvlnbre":"3"}])", 3},
        {R"([{"lvlnbre":0},{"lvlnbre":"9"}])", 0},
        {proto::writeLevelCountAnswer(12), 12},
        {R"({"lvlnbre":"3"})", std::nullopt},
        {R"([])", std::nullopt},
        {R"([3])", std::nullopt},
        {R"([{"lvlnbre":"-3"}])", std::nullopt},
        {R"([{"count":"3"}])", std::nullopt},
        {"Error", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto a = proto::readLevelCountAnswer(c.body);
        EXPECT_EQ(a.count, c.count);
        // Tests has_value() rather than the number, because a count of 0 is a valid answer and
        // must carry no fault.
        EXPECT_EQ(a.fault.empty(), c.count.has_value());
    }
}

// Unlike the other readers, this one has no malformed result: it returns a plain yes or no, and a
// body such as OK counts as accepted.
TEST(UploadAnswer, OnlyTheWordErrorIsARefusal) {
    EXPECT_FALSE(proto::uploadAccepted("Error"));
    EXPECT_TRUE(proto::uploadAccepted(""));
    EXPECT_TRUE(proto::uploadAccepted("OK"));
}

}  // namespace
