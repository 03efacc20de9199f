// Page texts and the share picture.
#include "server/pages.h"

#include "server/routes.h"

#include <httplib.h>
#include <zlib.h>

#include <array>
#include <cstdint>

namespace srv {
namespace {

// One stylesheet for every page, inline (the pages load nothing else).
constexpr std::string_view kPageStyle =
    "body{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em;line-height:1.5;color:#1d2340}"
    "h1,h2{color:#27366d}section{margin-bottom:2em}input{font-size:1.2em;padding:.3em}"
    "button{font-size:1.1em;padding:.5em 1.2em;margin-right:.5em}.code{letter-spacing:.2em}"
    "blockquote{border-left:4px solid #27366d;margin:1em 0;padding:.2em 1em}";


// Built once, during static initialisation; that works because htmlPage depends only on
// kPageStyle, a compile-time constant. The text tells players what is stored and logged, so a
// change to either has to be carried into both language sections. The raw string ends at the first
// closing parenthesis followed by a double quote, a pair the text must not contain.
const std::string kPrivacy = htmlPage("Prisma Loop — Confidentialité / Privacy", R"(
<section lang="fr">
<h1>Prisma Loop — Politique de confidentialité</h1>
<p>Le jeu se joue sans compte. Ce serveur ne garde des données que si vous vous connectez à un réseau social
dans le jeu ou si vous envoyez un niveau depuis l'éditeur.</p>
<h2>Ce qui est gardé, et pourquoi</h2>
<ul>
<li>L'identifiant de votre compte de réseau social, et les deux premiers mots de votre nom tel qu'il
apparaît sur ce réseau : pour retrouver votre sauvegarde sur un autre appareil.</li>
<li>Votre progression dans chaque chapitre : pour la restaurer.</li>
<li>Vos soldes de diamants et d'indices, et la liste de leurs mouvements (montant, raison, date) :
pour que chaque indice dépensé ou acheté le soit une seule fois, et pour répondre à vos questions.</li>
<li>L'identifiant de l'appareil qui envoie un niveau, et les niveaux reçus : pour compter vos niveaux.</li>
</ul>
<p>Le journal du serveur note chaque requête (méthode, chemin, réponse, durée), jamais son contenu.
Rien n'est vendu ni transmis à des tiers, et rien ne sert à la publicité.</p>
<h2>Durée et effacement</h2>
<p>Les données restent tant que votre compte de jeu existe. Écrivez aux créateurs du jeu pour les consulter
ou les faire effacer ; l'effacement supprime votre sauvegarde sur le serveur et vos soldes.</p>
</section>
<section lang="en">
<h1>Prisma Loop — Privacy policy</h1>
<p>The game is played without an account. This server keeps data only if you log in to a social network in
the game or send a level from the editor.</p>
<h2>What is kept, and why</h2>
<ul>
<li>Your social-network account id, and the first two words of your name as that network shows it: to find
your save again on another device.</li>
<li>Your progress in each chapter: to restore it.</li>
<li>Your diamond and hint balances, and the list of their changes (amount, reason, date): so that every hint
spent or bought counts exactly once, and to answer your questions.</li>
<li>The id of the device that sends a level, and the levels received: to count your levels.</li>
</ul>
<p>The server's log records each request (method, path, answer, duration), never its content. Nothing is
sold or passed on, and nothing is used for advertising.</p>
<h2>How long, and erasure</h2>
<p>The data stays as long as your game account exists. Write to the game's makers to see it or have it
erased; erasure removes your save on the server and your balances.</p>
</section>)");

const std::string kTerms = htmlPage("Prisma Loop — Conditions / Terms", R"(
<section lang="fr">
<h1>Prisma Loop — Conditions d'utilisation</h1>
<ul>
<li>Le jeu et ce serveur sont fournis tels quels, sans garantie de disponibilité.</li>
<li>Les diamants et les indices n'ont de valeur que dans le jeu ; ils ne s'échangent pas contre de l'argent
et ne passent pas d'un compte à un autre.</li>
<li>Le serveur décide des soldes : un achat ou une dépense compte quand le serveur l'a confirmé.</li>
<li>N'envoyez que des niveaux que vous avez créés, et des noms de niveaux corrects envers chacun.</li>
<li>Toute tentative de fausser les requêtes ou les soldes peut entraîner la suppression du compte de jeu.</li>
</ul>
</section>
<section lang="en">
<h1>Prisma Loop — Terms of use</h1>
<ul>
<li>The game and this server are provided as they are, with no promise of availability.</li>
<li>Diamonds and hints have value only inside the game; they cannot be exchanged for money or moved from one
account to another.</li>
<li>The server decides balances: a purchase or a spend counts once the server has confirmed it.</li>
<li>Send only levels you made yourself, with level names that respect everyone.</li>
<li>Any attempt to forge requests or balances may lead to the game account being removed.</li>
</ul>
</section>)");

// Built on each call, unlike the two constant pages above, because the application id is only
// known from the settings at run time.
std::string storePage(const std::string& appId) {
    return htmlPage("Prisma Loop", R"(
<h1>Prisma Loop</h1>
<p lang="fr">Un casse-tête de couleurs : choisissez une couleur, touchez un cube, et faites passer les 36 cubes
à une seule couleur en quelques coups. Huit chapitres, 320 niveaux, un éditeur de niveaux et un mode à deux.</p>
<p lang="en">A colour-flood puzzle: pick a colour, tap a cube, and turn all 36 cubes to one colour within a few
moves. Eight chapters, 320 levels, a level editor and a two-player mode.</p>
<p><small>)" + appId + "</small></p>");
}

// PNG writing: chunks with their CRC, the image data through zlib.
void chunk(std::string& out, const char* type, const std::string& data) {
    // Appends a number most significant byte first, as PNG requires whatever the machine's own
    // byte order: 600 becomes 00 00 02 58.
    auto be32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xff);
    };
    // The length counts the data alone, without the type or the CRC, so an empty IEND chunk writes
    // 0 here.
    be32(static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so those two are joined first.
    // Exactly four bytes are read from type.
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Each row in rgbRows is one filter byte followed by three bytes per pixel, top row first, so the
// string must hold height * (1 + 3 * width) bytes. The size is not checked here, and a mismatch
// gives an image that readers reject or show damaged.
std::string encodePng(int width, int height, const std::string& rgbRows) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    for (int v : {width, height})
        for (int s = 24; s >= 0; s -= 8) header += static_cast<char>((v >> s) & 0xff);
    // The explicit length is needed because the literal holds zero bytes; without it the string
    // would stop at the first one. With the eight bytes of width and height this makes the 13
    // bytes an IHDR must have.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
    chunk(out, "IHDR", header);
    // size has two roles: it goes into compress2 as the room available, here zlib's worst case for
    // this input, and comes back as the bytes really written. The resize below cuts the unused
    // tail, which would otherwise end up inside the IDAT chunk.
    uLongf size = compressBound(static_cast<uLong>(rgbRows.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rgbRows.data()),
              static_cast<uLong>(rgbRows.size()), 9);
    packed.resize(size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

}  // namespace

// Works in one pass over the input, so the ampersands it writes are not escaped again: a<b&c
// becomes a&lt;b&amp;c. Applying it twice to the same text would show the entities to the reader.
// Both kinds of quote are replaced, so the result also fits inside a quoted attribute. Other
// bytes, UTF-8 sequences included, pass unchanged.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The title is plain text and is escaped here; the body is inserted as markup, so text placed in
// it has to be escaped before this call. A title that is already escaped would be escaped twice.
std::string htmlPage(std::string_view title, std::string_view body) {
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    out += escapeHtml(title);
    out += "</title><style>" + std::string(kPageStyle) + "</style></head><body>\n";
    out += body;
    out += "\n</body></html>\n";
    return out;
}

// Gives code outside this file access to encodePng, with the same row layout: a zero filter byte,
// then the row's RGB bytes.
std::string encodeRgbPng(int width, int height, const std::string& rgbRows) {
    return encodePng(width, height, rgbRows);
}

void page(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    // No page runs a script, loads from elsewhere or may be framed (the login and
    // purchase forms must not be clickjacked); the one inline style is allowed.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; form-action 'self'; "
                   "frame-ancestors 'none'; base-uri 'none'");
    // Says the same as frame-ancestors above, for browsers that do not know that directive.
    res.set_header("X-Frame-Options", "DENY");
    // Purchase addresses carry the account id in their query; this keeps the browser from sending
    // that address on as the referrer when a link is followed.
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(text, "text/html; charset=utf-8");
}

std::string purchasesUnavailablePage() {
    return htmlPage("Prisma Loop", "<p lang=\"fr\">Les achats ne sont pas disponibles sur ce serveur.</p>"
                               "<p lang=\"en\">Purchases are not available on this server.</p>");
}

std::string purchaseOffersPage(const std::string& fbid, std::span<const long long> offers) {
    std::string body = "<h1>Prisma Loop</h1><p lang=\"fr\">Achat de test, sans paiement.</p>"
                       "<p lang=\"en\">Test purchase, no payment.</p><ul>";
    // The separator is written &amp; because the address sits in an HTML attribute; the browser
    // turns it back into a plain ampersand. An empty offers span gives an empty list.
    for (long long o : offers)
        body += "<li><a href=\"purchase.html?fbid=" + fbid + "&amp;offer=" + std::to_string(o) + "\">" +
                std::to_string(o) + " diamants / diamonds</a></li>";
    return htmlPage("Prisma Loop", body + "</ul>");
}

// The form sends back only the token; the diamonds figure is for display, so whoever handles the
// post has to find the amount from the token. Confirming is a POST, so merely opening a link does
// not confirm anything.
std::string purchaseConfirmPage(long long diamonds, const std::string& token) {
    return htmlPage("Prisma Loop", "<h1>" + std::to_string(diamonds) +
                                   " diamants / diamonds</h1><form method=\"post\" action=\"purchase.html\">"
                                   "<input type=\"hidden\" name=\"token\" value=\"" +
                                   token + "\"><button type=\"submit\">Confirmer / Confirm</button></form>");
}

// Account, offer and password travel in one form, with formToken beside them in a hidden field.
// After a wrong password the same page is built again with wrong set, which only adds the message:
// the offer choice goes back to the first one.
std::string purchaseLoginPage(const std::string& fbid, std::span<const long long> offers,
                              const std::string& formToken, bool wrong) {
    std::string body = "<h1>Prisma Loop</h1><p lang=\"fr\">Achat de test, sans paiement : le mot de passe du compte "
                       "le confirme.</p><p lang=\"en\">Test purchase, no payment: the account's password confirms it.</p>";
    if (wrong) body += "<p><strong>Mot de passe incorrect / Wrong password</strong></p>";
    body += "<form method=\"post\" action=\"purchase.html\"><input type=\"hidden\" name=\"form_token\" value=\"" +
            escapeHtml(formToken) + "\"><input type=\"hidden\" name=\"fbid\" value=\"" + escapeHtml(fbid) + "\">";
    // Only the first offer is preselected, so a browser submits an offer even if the player
    // touches nothing. With no offers the form has no offer field at all.
    bool first = true;
    for (long long o : offers) {
        body += "<p><label><input type=\"radio\" name=\"offer\" value=\"" + std::to_string(o) + "\"" +
                (first ? " checked" : "") + "> " + std::to_string(o) + " diamants / diamonds</label></p>";
        first = false;
    }
    return htmlPage("Prisma Loop", body +
                                       "<p><label>Mot de passe / Password<br><input type=\"password\" name=\"password\" "
                                       "maxlength=\"128\" autocomplete=\"current-password\"></label></p>"
                                       "<p><button type=\"submit\">Continuer / Continue</button></p></form>");
}

// detail has two meanings. When ok is true it is the new balance and is printed in both languages;
// otherwise it is a reason word that is only compared, never shown, and an unknown word leaves the
// general message.
std::string purchaseMessagePage(bool ok, const std::string& detail) {
    if (ok)
        return htmlPage("Prisma Loop", "<p lang=\"fr\">Achat confirmé. Solde : " + detail +
                                       " diamants.</p><p lang=\"en\">Purchase confirmed. Balance: " + detail +
                                       " diamonds.</p>");
    std::string fr = "Cette demande n'est pas valable.", en = "This request is not valid.";
    // The comma joins both assignments into one statement, so the if governs the two languages
    // together; a semicolon in its place would set the English text every time.
    if (detail == "account") fr = "Compte inconnu.", en = "Unknown account.";
    if (detail == "login")
        fr = "Les achats de ce compte demandent sa connexion depuis le jeu.",
        en = "This account's purchases need its login from the game.";
    if (detail == "bound") fr = "Ce solde est au plus haut.", en = "This balance is at its highest.";
    if (detail == "wait") fr = "Trop de demandes : réessayez dans une minute.", en = "Too many requests: try again in a minute.";
    if (detail == "used") fr = "Cette confirmation a déjà servi ou a expiré.", en = "This confirmation was already used or has expired.";
    return htmlPage("Prisma Loop", "<p lang=\"fr\">" + fr + "</p><p lang=\"en\">" + en + "</p>");
}

// Draws the picture pixel by pixel into PNG rows and encodes it. It takes no input, so the result
// is the same each time and one call can serve all requests.
std::string sharePicture() {
    constexpr int kWidth = 600, kHeight = 315, kCell = 40, kGap = 6;
    // The numbers in grid index this palette, so they must stay between 0 and 4.
    constexpr std::array<std::array<unsigned char, 3>, 5> colours{{
        {39, 102, 216}, {210, 48, 44}, {255, 203, 46}, {53, 196, 126}, {247, 244, 238}}};
    // A level part-way through: the flood of blue spreads from the top-left corner.
    constexpr int grid[6][6] = {{0, 0, 0, 1, 2, 3}, {0, 0, 1, 1, 4, 2}, {0, 3, 3, 2, 2, 1},
                                {1, 3, 4, 4, 0, 1}, {2, 2, 4, 3, 0, 0}, {4, 1, 1, 3, 3, 2}};
    // Six cells and the five gaps between them: 240 + 30 = 270 pixels. That leaves a margin of 165
    // on the left and, rounded down from 22.5, 22 at the top.
    const int gridSize = 6 * kCell + 5 * kGap;
    const int left = (kWidth - gridSize) / 2, top = (kHeight - gridSize) / 2;
    std::string rows;
    rows.reserve(static_cast<std::size_t>(kHeight) * (1 + 3 * kWidth));
    for (int y = 0; y < kHeight; ++y) {
        rows += '\0';  // filter: none
        for (int x = 0; x < kWidth; ++x) {
            // Night blue, lighter towards the middle.
            int dy = y - kHeight / 2;
            // shade runs from 40 on the middle row to 5 at the top and bottom, where dy is 157
            // either way and 24649 / 700 gives 35. The colour sums below therefore stay well
            // inside a byte, blue reaching at most 98.
            int shade = 40 - (dy * dy) / 700;
            std::array<unsigned char, 3> px{static_cast<unsigned char>(18 + shade / 2), static_cast<unsigned char>(24 + shade / 2),
                                            static_cast<unsigned char>(58 + shade)};
            // Position inside the grid, negative in the left and top margins. The range tests must
            // come before the remainder and the indexing, which would go wrong on negative values.
            // Cells repeat every 46 pixels: gx 39 is the last pixel of column 0, 40 to 45 are the
            // gap, and 46 starts column 1.
            int gx = x - left, gy = y - top;
            if (gx >= 0 && gy >= 0 && gx < gridSize && gy < gridSize && gx % (kCell + kGap) < kCell &&
                gy % (kCell + kGap) < kCell) {
                // The row comes from gy and the column from gx. px holds a copy, so lighting the
                // edge below leaves the palette alone; yellow's 255, 203, 46 becomes 255, 243, 86,
                // the cap keeping red from wrapping round.
                px = colours[grid[gy / (kCell + kGap)][gx / (kCell + kGap)]];
                // A lit top edge on each cube.
                if (gy % (kCell + kGap) < 5)
                    for (auto& ch : px) ch = static_cast<unsigned char>(std::min(255, ch + 40));
            }
            rows.append(reinterpret_cast<const char*>(px.data()), 3);
        }
    }
    return encodePng(kWidth, kHeight, rows);
}

void addPageRoutes(Routes& server, Context& ctx) {
    Context* c = &ctx;
    server.Get("/probe\\.html", [](const httplib::Request&, httplib::Response& res) {
        page(res, 200, htmlPage("Prisma Loop", "<p>OK</p>"));
    });
    server.Get("/Prisma_Loop/privacy_policy\\.html",
               [](const httplib::Request&, httplib::Response& res) { page(res, 200, kPrivacy); });
    server.Get("/Prisma_Loop/terms_and_conditions\\.html",
               [](const httplib::Request&, httplib::Response& res) { page(res, 200, kTerms); });
    // Drawn and compressed once, when the routes are added, so the slowest zlib level costs
    // nothing per request. The shared pointer lets copies of the handler use one string and keeps
    // it alive as long as any of them.
    auto picture = std::make_shared<std::string>(sharePicture());
    server.Get("/Titre\\.png", [picture](const httplib::Request&, httplib::Response& res) {
        res.set_content(*picture, "image/png");
    });
    // The id is read from the settings on each request through the captured pointer, so ctx must
    // outlive the routes. The request's own query is ignored: the same page answers whatever
    // application it asks for.
    server.Get("/store/apps/details", [c](const httplib::Request&, httplib::Response& res) {
        page(res, 200, storePage(c->settings.get("app_id")));
    });
}

}  // namespace srv
