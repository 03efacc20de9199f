// Request text: checking and encoding values, building and signing a script's URL,
// and, on the server's side, reading a query back and checking it.
#pragma once

#include "protocol/endpoints.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace proto {

using Values = std::map<std::string, std::string, std::less<>>;

// Why `value` does not have `form` ("is not a decimal number"...), or nullopt when it does.
[[nodiscard]] std::optional<std::string> formFault(Form form, std::string_view value, std::string_view fixed = {});

// UTF-8 percent-encoding: every byte but ASCII letters, digits and "-_.~" as %XX.
[[nodiscard]] std::string percentEncode(std::string_view text);

struct Built {
    std::string url;    // set when the request may be sent
    std::string error;  // otherwise: "<script>: <parameter> <fault>"
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// The URL of `e` on the server at `base` (scheme and host, an optional trailing "/").
// `values` holds every parameter but the fixed ones and the digest; the digest is
// computed over the raw values with `key`. A value of the wrong form, a missing one,
// or an unsigned script given no key... builds nothing and says which parameter failed.
[[nodiscard]] Built buildRequest(const Endpoint& e, std::string_view base, const Values& values,
                                 std::string_view key = {});

// A query as received: name/value pairs in order, percent-decoded ("+" is a space).
using Query = std::vector<std::pair<std::string, std::string>>;
// nullopt (with `error`) for a broken escape; an empty text is an empty query.
[[nodiscard]] std::optional<Query> parseQuery(std::string_view raw, std::string* error = nullptr);

struct Checked {
    Values values;      // every parameter of the endpoint, digest included
    std::string fault;  // why the request is refused; empty when it is accepted
    bool badDigest = false;  // refused only because the digest did not match
    [[nodiscard]] bool ok() const { return fault.empty(); }
};

// Checks a received query against `e`: each parameter present exactly once, no other,
// each of its form, and (for a signed script) the digest recomputed with `key` and
// compared in constant time.
[[nodiscard]] Checked checkRequest(const Endpoint& e, const Query& query, std::string_view key);

}  // namespace proto
