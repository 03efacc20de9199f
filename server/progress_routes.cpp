// The progress server's scripts: fetch or create a record, store progress, spend a
// hint, exchange diamonds for hints, and the desktop's test purchases.
#include "server/progress_routes.h"

#include "server/accounts.h"
#include "server/graph.h"
#include "server/pages.h"
#include "server/routes.h"

#include "protocol/answers.h"

#include <httplib.h>

namespace srv {
namespace {

constexpr int kReadBody = 200;  // the game reads these answers' bodies
constexpr int kForbidden = 403;

struct Offer {
    long long price, count;
};
// The store's three offers: the currency key ships in every game, so a signature
// proves only the build; the server takes nothing else.
constexpr Offer kOffers[] = {{75, 5}, {130, 10}, {240, 20}};
constexpr long long kPurchaseOffers[] = {100, 250, 500};
constexpr int kPurchasesPerMinute = 10;  // confirmation forms a client address may ask

long long number(const std::string& text) { return std::stoll(text); }

void json(httplib::Response& res, const std::string& body) { res.set_content(body, "application/json"); }

void test01(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto v = accept(ctx, req, res, proto::Script::Test01, kForbidden);
    if (!v) return;
    if (bindingRefuses(ctx, req, (*v)["fbid"])) return refuse(ctx, req, res, kForbidden, "fbid bound to another login");
    auto progress = parseProgress((*v)["data"]);
    if (!progress) return refuse(ctx, req, res, kForbidden, "data is not eight slots from 0 to 41, slot 0 from 1");
    long long welcome = ctx.settings.number("welcome_diamonds", 0, 1000000);
    auto f = fetchOrCreate(ctx.db, (*v)["fbid"], (*v)["nom"], (*v)["prenom"], *progress, welcome, ctx.now());
    if (f.created) return res.set_content("Add", "text/plain");
    proto::PlayerRecord r;
    r.data = f.account.progress;
    r.forcebdd = std::string(1, f.account.forcebdd ? '1' : '0');
    r.monnaie = static_cast<int>(std::min<long long>(f.account.diamonds, INT32_MAX));
    r.indices = static_cast<int>(std::min<long long>(f.account.hints, INT32_MAX));
    r.id = std::to_string(f.account.id);
    json(res, proto::writePlayerRecord(r));
}

void upload(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto v = accept(ctx, req, res, proto::Script::SetAvancementFBBDD, kForbidden);
    if (!v) return;
    auto progress = parseProgress((*v)["data"]);
    if (!progress) return refuse(ctx, req, res, kForbidden, "data is not eight slots from 0 to 41, slot 0 from 1");
    std::string owner;
    if ((*v)["id"].size() <= 18)
        ctx.db.read([&](Connection& c) { owner = c.query("SELECT fbid FROM accounts WHERE id = ?", {number((*v)["id"])}).first(); });
    if (!owner.empty() && bindingRefuses(ctx, req, owner))
        return refuse(ctx, req, res, kForbidden, "record bound to another login");
    // The balances travel outside the digest: they are ignored.
    if ((*v)["id"].size() > 18 || !storeProgress(ctx.db, number((*v)["id"]), *progress))
        return refuse(ctx, req, res, kForbidden, "unknown record id");
    res.set_content("OK", "text/plain");
}

void spend(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto v = accept(ctx, req, res, proto::Script::SetGetIndicesBDD, kReadBody);
    if (!v) return;
    if (bindingRefuses(ctx, req, (*v)["fbid"])) return refuse(ctx, req, res, kReadBody, "fbid bound to another login");
    if ((*v)["indices"] != "1") return refuse(ctx, req, res, kReadBody, "indices is not 1");
    auto b = spendHint(ctx.db, (*v)["fbid"], ctx.now());
    if (b.outcome == Outcome::UnknownAccount) return refuse(ctx, req, res, kReadBody, "unknown fbid");
    json(res, proto::writeSpendAnswer(b.outcome == Outcome::Done ? std::optional<long long>(b.hints) : std::nullopt));
}

void exchangeRoute(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    auto v = accept(ctx, req, res, proto::Script::UseMonnaieToIndices, kReadBody);
    if (!v) return;
    if (bindingRefuses(ctx, req, (*v)["fbid"])) return refuse(ctx, req, res, kReadBody, "fbid bound to another login");
    const std::string& price = (*v)["monnaie"];
    const std::string& count = (*v)["indices"];
    const Offer* offer = nullptr;
    for (const auto& o : kOffers)
        if (price == std::to_string(o.price) && count == std::to_string(o.count)) offer = &o;
    if (!offer) return refuse(ctx, req, res, kReadBody, "not one of the offers");
    auto b = exchange(ctx.db, (*v)["fbid"], offer->price, offer->count, ctx.now());
    if (b.outcome == Outcome::UnknownAccount) return refuse(ctx, req, res, kReadBody, "unknown fbid");
    if (b.outcome == Outcome::NotEnough) return res.set_content("Monney", "text/plain");
    if (b.outcome == Outcome::OverBound) return refuse(ctx, req, res, kReadBody, "the hints would pass the bound");
    json(res, proto::writeExchangeAnswer(b.hints, b.diamonds));
}

// purchase.html?fbid=F           the offers
// purchase.html?fbid=F&offer=N   a confirmation form carrying a one-time token
// POST purchase.html (token)     grants the offer once
void purchasePage(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    if (ctx.settings.get("purchases") != "test") return page(res, 200, purchasesUnavailablePage());
    auto query = proto::parseQuery(rawQuery(req));
    proto::Values v;
    if (query)
        for (auto& [name, value] : *query) v.emplace(name, value);
    const std::string fbid = v.count("fbid") ? v["fbid"] : std::string();
    if (proto::formFault(proto::Form::Decimal, fbid)) return page(res, 400, purchaseMessagePage(false, "fbid"));
    bool known = false;
    ctx.db.read([&](Connection& c) { known = findAccount(c, fbid).has_value(); });
    if (!known) return page(res, 404, purchaseMessagePage(false, "account"));
    // A graph account's purchases, like its balances, answer only its own login: its
    // token, or (a browser has none) its password on the page.
    if (bindingRefuses(ctx, req, fbid)) {
        ctx.log.write("refused " + printable(req.path) + ": purchase for a bound account without its login");
        if (req.get_header_value("Authorization").empty())
            return page(res, 401, purchaseLoginPage(fbid, kPurchaseOffers, formToken(ctx), false));
        return page(res, 403, purchaseMessagePage(false, "login"));
    }
    auto offer = v.find("offer");
    if (offer == v.end()) return page(res, 200, purchaseOffersPage(fbid, kPurchaseOffers));
    long long diamonds = 0;
    for (long long o : kPurchaseOffers)
        if (offer->second == std::to_string(o)) diamonds = o;
    if (!diamonds) return page(res, 400, purchaseMessagePage(false, "offer"));
    // An unbound account's purchase tokens need no login: each address only so many.
    if (long long wait = countWrite(ctx, req, "purchase", kPurchasesPerMinute); wait > 0) {
        res.set_header("Retry-After", std::to_string(wait));
        return page(res, 429, purchaseMessagePage(false, "wait"));
    }
    auto token = newPurchaseToken(ctx.db, fbid, diamonds, ctx.now());
    if (!token) return page(res, 500, purchaseMessagePage(false, "token"));
    page(res, 200, purchaseConfirmPage(diamonds, *token));
}

// POST purchase.html (fbid, offer, password, form_token): a bound account's password
// instead of its token; then the confirmation form as purchasePage gives it.
void purchaseWithPassword(Context& ctx, const httplib::Request& req, httplib::Response& res, proto::Values& v) {
    const std::string fbid = v["fbid"];
    long long diamonds = 0;
    for (long long o : kPurchaseOffers)
        if (v["offer"] == std::to_string(o)) diamonds = o;
    if (proto::formFault(proto::Form::Decimal, fbid) || fbid.size() > 18)
        return page(res, 400, purchaseMessagePage(false, "fbid"));
    if (!diamonds) return page(res, 400, purchaseMessagePage(false, "offer"));
    if (!spendFormToken(ctx, v["form_token"]))
        return page(res, 400, purchaseLoginPage(fbid, kPurchaseOffers, formToken(ctx), false));
    long long wait = 0;
    switch (proveAccount(ctx, req, std::stoll(fbid), v["password"], &wait)) {
    case Proof::Held:
        res.set_header("Retry-After", std::to_string(wait));
        return page(res, 429, purchaseMessagePage(false, "wait"));
    case Proof::Wrong:
        return page(res, 401, purchaseLoginPage(fbid, kPurchaseOffers, formToken(ctx), true));
    case Proof::Proven:
        break;
    }
    auto token = newPurchaseToken(ctx.db, fbid, diamonds, ctx.now());
    if (!token) return page(res, 404, purchaseMessagePage(false, "account"));
    page(res, 200, purchaseConfirmPage(diamonds, *token));
}

void purchaseConfirm(Context& ctx, const httplib::Request& req, httplib::Response& res) {
    if (ctx.settings.get("purchases") != "test") return page(res, 200, purchasesUnavailablePage());
    auto form = proto::parseQuery(req.body);
    if (form) {
        proto::Values v;
        bool repeated = false;
        for (auto& [name, value] : *form) repeated = !v.emplace(name, value).second || repeated;
        if (!repeated && v.count("password")) return purchaseWithPassword(ctx, req, res, v);
    }
    std::string token;
    int tokens = 0;
    if (form)
        for (auto& [name, value] : *form)
            if (name == "token") token = value, ++tokens;
    if (tokens != 1 || token.size() != 32) return page(res, 400, purchaseMessagePage(false, "token"));
    auto b = redeemPurchaseToken(ctx.db, token, ctx.now());
    if (b.outcome == Outcome::OverBound) {
        ctx.log.write("refused " + printable(req.path) + ": the purchase would pass the diamond bound");
        return page(res, 409, purchaseMessagePage(false, "bound"));
    }
    if (b.outcome != Outcome::Done) return page(res, 409, purchaseMessagePage(false, "used"));
    page(res, 200, purchaseMessagePage(true, std::to_string(b.diamonds)));
}

}  // namespace

void addProgressRoutes(Routes& server, Context& ctx) {
    Context* c = &ctx;
    auto route = [&](const char* path, void (*handler)(Context&, const httplib::Request&, httplib::Response&)) {
        server.Get(path, [c, handler](const httplib::Request& req, httplib::Response& res) { handler(*c, req, res); });
    };
    route("/Prisma_Loop/Test01\\.php", test01);
    route("/Prisma_Loop/SetAvancementFBBDD\\.php", upload);
    route("/Prisma_Loop/SetGetIndicesBDD\\.php", spend);
    route("/Prisma_Loop/UseMonnaieToIndices\\.php", exchangeRoute);
    route("/Prisma_Loop/purchase\\.html", purchasePage);
    server.Post("/Prisma_Loop/purchase\\.html",
                [c](const httplib::Request& req, httplib::Response& res) { purchaseConfirm(*c, req, res); });
}

}  // namespace srv
