// The admin commands.
#include "server/admin.h"

#include "server/graph.h"

#include "server/accounts.h"
#include "server/context.h"
#include "server/server.h"

#include "protocol/request.h"

#include <chrono>

namespace srv {
namespace {

// Turns the words of an admin command line into one database operation, text on two streams and an
// exit status. runAdmin calls runCommand and turns a DatabaseError into a message and status 1.
// runCommand matches the first word together with the word count, checks the arguments, then calls
// the shared account functions. What it does not match goes to runGraphAdmin, and what that leaves
// ends in the usage text with status 2. copyDatabase does the work of migrate and needs the tables
// to exist on both sides already.
constexpr char kUsage[] =
    "usage: prismaloop-server admin COMMAND\n"
    "  grant FBID N                     add N diamonds (negative: take)\n"
    "  hints FBID N                     add N hints (negative: take)\n"
    "  show FBID                        the account, its balances and ledger\n"
    "  force FBID LINE                  set the progress (8 values) and raise forcebdd\n"
    "  levels [DEVICEID]                registered devices, or one device's levels\n"
    "  add-level DEVICEID NAME RECORD   store a level for a registered device\n"
    "  migrate --to postgresql://...    copy this database into an empty PostgreSQL one\n"
    "  account NAME [--password-file FILE]\n"
    "                                   a social account; prints its id, then a new\n"
    "                                   password unless FILE's first line is the one\n"
    "  password ID [--password-file FILE]\n"
    "                                   a new password (printed, or FILE's first line);\n"
    "                                   the account's logins end\n"
    "  befriend ID ID                   makes two social accounts friends\n"
    "  approve USER_CODE ACCOUNT_ID     confirms a pending login code for an account\n";

long long now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The view only checks the digits; the conversion reads the original text, sign included. Nine
// digits at most means std::stoll can neither throw nor overflow. "-250" gives -250, while "",
// "-", "+5" and ten digits give nullopt.
std::optional<long long> signedNumber(const std::string& text) {
    std::string_view digits = text;
    if (digits.starts_with('-')) digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::stoll(text);
}

// Turns the outcome of a balance change into a message and an exit status. Whatever the three
// refusals don't catch is taken as done, so a new Outcome value needs its own branch here.
int balances(const Balances& b, const std::string& fbid, std::ostream& out, std::ostream& err) {
    if (b.outcome == Outcome::UnknownAccount) {
        err << "no account for fbid " << fbid << "\n";
        return 1;
    }
    if (b.outcome == Outcome::NotEnough) {
        err << "refused: a balance would go below zero\n";
        return 1;
    }
    if (b.outcome == Outcome::OverBound) {
        err << "refused: a balance would pass " << kMaxBalance << " (diamonds " << b.diamonds << ", hints " << b.hints
            << ")\n";
        return 1;
    }
    out << "diamonds " << b.diamonds << ", hints " << b.hints << "\n";
    return 0;
}

// Declared ahead because runAdmin calls it before its definition; both unnamed namespaces in this
// file are one, so this is the same function.
int runCommand(Database& db, const std::vector<std::string>& a, std::ostream& out, std::ostream& err);

}  // namespace

// The whole copy runs inside one write on the target, with the source's write nested in it. The
// first pass looks at every table before the first insert, so a table that already holds a row
// stops the copy by exception before anything is written.
void copyDatabase(Database& from, Database& to) {
    to.write([&](Connection& target) {
        for (const auto& m : modules())
            for (auto table : m.tables())
                if (!target.query("SELECT 1 FROM " + std::string(table) + " LIMIT 1").empty())
                    throw DatabaseError("the target database already holds " + std::string(table));
        // Read under the source's write lock: one consistent copy while a server runs.
        from.write([&](Connection& source) {
            // The order of modules and of their tables matters: a row's reference must find its
            // target already inserted.
            for (const auto& m : modules())
                for (auto table : m.tables()) {
                    // The insert names the columns this result returned, so the two databases may
                    // hold them in a different order. Each table is read whole before its rows are
                    // written.
                    auto rows = source.query("SELECT * FROM " + std::string(table));
                    std::string columns, marks;
                    // Columns id, name and at give "id, name, at" and "?, ?, ?".
                    for (const auto& c : rows.columns) {
                        columns += (columns.empty() ? "" : ", ") + c;
                        marks += marks.empty() ? "?" : ", ?";
                    }
                    const std::string insert =
                        "INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + marks + ")";
                    for (const auto& r : rows.rows) {
                        Params params;
                        // A missing value is bound as null, so it doesn't turn into an empty text
                        // on the way.
                        for (const auto& v : r) params.push_back(v ? Param(*v) : Param(nullptr));
                        target.query(insert, params);
                    }
                    bool hasId = false;
                    for (const auto& c : rows.columns) hasId = hasId || c == "id";
                    // Inserting explicit ids doesn't advance a PostgreSQL sequence, so the next
                    // new row would reuse a copied id. With a highest id of 7 the sequence is set
                    // to 8, and the false makes 8 itself the next one given. An empty table has no
                    // maximum, so COALESCE makes it start at 1.
                    if (hasId && target.dialect() == Dialect::PostgreSQL)
                        target.query("SELECT setval(pg_get_serial_sequence('" + std::string(table) +
                                     "', 'id'), (SELECT COALESCE(MAX(id), 0) + 1 FROM " + std::string(table) +
                                     "), false)");
                }
        });
    });
}

// Only DatabaseError is handled here; other exceptions reach the caller.
int runAdmin(Database& db, const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
    try {
        return runCommand(db, a, out, err);
    } catch (const DatabaseError& e) {
        err << e.what() << "\n";
        return 1;
    }
}

namespace {

// A known command with the wrong number of words matches no branch and falls through to the end,
// so it isn't reported separately.
int runCommand(Database& db, const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
    auto usage = [&] {
        err << kUsage;
        return 2;
    };
    if (a.empty()) return usage();
    const std::string& command = a[0];
    // formFault is true when there is a fault, hence the inverted result. The message is already
    // written when this returns false, so callers just return 1.
    auto fbidOk = [&](const std::string& fbid) {
        if (proto::formFault(proto::Form::Decimal, fbid)) {
            err << "fbid is not a decimal number\n";
            return false;
        }
        return true;
    };
    if ((command == "grant" || command == "hints") && a.size() == 3) {
        if (!fbidOk(a[1])) return 1;
        auto n = signedNumber(a[2]);
        if (!n) {
            err << "N is not a whole number of at most 9 digits\n";
            return 1;
        }
        // One adjust call serves both commands, with the other balance's change at zero: "grant F
        // -5" passes -5 and 0, "hints F 3" passes 0 and 3. The reason "admin" marks these rows in
        // the ledger.
        bool diamonds = command == "grant";
        return balances(adjust(db, a[1], diamonds ? *n : 0, diamonds ? 0 : *n, "admin", now()), a[1], out, err);
    }
    if (command == "show" && a.size() == 2) {
        if (!fbidOk(a[1])) return 1;
        std::optional<Account> account;
        // The account is carried out of the read callback, because its id is needed afterwards to
        // fetch the ledger.
        db.read([&](Connection& c) { account = findAccount(c, a[1]); });
        if (!account) {
            err << "no account for fbid " << a[1] << "\n";
            return 1;
        }
        out << "fbid " << account->fbid << ", record id " << account->id << ", " << account->prenom << " "
            << account->nom << "\nprogress " << progressText(account->progress) << ", forcebdd "
            << (account->forcebdd ? 1 : 0) << "\ndiamonds " << account->diamonds << ", hints " << account->hints
            << "\n";
        for (const auto& l : ledger(db, account->id))
            out << "  " << l.at << " " << l.reason << " diamonds " << l.diamonds << " hints " << l.hints << "\n";
        return 0;
    }
    if (command == "force" && a.size() == 3) {
        if (!fbidOk(a[1])) return 1;
        auto p = parseProgress(a[2]);
        if (!p) {
            err << "LINE is not eight values from 0 to 41 joined by commas, the first from 1\n";
            return 1;
        }
        if (!forceProgress(db, a[1], *p)) {
            err << "no account for fbid " << a[1] << "\n";
            return 1;
        }
        out << "progress " << progressText(*p) << ", forcebdd 1\n";
        return 0;
    }
    if (command == "levels" && a.size() <= 2) {
        if (a.size() == 1) {
            for (const auto& d : devices(db))
                out << d.deviceid << " step " << d.step << ", " << d.levels << " levels\n";
            return 0;
        }
        if (proto::formFault(proto::Form::DeviceId, a[1])) {
            err << "DEVICEID holds characters other than letters, digits and -\n";
            return 1;
        }
        for (const auto& l : levelsOf(db, a[1])) out << l.name << "\t" << l.record << "\n";
        return 0;
    }
    if (command == "add-level" && a.size() == 4) {
        if (proto::formFault(proto::Form::DeviceId, a[1])) {
            err << "DEVICEID holds characters other than letters, digits and -\n";
            return 1;
        }
        if (proto::formFault(proto::Form::Text, a[2]) || a[2].empty()) {
            err << "NAME is not a text of 1 to 200 bytes\n";
            return 1;
        }
        if (a[3].size() > 4096) {
            err << "RECORD is longer than 4096 bytes\n";
            return 1;
        }
        // The count printed below comes from a separate call, so it can include levels a running
        // server added in between.
        if (!addLevel(db, a[1], a[2], a[3], now())) {
            err << "device " << a[1] << " never registered\n";
            return 1;
        }
        out << "level added; " << levelCount(db, a[1]) << " levels\n";
        return 0;
    }
    if (command == "migrate" && a.size() == 3 && a[1] == "--to") {
        if (!isPostgresAddress(a[2])) {
            err << "the target is not a postgresql:// address\n";
            return 2;
        }
        // The tables must be made first, since copyDatabase begins by querying each of them in the
        // target.
        auto target = openAndMigrate(a[2]);
        copyDatabase(db, *target);
        out << "copied to " << target->describe() << "\n";
        return 0;
    }
    // A value means the graph module took the command, and it is the exit status. The account,
    // password, befriend and approve commands of the usage text match nothing above and arrive
    // here.
    if (auto graph = runGraphAdmin(db, a, out, err)) return *graph;
    return usage();
}

}  // namespace

}  // namespace srv
