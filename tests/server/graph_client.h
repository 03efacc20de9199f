// A client of the graph's device login for the tests: asks codes and tokens, fills the
// confirmation page as a browser would, and makes accounts with admin.
#pragma once

#include "server_fixture.h"

#include "server/admin.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace test {

struct Graph {
    explicit Graph(RunningServer& s, std::map<std::string, std::string> known = {})
        : server(s), passwords(std::move(known)) {}
    RunningServer& server;
    std::map<std::string, std::string> passwords;  // by account name, as admin made them
    httplib::Headers bearer(const std::string& token) const { return {{"Authorization", "Bearer " + token}}; }
    Answer post(const std::string& path, const std::string& form, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", server.port());
        auto r = client.Post(path.c_str(), headers, form, "application/x-www-form-urlencoded");
        if (!r) return {};
        return {r->status, r->body, r->headers};
    }
    Answer get(const std::string& target, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", server.port());
        client.set_url_encode(false);
        auto r = client.Get(target.c_str(), headers);
        if (!r) return {};
        return {r->status, r->body, r->headers};
    }
    // A new account; its id. Its generated password is kept in `passwords`.
    long long account(const std::string& name) {
        std::ostringstream out, err;
        EXPECT_EQ(srv::runAdmin(server.db(), {"account", name}, out, err), 0) << err.str();
        std::istringstream lines(out.str());
        long long id = 0;
        lines >> id >> passwords[name];
        EXPECT_EQ(passwords[name].size(), 20u) << out.str();
        return id;
    }
    nlohmann::json code(const httplib::Headers& headers = {}) {
        auto a = post("/device/code", "client_id=000000000000000&scope=public_profile%20user_friends", headers);
        EXPECT_EQ(a.status, 200) << a.body;
        return nlohmann::json::parse(a.body);
    }
    Answer token(const std::string& device) {
        return post("/device/token", "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=" +
                                         device + "&client_id=000000000000000");
    }
    std::string error(const Answer& a) {
        auto j = nlohmann::json::parse(a.body, nullptr, false);
        return j.is_object() && j.contains("error") ? j["error"].get<std::string>() : "(" + a.body + ")";
    }
    // The form token of a page.
    std::string formToken(const std::string& page) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(page, m, std::regex(R"re(name="form_token" value="([0-9a-f.]{40,128})")re")));
        return m.size() > 1 ? m[1].str() : std::string();
    }
    // The page's form sent as a browser would (`account` and `password` as typed,
    // percent-encoded); `headers` for the address a proxy reports.
    Answer decide(const std::string& userCode, const std::string& account, const std::string& decision,
                  const std::string& password = "", const httplib::Headers& headers = {}) {
        std::string page = get("/device?user_code=" + userCode).body;
        return post("/device",
                    "form_token=" + formToken(page) + "&user_code=" + userCode + "&account=" + escape(account) +
                        "&password=" + escape(password) + "&decision=" + decision,
                    headers);
    }
    static std::string escape(const std::string& text) {
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c)) out += static_cast<char>(c);
            else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    }
    // A whole login of `name` with its password, approved in the page; the token.
    std::string login(const std::string& name) {
        auto c = code();
        EXPECT_EQ(decide(c["user_code"], name, "allow", passwords[name]).status, 200);
        auto t = token(c["device_code"]);
        EXPECT_EQ(t.status, 200) << t.body;
        return nlohmann::json::parse(t.body)["access_token"];
    }
};

}  // namespace test
