// Digests, the request text of every script, and the server's checks of a received query.
#include "protocol/digest.h"
#include "protocol/request.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace {

using proto::Script;

// The base has no trailing slash, so the expected URLs below add one themselves; the case of a
// base that ends in a slash has its own test.
constexpr char kBase[] = "http://game.example";
// The é takes two bytes in UTF-8, and the digest runs over bytes. The hash expected in the upload
// row depends on this exact text, so changing or re-encoding the key calls for a new hash there.
constexpr char kProgressKey[] = "ProgKéy-2024ab";
// Signs both the spend and the exchange script. The "wrong key" row further down differs from it
// only in the é, written there as a plain e, so a key comparison that dropped accents would be
// noticed.
constexpr char kCurrencyKey[] = "Monnaie-Clé-015";

// The lengths matter as much as the texts. Padding needs at least 9 bytes, so the 62-byte text
// grows to 71 and spills into a second 64-byte block, while the 80-byte one already fills more
// than one block with data alone.
TEST(Digest, Rfc1321Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto [text, digest] : vectors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(proto::md5Hex(text), digest);
        // Ties the two functions together: whatever md5Hex writes must pass the form check, or a
        // genuine hash could be turned away for its shape.
        EXPECT_TRUE(proto::isDigestForm(proto::md5Hex(text)));
    }
}

// OpenSSL's MD5 as the reference for the digest of our own.
std::string opensslMd5Hex(const std::string& text) {
    // Sized for the largest digest OpenSSL has; the call sets length to the bytes really written,
    // 16 for MD5, and only those are printed.
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The expectation also makes the call, so it can't be dropped as a mere check. It is EXPECT
    // because the ASSERT macros return without a value and don't compile in a function that
    // returns a string.
    EXPECT_EQ(EVP_Digest(text.data(), text.size(), bytes, &length, EVP_md5(), nullptr), 1);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        // The high half goes first, so the byte 0xd4 becomes "d4". The bytes are unsigned, which
        // keeps the shifted value within 0 to 15.
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

// Every tail length around the padding's one- and two-block cases (55, 56, 63, 64 bytes
// modulo 64), bytes of every value including UTF-8 and NUL, and a long text.
TEST(Digest, MatchesOpenSslAtEveryLength) {
    std::string text;
    for (int n = 0; n <= 300; ++n) {
        SCOPED_TRACE(n);
        // Comparing before appending keeps n equal to the text's length: the first pass checks the
        // empty text and the last one 300 bytes.
        EXPECT_EQ(proto::md5Hex(text), opensslMd5Hex(text));
        // 37 is odd, so 256 steps in a row give 256 different bytes: 11, 48, 85 and so on,
        // wrapping from 233 to 14. An even factor would leave values out.
        text += static_cast<char>((n * 37 + 11) & 0xff);
    }
    // 1,000,003 is 15,625 blocks of 64 bytes and 3 bytes over, so a long run of whole blocks is
    // followed by a short tail.
    std::string large(1'000'003, '\0');
    // The cast keeps the low 8 bits: i = 1 gives 7919 >> 3 = 989, which is stored as 0xDD.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7919) >> 3);
    EXPECT_EQ(proto::md5Hex(large), opensslMd5Hex(large));
}

TEST(Digest, FormAndComparison) {
    // Right length and right digits, but the form is lower case only.
    EXPECT_FALSE(proto::isDigestForm("D41D8CD98F00B204E9800998ECF8427E"));
    // 31 characters here and 33 in the next check, one to each side of the required 32.
    EXPECT_FALSE(proto::isDigestForm("d41d8cd98f00b204e9800998ecf8427"));
    EXPECT_FALSE(proto::isDigestForm("d41d8cd98f00b204e9800998ecf8427e0"));
    // g is the first letter past the hex digits, and it stands at the front, so a check that
    // skipped the first character would show.
    EXPECT_FALSE(proto::isDigestForm("g41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_TRUE(proto::sameDigest("abc", "abc"));
    EXPECT_FALSE(proto::sameDigest("abc", "abd"));
    // The shorter text is a prefix of the longer one; comparing only the common length would call
    // them equal.
    EXPECT_FALSE(proto::sameDigest("abc", "abcd"));
    EXPECT_FALSE(proto::sameDigest("xbc", "abc"));
    EXPECT_TRUE(proto::sameDigest("", ""));
    // The explicit length keeps the NUL inside the string. Built from the bare literals both would
    // end up as "a" and be equal, and the difference after the NUL would go untested.
    EXPECT_FALSE(proto::sameDigest(std::string("a\0c", 3), std::string("a\0d", 3)));
}

// A row expects either a URL or an error, never both: a built request leaves error at its default,
// a refused one leaves url empty.
struct BuildCase {
    const char* what;
    Script script;
    proto::Values values;
    const char* key;
    std::string url;  // empty: nothing may be built
    // Compared as a whole, so the script name, the parameter and the wording of the reason are all
    // fixed by the rows that set it.
    std::string error = {};
};

// The values name only what the caller supplies; order and extra parameters come from the
// endpoint. In the upload row four values go in, and the URL also carries pushid, hash and
// forcebdd, with hash third and id last. Commas in data stay raw, while a space in a name becomes
// %20 and é becomes %C3%A9.
TEST(BuildRequest, EveryScriptAndItsEdgeCases) {
    // The scripts of the game's progress and currency sit in this folder; the device scripts in
    // the rows below sit directly under the base, hence the second prefix.
    const std::string p = std::string(kBase) + "/Prisma_Loop/";
    const std::string l = std::string(kBase) + "/";
    const std::vector<BuildCase> cases = {
        {"fetch: raw commas, nom second word and prenom first, each encoded",
         Script::Test01,
         {{"data", "20,1,0,0,0,0,0,0"}, {"nom", "Dupré & Fils"}, {"prenom", "Zoé"}, {"fbid", "1234567"}},
         "",
         p + "Test01.php?data=20,1,0,0,0,0,0,0&nom=Dupr%C3%A9%20%26%20Fils&prenom=Zo%C3%A9&fbid=1234567"},
        {"fetch: empty nom still travels",
         Script::Test01,
         {{"data", "1,0,0,0,0,0,0,0"}, {"nom", ""}, {"prenom", "Zoé"}, {"fbid", "7"}},
         "",
         p + "Test01.php?data=1,0,0,0,0,0,0,0&nom=&prenom=Zo%C3%A9&fbid=7"},
        {"upload: empty pushid, forcebdd=0, digest over data and id",
         Script::SetAvancementFBBDD,
         {{"data", "20,1,0,0,0,0,0,0"}, {"monnaie", "55"}, {"indices", "-2"}, {"id", "42"}},
         kProgressKey,
         p + "SetAvancementFBBDD.php?data=20,1,0,0,0,0,0,0&pushid=&hash=b6f5b2083f25215eee4d3a80fa15d448"
             "&monnaie=55&forcebdd=0&indices=-2&id=42"},
        {"spend: method moins",
         Script::SetGetIndicesBDD,
         {{"fbid", "1234567"}, {"indices", "1"}},
         kCurrencyKey,
         p + "SetGetIndicesBDD.php?fbid=1234567&indices=1&method=moins&hash=c1adc4a09ff24ea9e6cda4ff366a7e08"},
        {"exchange: digest hints before price, query price before hints",
         Script::UseMonnaieToIndices,
         {{"fbid", "1234567"}, {"monnaie", "130"}, {"indices", "10"}},
         kCurrencyKey,
         p + "UseMonnaieToIndices.php?fbid=1234567&monnaie=130&indices=10&hash=47337e2b0e41f22754e16585c526c292"},
        {"first registration",
         Script::RegisterFirst,
         {{"deviceid", "dev-1"}},
         "rK4q",
         l + "Set_Get_DeviceId.php?deviceid=dev-1&hash=7ee0a2980f4b0d0ba3261211416a0c7a"},
        {"second registration: another digest for the same device",
         Script::RegisterSecond,
         {{"deviceid", "dev-1"}},
         "Enregistré-Niveaux-Çà1",
         l + "Set_Get_DeviceId.php?deviceid=dev-1&hash=a585a10a59d176996f963524a39d57f7"},
        {"level count", Script::Levelsnbredeviceid, {{"deviceid", "dev-1"}}, "", l + "Levelsnbredeviceid.php?deviceid=dev-1"},
        {"an fbid smuggling a parameter is not sent",
         Script::SetGetIndicesBDD,
         {{"fbid", "1&indices=9"}, {"indices", "1"}},
         kCurrencyKey,
         "",
         "SetGetIndicesBDD.php: fbid is not a decimal number"},
        {"a progress line of seven values",
         Script::Test01,
         {{"data", "1,0,0,0,0,0,0"}, {"nom", "a"}, {"prenom", "b"}, {"fbid", "7"}},
         "",
         "",
         "Test01.php: data is not eight decimals joined by commas"},
        {"a progress line with a space",
         Script::SetAvancementFBBDD,
         {{"data", "1, 0,0,0,0,0,0,0"}, {"monnaie", "0"}, {"indices", "0"}, {"id", "1"}},
         kProgressKey,
         "",
         "SetAvancementFBBDD.php: data is not eight decimals joined by commas"},
        {"a record id with a letter",
         Script::SetAvancementFBBDD,
         {{"data", "1,0,0,0,0,0,0,0"}, {"monnaie", "0"}, {"indices", "0"}, {"id", "4a"}},
         kProgressKey,
         "",
         "SetAvancementFBBDD.php: id is not a decimal number"},
        {"a count that is negative",
         Script::UseMonnaieToIndices,
         {{"fbid", "7"}, {"monnaie", "-75"}, {"indices", "5"}},
         kCurrencyKey,
         "",
         "UseMonnaieToIndices.php: monnaie is not a decimal number"},
        {"a device id with a slash",
         Script::RegisterFirst,
         {{"deviceid", "dev/1"}},
         "rK4q",
         "",
         "Set_Get_DeviceId.php: deviceid holds a character other than letters, digits and -"},
        {"a missing value", Script::SetGetIndicesBDD, {{"indices", "1"}}, kCurrencyKey, "",
         "SetGetIndicesBDD.php: fbid is missing"},
        {"a name that is not UTF-8",
         Script::Test01,
         {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "\xC3"}, {"prenom", "b"}, {"fbid", "7"}},
         "",
         "",
         "Test01.php: nom is not clean UTF-8 text"},
        {"a signed script with no key", Script::SetGetIndicesBDD, {{"fbid", "7"}, {"indices", "1"}}, "", "",
         "SetGetIndicesBDD.php: currency_key is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto built = proto::buildRequest(proto::endpoint(c.script), kBase, c.values, c.key);
        // Matching the full text pins parameter order, escaping and hash at once. On a refusal it
        // also demands that no partly built URL is left behind.
        EXPECT_EQ(built.url, c.url);
        EXPECT_EQ(built.error, c.error);
        // ok() has to agree with the row, so a caller may rely on it alone without looking at the
        // url or the error.
        EXPECT_EQ(built.ok(), !c.url.empty());
    }
}

// With kBase, which has no slash, the other tests expect one to be inserted; here one is already
// present. Together they require exactly one slash between base and script.
TEST(BuildRequest, TrailingSlashOfTheBaseIsNotDoubled) {
    auto built = proto::buildRequest(proto::endpoint(Script::Levelsnbredeviceid), "http://h/", {{"deviceid", "d"}});
    EXPECT_EQ(built.url, "http://h/Levelsnbredeviceid.php?deviceid=d");
}

// The query part of a URL built by the game.
std::string queryOf(const std::string& url) { return url.substr(url.find('?') + 1); }

// A round trip with one key for both sides: build the URL, cut off its query, parse it, check it,
// then compare the values with those that went in. A change to order, escaping or digest input on
// one side only breaks it.
TEST(CheckRequest, WhatTheGameBuildsIsAccepted) {
    struct Case {
        Script script;
        proto::Values values;
        const char* key;
    };
    // The plus in "Zoé+1" is there on purpose: parseQuery turns a raw plus into a space, so the
    // name survives only if the builder escapes it.
    const std::vector<Case> cases = {
        {Script::Test01, {{"data", "20,1,0,0,0,0,0,0"}, {"nom", "Dupré & Fils"}, {"prenom", "Zoé+1"}, {"fbid", "9"}}, ""},
        {Script::SetAvancementFBBDD,
         {{"data", "20,1,0,0,0,0,0,0"}, {"monnaie", "5"}, {"indices", "0"}, {"id", "3"}},
         kProgressKey},
        {Script::SetGetIndicesBDD, {{"fbid", "9"}, {"indices", "1"}}, kCurrencyKey},
        {Script::UseMonnaieToIndices, {{"fbid", "9"}, {"monnaie", "240"}, {"indices", "20"}}, kCurrencyKey},
        {Script::RegisterSecond, {{"deviceid", "A-b-9"}}, "Enregistré-Niveaux-Çà1"},
    };
    for (const auto& c : cases) {
        const auto& e = proto::endpoint(c.script);
        SCOPED_TRACE(std::string(e.script));
        auto built = proto::buildRequest(e, kBase, c.values, c.key);
        // Stops the whole test, later rows included, since an unbuilt request has no query to go
        // on with.
        ASSERT_TRUE(built.ok()) << built.error;
        auto query = proto::parseQuery(queryOf(built.url));
        // The result is dereferenced next, which needs a value to be there.
        ASSERT_TRUE(query);
        auto checked = proto::checkRequest(e, *query, c.key);
        EXPECT_TRUE(checked.ok()) << checked.fault;
        // Compares only what the caller supplied; parameters the builder added, such as forcebdd
        // or the hash, are not looked at here.
        for (const auto& [name, value] : c.values) EXPECT_EQ(checked.values[name], value) << name;
    }
}

// Each row departs in one respect from a query that is accepted. badDigest separates the two kinds
// of refusal: a changed fbid with the old hash sets it, while a hash of 31 digits, a missing one
// or a repeated parameter does not.
TEST(CheckRequest, ForgeriesAndBrokenQueriesAreRefused) {
    const std::string good = "fbid=1234567&indices=10&monnaie=130";
    // The same hash as in the exchange row of the build test, for the same three values and key,
    // so the builder and the check are held to one number.
    const std::string hash = "47337e2b0e41f22754e16585c526c292";
    struct Case {
        const char* what;
        std::string query;
        const char* key;
        // True also when the server has no key. It stays false for the price "1e2", although the
        // hash can't match that either: the malformed value is what gets reported.
        bool badDigest;
    };
    const std::vector<Case> cases = {
        {"wrong key", "fbid=1234567&monnaie=130&indices=10&hash=" + hash, "Monnaie-Cle-015", true},
        {"fbid changed", "fbid=1234568&monnaie=130&indices=10&hash=" + hash, kCurrencyKey, true},
        {"price changed", "fbid=1234567&monnaie=13&indices=10&hash=" + hash, kCurrencyKey, true},
        {"count changed", "fbid=1234567&monnaie=130&indices=20&hash=" + hash, kCurrencyKey, true},
        {"no hash", "fbid=1234567&monnaie=130&indices=10", kCurrencyKey, false},
        {"empty hash", "fbid=1234567&monnaie=130&indices=10&hash=", kCurrencyKey, false},
        {"upper-case hash", "fbid=1234567&monnaie=130&indices=10&hash=47337E2B0E41F22754E16585C526C292", kCurrencyKey,
         false},
        {"31 digits", "fbid=1234567&monnaie=130&indices=10&hash=" + hash.substr(1), kCurrencyKey, false},
        {"repeated parameter", "fbid=1234567&monnaie=130&indices=10&indices=10&hash=" + hash, kCurrencyKey, false},
        {"unknown parameter", "fbid=1234567&monnaie=130&indices=10&x=1&hash=" + hash, kCurrencyKey, false},
        {"no key on the server", "fbid=1234567&monnaie=130&indices=10&hash=" + hash, "", true},
        {"price not decimal", "fbid=1234567&monnaie=1e2&indices=10&hash=" + hash, kCurrencyKey, false},
    };
    const auto& e = proto::endpoint(Script::UseMonnaieToIndices);
    // The unaltered query goes first. Were it refused too, the rows below would pass without
    // showing anything about their own change.
    auto accepted = proto::checkRequest(e, *proto::parseQuery("fbid=1234567&monnaie=130&indices=10&hash=" + hash),
                                        kCurrencyKey);
    ASSERT_TRUE(accepted.ok()) << accepted.fault;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto query = proto::parseQuery(c.query);
        // Even the repeated and the unknown parameter parse; refusing them is left to
        // checkRequest, which knows what the endpoint expects.
        ASSERT_TRUE(query);
        auto checked = proto::checkRequest(e, *query, c.key);
        EXPECT_FALSE(checked.ok());
        EXPECT_EQ(checked.badDigest, c.badDigest) << checked.fault;
    }
}

// Covers the two ways a value can be empty: "c=" and a bare "d" both come out as a name with an
// empty text.
TEST(ParseQuery, DecodesAndRefusesBrokenEscapes) {
    auto q = proto::parseQuery("a=Zo%C3%A9&b=x+y&c=&d");
    ASSERT_TRUE(q);
    const proto::Query expected = {{"a", "Zoé"}, {"b", "x y"}, {"c", ""}, {"d", ""}};
    EXPECT_EQ(*q, expected);
    // A percent sign with no digits, with one, with two that aren't hex, and one in the name
    // instead of the value.
    for (const char* broken : {"a=%", "a=%4", "a=%zz", "%g1=1"}) {
        // Declared inside the loop, so a message left by the previous input can't satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(proto::parseQuery(broken, &error)) << broken;
        EXPECT_EQ(error, "broken percent escape");
    }
    // The query must be split at & and = before escapes are decoded. Decoded first, this would
    // read as fbid=1 and indices=9, two parameters; split first, it stays one fbid holding all the
    // text, which a later check can refuse.
    auto encoded = proto::parseQuery("fbid=1%26indices%3D9");
    ASSERT_TRUE(encoded);
    ASSERT_EQ(encoded->size(), 1u);
    EXPECT_EQ((*encoded)[0].second, "1&indices=9");
}

}  // namespace
