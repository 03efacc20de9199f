// The server's pages: the connectivity probe, the privacy policy and terms (French and
// English), the share picture, the store page and the test purchase pages.
#pragma once

#include "server/context.h"

#include <span>
#include <string>
#include <string_view>

namespace srv {

void addPageRoutes(Routes& server, Context& ctx);

// An HTML answer with `status`, with the headers every page carries (no scripts, no
// framing, no referrer).
void page(httplib::Response& res, int status, const std::string& html);

// Every page of the server: `title` is escaped, `body` is HTML already.
[[nodiscard]] std::string htmlPage(std::string_view title, std::string_view body);
// Text made safe inside HTML text and attribute values.
[[nodiscard]] std::string escapeHtml(std::string_view text);

[[nodiscard]] std::string purchasesUnavailablePage();
[[nodiscard]] std::string purchaseOffersPage(const std::string& fbid, std::span<const long long> offers);
[[nodiscard]] std::string purchaseConfirmPage(long long diamonds, const std::string& token);
// A bound account's offers behind its password (`wrong`: the last one given was not it).
[[nodiscard]] std::string purchaseLoginPage(const std::string& fbid, std::span<const long long> offers,
                                            const std::string& formToken, bool wrong);
// `ok`: the grant went through, `detail` the new diamond balance; else `detail` names
// the fault ("fbid", "account", "login", "offer", "token", "used", "bound", "wait").
[[nodiscard]] std::string purchaseMessagePage(bool ok, const std::string& detail);

// The share picture: a 6 by 6 grid of the five cube colours on the game's night blue, as PNG.
[[nodiscard]] std::string sharePicture();
// A PNG of `width` x `height` RGB pixels; each row of `rgbRows` starts with a filter byte 0.
[[nodiscard]] std::string encodeRgbPng(int width, int height, const std::string& rgbRows);

}  // namespace srv
