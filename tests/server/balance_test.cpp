// Balances stay within 0 and a billion: grants, exchanges and purchases that would pass
// the bound are refused and logged, the schema refuses it too, and a database made
// before the bound is brought within it with the change in its ledger.
#include "server_fixture.h"

#include "server/accounts.h"
#include "server/admin.h"
#include "server/schema.h"

#include <regex>
#include <sstream>

namespace {

using namespace test;
using proto::Script;

// Pushes diamonds and hints up to and past their limit by each route that changes them, and checks
// that balance, ledger and log agree. The helper runs an admin command in-process, returns its
// status and hands back the error text if asked. One test works on a fresh database through
// grants, an exchange and a purchase, then writes to the tables directly. The other builds a
// database at the first schema version, fills it with amounts over the limit, and lets a server
// start migrate it.
int admin(srv::Database& db, const std::vector<std::string>& args, std::string* err = nullptr) {
    std::ostringstream out, errors;
    int status = srv::runAdmin(db, args, out, errors);
    if (err) *err = errors.str();
    return status;
}

// The column name is joined into the SQL because placeholders can stand only for values; callers
// pass fixed names, and the fbid is bound.
long long balance(srv::Database& db, const char* column, const std::string& fbid) {
    return scalar(db, std::string("SELECT ") + column + " FROM accounts WHERE fbid = ?", {fbid});
}

TEST_P(ServerTest, NoBalancePassesItsBound) {
    // With no welcome diamonds, the grants alone make up the balance and the sums below come out
    // exact.
    auto& s = start({{"welcome_diamonds", "0"}, {"purchases", "test"}});
    ASSERT_EQ(s.send(Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", "6001"}}).body,
              "Add");
    std::string err;
    ASSERT_EQ(admin(s.db(), {"grant", "6001", "999999999"}), 0);
    ASSERT_EQ(admin(s.db(), {"grant", "6001", "1"}), 0) << "the bound itself is a balance";
    // 999999999 + 1 reached exactly 1000000000, which is allowed; one more is the first amount
    // refused.
    EXPECT_EQ(admin(s.db(), {"grant", "6001", "1"}, &err), 1);
    EXPECT_NE(err.find("would pass 1000000000"), std::string::npos) << err;
    // Leaves room for 4 more hints, one fewer than the exchange below would add.
    EXPECT_EQ(admin(s.db(), {"hints", "6001", "999999996"}), 0);
    const std::string full = snapshot(s.db());

    // 75 diamonds for 5 hints would make 1000000001 hints.
    auto refused = s.send(Script::UseMonnaieToIndices, {{"fbid", "6001"}, {"monnaie", "75"}, {"indices", "5"}});
    EXPECT_EQ(refused.body, "Error");
    // A purchase past the diamonds' bound keeps its token for later.
    auto confirm = s.get("/Prisma_Loop/purchase.html?fbid=6001&offer=100");
    std::smatch m;
    // The match refers into confirm.body rather than copying it, so that answer must stay alive as
    // long as m is used.
    ASSERT_TRUE(std::regex_search(confirm.body, m, std::regex(R"re(name="token" value="([0-9a-f]{32})")re")));
    httplib::Client client("127.0.0.1", s.port());
    auto post = [&] {
        auto r = client.Post("/Prisma_Loop/purchase.html", "token=" + m[1].str(), "application/x-www-form-urlencoded");
        // A request that got no answer gives 0, which matches neither of the expected statuses.
        return r ? r->status : 0;
    };
    // The balance is at the limit, so 100 more diamonds cannot be credited.
    EXPECT_EQ(post(), 409);
    EXPECT_EQ(balance(s.db(), "diamonds", "6001"), 1000000000);
    std::string log = s.logText();
    EXPECT_NE(log.find("the hints would pass the bound"), std::string::npos) << log;
    EXPECT_NE(log.find("the purchase would pass the diamond bound"), std::string::npos) << log;
    // With a single account the ledger sums must equal its balances, so neither refusal may have
    // left an amount behind.
    EXPECT_EQ(scalar(s.db(), "SELECT SUM(diamonds) FROM ledger"), 1000000000);
    EXPECT_EQ(scalar(s.db(), "SELECT SUM(hints) FROM ledger"), 999999996);

    // Makes room for exactly the offer: 1000000000 - 100 + 100 ends on the limit again, so the
    // same token can now be used.
    ASSERT_EQ(admin(s.db(), {"grant", "6001", "-100"}), 0);
    EXPECT_EQ(post(), 200) << "the refused purchase's token still works";
    EXPECT_EQ(post(), 409);
    EXPECT_EQ(balance(s.db(), "diamonds", "6001"), 1000000000);

    // The schema holds the bounds whatever the code does.
    for (const char* sql : {"UPDATE accounts SET diamonds = 1000000001", "UPDATE accounts SET hints = 1000000001",
                            "UPDATE accounts SET diamonds = -1", "UPDATE accounts SET hints = hints + 9000000000000"}) {
        SCOPED_TRACE(sql);
        // These statements bypass the server's own checks, so the refusal has to come from the
        // database itself.
        EXPECT_THROW(s.db().write([&](srv::Connection& c) { c.query(sql); }), srv::DatabaseError);
    }
    EXPECT_EQ(balance(s.db(), "hints", "6001"), 999999996);
}

TEST_P(ServerTest, ADatabaseMadeBeforeTheBoundIsBroughtWithinIt) {
    {
        auto db = srv::openDatabase(database->address());
        // Applies only the first migration, which gives tables without the limit; the server start
        // below runs the rest.
        srv::migrate(*db, "accounts", srv::accountMigrations().first(1));
        db->write([](srv::Connection& c) {
            c.query("INSERT INTO accounts (fbid, nom, prenom, progress, diamonds, hints, created) "
                    "VALUES ('7001', 'N', 'P', '1,0,0,0,0,0,0,0', 5000000000000, 12, 0)");
            // The ledger row carries the same amounts as the account, so the two agree before the
            // migration as they must afterwards.
            c.query("INSERT INTO ledger (account, diamonds, hints, reason, at) VALUES (1, 5000000000000, 12, 'admin', 0)");
            c.query("INSERT INTO accounts (fbid, nom, prenom, progress, diamonds, hints, created) "
                    "VALUES ('7002', 'N', 'P', '1,0,0,0,0,0,0,0', 7, 3, 0)");
            c.query("INSERT INTO ledger (account, diamonds, hints, reason, at) VALUES (2, 7, 3, 'admin', 0)");
            // A row that refers to account 2, there to show that the migration keeps tokens and
            // their link.
            c.query("INSERT INTO purchase_tokens (token_hash, account, diamonds, created) VALUES ('h', 2, 100, 0)");
            // What an overflowing sum left in SQLite: a REAL.
            if (c.dialect() == srv::Dialect::SQLite)
                c.query("INSERT INTO accounts (fbid, nom, prenom, progress, diamonds, hints, created) "
                        "VALUES ('7003', 'N', 'P', '1,0,0,0,0,0,0,0', 9.3e18, 0, 0)");
        });
    }
    auto& s = start();
    EXPECT_EQ(srv::schemaVersion(s.db(), "accounts"), 2);
    EXPECT_EQ(balance(s.db(), "diamonds", "7001"), 1000000000);
    // Lowering the balance from 5000000000000 needs a ledger entry of -4999000000000 for the sum
    // to stay equal to it.
    EXPECT_EQ(scalar(s.db(), "SELECT SUM(diamonds) FROM ledger WHERE account = 1"), 1000000000) << "ledger = balance";
    // One correction is for 7001 and, on SQLite alone, one is for 7003; account 7002 was within
    // the limit and gets none.
    EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM ledger WHERE reason = 'bound'"), GetParam() == Backend::SQLite ? 2 : 1);
    EXPECT_EQ(balance(s.db(), "diamonds", "7002"), 7) << "balances within the bound are kept";
    EXPECT_EQ(balance(s.db(), "hints", "7002"), 3);
    EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM purchase_tokens WHERE account = 2"), 1);
    if (GetParam() == Backend::SQLite) {
        EXPECT_EQ(balance(s.db(), "diamonds", "7003"), 1000000000);
        // The REAL value must have become an integer in storage too, not merely compare equal to
        // the limit.
        EXPECT_EQ(scalar(s.db(), "SELECT COUNT(*) FROM accounts WHERE typeof(diamonds) <> 'integer'"), 0);
    }
    EXPECT_THROW(s.db().write([](srv::Connection& c) { c.query("UPDATE accounts SET diamonds = 1000000001"); }),
                 srv::DatabaseError);
    // The tables still reference one another and number on.
    EXPECT_THROW(s.db().write([](srv::Connection& c) {
        c.query("INSERT INTO ledger (account, diamonds, hints, reason, at) VALUES (999, 1, 0, 'x', 0)");
    }), srv::DatabaseError);
    ASSERT_EQ(s.send(Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", "N"}, {"prenom", "P"}, {"fbid", "7004"}}).body,
              "Add");
    // SQLite already holds three accounts and PostgreSQL two, so the next id is 4 or 3.
    EXPECT_EQ(scalar(s.db(), "SELECT id FROM accounts WHERE fbid = '7004'"), GetParam() == Backend::SQLite ? 4 : 3);
}

}  // namespace
