// The service as deploy/ shapes it, on loopback: Debian's nginx with the shipped site
// (TLS with a certificate made here, the page's files, two server processes behind it)
// carries a login and a spend, keeps the clients' own address headers out, and serves
// the page's files with their caching and their gzip siblings.
#include "pg_cluster.h"
#include "server_fixture.h"

#include "server/accounts.h"
#include "server/admin.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

using namespace test;
using proto::Script;
namespace fs = std::filesystem;

constexpr char kNginx[] = "/usr/sbin/nginx";

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `text` with `from` replaced by `to` everywhere; a test failure when `from` is absent,
// so that the site and what this test expects of it cannot drift apart unseen.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    EXPECT_NE(text.find(from), std::string::npos) << "the site no longer has: " << from;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string gzipped(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(compressBound(static_cast<uLong>(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// nginx with the deploy site rendered for this machine's test ports, in a folder of its
// own, running as the current user; stopped with the object.
class Nginx {
public:
    Nginx(const fs::path& dir, const std::string& site) : dir_(dir) {
        std::string main = "worker_processes 1;\ndaemon off;\npid " + (dir / "nginx.pid").string() + ";\n";
        // As root the workers would become nobody, who cannot read the test's folder.
        if (::geteuid() == 0) main += "user root root;\n";
        main += "error_log " + (dir / "error.log").string() +
                " warn;\nevents { worker_connections 128; }\nhttp {\n"
                "  include /etc/nginx/mime.types;\n  default_type application/octet-stream;\n"
                "  log_format upstreams '$status $request_uri $upstream_addr';\n"
                "  access_log " + (dir / "access.log").string() + " upstreams;\n";
        for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            main += std::string("  ") + temp + "_temp_path " + (dir / temp).string() + ";\n";
        main += "  include " + (dir / "site.conf").string() + ";\n}\n";
        std::ofstream(dir / "nginx.conf") << main;
        std::ofstream(dir / "site.conf") << site;
        const std::string conf = (dir / "nginx.conf").string(), prefix = dir.string() + "/",
                          early = (dir / "early.log").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Ends with the test process, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::execl(kNginx, kNginx, "-c", conf.c_str(), "-p", prefix.c_str(), "-e", early.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Nginx() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Waits until `port` accepts connections; false (with the error log) when nginx
    // ended or took more than 10 s.
    bool ready(int port, std::string* why) {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                *why = "nginx ended: " + readText(dir_ / "early.log") + readText(dir_ / "error.log");
                return false;
            }
            int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port));
            bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        *why = "nginx did not listen within 10 s: " + readText(dir_ / "error.log");
        return false;
    }

private:
    fs::path dir_;
    pid_t pid_ = -1;
};

struct Tls {
    std::string ca;
    int port;
    std::unique_ptr<httplib::SSLClient> client() const {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
        c->set_ca_cert_path(ca.c_str());
        c->enable_server_certificate_verification(true);
        c->set_url_encode(false);
        c->set_decompress(false);
        return c;
    }
    Answer get(const std::string& target, const httplib::Headers& headers = {}) const {
        auto r = client()->Get(target.c_str(), headers);
        return r ? Answer{r->status, r->body, r->headers} : Answer{};
    }
    Answer post(const std::string& path, const std::string& form, const httplib::Headers& headers = {}) const {
        auto r = client()->Post(path.c_str(), headers, form, "application/x-www-form-urlencoded");
        return r ? Answer{r->status, r->body, r->headers} : Answer{};
    }
};

std::string formToken(const std::string& page) {
    std::smatch m;
    return std::regex_search(page, m, std::regex(R"re(name="form_token" value="([0-9a-f.]+)")re")) ? m[1].str() : "";
}

TEST(ServerNginx, TheDeploySiteCarriesALoginAndASpendOverTlsToTwoServers) {
    if (!fs::exists(kNginx)) {
        if (underCi()) FAIL() << "nginx is required under CI (" << kNginx << " is missing)";
        GTEST_SKIP() << "nginx is not installed (" << kNginx << ")";
    }
    char pattern[] = "/tmp/prisma-nginx-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const fs::path dir = pattern;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{dir};

    // A certificate for 127.0.0.1, made here.
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    ASSERT_EQ(std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                           "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" +
                           cert + "' >'" + (dir / "openssl.log").string() + "' 2>&1")
                              .c_str()),
              0)
        << readText(dir / "openssl.log");

    // The page: fixed names, a hashed file with its gzip sibling, and an unhashed one.
    const fs::path web = dir / "web";
    fs::create_directories(web);
    std::ofstream(web / "index.html") << "<!DOCTYPE html><title>Prisma Loop</title>";
    std::ofstream(web / "manifest.webmanifest") << R"({"name":"Prisma Loop"})";
    std::ofstream(web / "sw.js") << "self.addEventListener('fetch', () => {});";
    std::ofstream(web / "prismaloop.js") << "an unhashed name: it may change under it";
    const std::string script(20000, 'x');
    std::ofstream(web / "prismaloop.0123456789ab.js") << script;
    std::ofstream(web / "prismaloop.0123456789ab.js.gz", std::ios::binary) << gzipped(script);

    // Two server processes on one database.
    TestDatabase database(Backend::SQLite);
    ASSERT_TRUE(database.ready());
    std::string password;
    long long ana = 0;
    {
        auto db = srv::openAndMigrate(database.address());
        std::ostringstream out, err;
        ASSERT_EQ(srv::runAdmin(*db, {"account", "Ana"}, out, err), 0) << err.str();
        std::istringstream(out.str()) >> ana >> password;
    }
    const std::map<std::string, std::string> settings = {
        {"device_interval", "0"}, {"welcome_diamonds", "0"}, {"trust_proxy", "on"}};
    ChildServer one(database.address(), settings), two(database.address(), settings);
    ASSERT_GT(one.port(), 0);
    ASSERT_GT(two.port(), 0);

    const int http = freePort(), https = freePort();
    std::string site = readText(fs::path(PRISMA_DEPLOY_DIR) / "nginx/prismaloop.conf");
    ASSERT_FALSE(site.empty());
    site = replaced(site, "    listen [::]:80;\n", "");
    site = replaced(site, "    listen [::]:443 ssl http2;\n", "");
    site = replaced(site, "listen 80;", "listen 127.0.0.1:" + std::to_string(http) + ";");
    site = replaced(site, "listen 443 ssl http2;", "listen 127.0.0.1:" + std::to_string(https) + " ssl http2;");
    site = replaced(site, "/etc/letsencrypt/live/play.example.org/fullchain.pem", cert);
    site = replaced(site, "/etc/letsencrypt/live/play.example.org/privkey.pem", key);
    site = replaced(site, "play.example.org", "127.0.0.1");
    site = replaced(site, "127.0.0.1:8481", "127.0.0.1:" + std::to_string(one.port()));
    site = replaced(site, "127.0.0.1:8482", "127.0.0.1:" + std::to_string(two.port()));
    site = replaced(site, "/var/www/prismaloop", web.string());
    Nginx nginx(dir, site);
    std::string why;
    ASSERT_TRUE(nginx.ready(https, &why)) << why;
    const Tls tls{cert, https};

    // Plain HTTP only sends the browser to HTTPS.
    {
        httplib::Client plain("127.0.0.1", http);
        auto r = plain.Get("/Prisma_Loop/Test01.php?x=1");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 301);
        EXPECT_EQ(r->get_header_value("Location").rfind("https://", 0), 0u) << r->get_header_value("Location");
    }
    // A client that does not trust the certificate gets nothing.
    {
        httplib::SSLClient stranger("127.0.0.1", https);
        stranger.enable_server_certificate_verification(true);
        stranger.set_ca_cert_path("/nonexistent-ca.pem");
        EXPECT_FALSE(stranger.Get("/probe.html"));
    }

    // The login: a code, the page (with its headers) and the password, the token.
    auto code = nlohmann::json::parse(tls.post("/device/code", "client_id=000000000000000&scope=public_profile").body,
                                      nullptr, false);
    ASSERT_TRUE(code.is_object() && code.contains("user_code")) << code.dump();
    const std::string base = "https://127.0.0.1:" + std::to_string(https);
    EXPECT_EQ(code["verification_uri"], base + "/device") << "the page's address is the one the browser reaches";
    const std::string user = code["user_code"];
    auto page = tls.get("/device?user_code=" + user);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.header("X-Frame-Options"), "DENY");
    EXPECT_FALSE(page.header("Strict-Transport-Security").empty());
    auto approved = tls.post("/device", "form_token=" + formToken(page.body) + "&user_code=" + user +
                                            "&account=Ana&password=" + password + "&decision=allow");
    ASSERT_EQ(approved.status, 200) << approved.body;
    auto granted = tls.post("/device/token", "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code"
                                             "&device_code=" + code["device_code"].get<std::string>() +
                                             "&client_id=000000000000000");
    ASSERT_EQ(granted.status, 200) << granted.body;
    const httplib::Headers bearer{
        {"Authorization", "Bearer " + nlohmann::json::parse(granted.body)["access_token"].get<std::string>()}};

    // The record and a spend, with the login's token.
    const std::string fbid = std::to_string(ana);
    EXPECT_EQ(tls.get(requestTarget(Script::Test01, {{"data", "1,0,0,0,0,0,0,0"}, {"nom", ""}, {"prenom", "Ana"},
                                                     {"fbid", fbid}}),
                      bearer)
                  .body,
              "Add");
    {
        auto db = srv::openDatabase(database.address());
        ASSERT_EQ(srv::adjust(*db, fbid, 0, 3, "test", 0).outcome, srv::Outcome::Done);
    }
    const std::string spend = requestTarget(Script::SetGetIndicesBDD, {{"fbid", fbid}, {"indices", "1"}});
    EXPECT_EQ(tls.get(spend, bearer).body, R"({"indices":["2"]})");
    EXPECT_EQ(tls.get(spend).body, "Error") << "without the token";
    EXPECT_EQ(tls.get(spend, bearer).body, R"({"indices":["1"]})");
    const std::string log = readText(dir / "access.log");
    for (int port : {one.port(), two.port()})
        EXPECT_NE(log.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << "a server never reached:\n" << log;

    // The page's files: hashed ones for a year, gzip when asked; the fixed ones revalidated.
    auto js = tls.get("/prismaloop.0123456789ab.js", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(js.status, 200);
    EXPECT_EQ(js.header("Content-Encoding"), "gzip");
    EXPECT_TRUE(js.body == gzipped(script)) << "the gzip sibling as it is";
    EXPECT_EQ(js.header("Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_TRUE(tls.get("/prismaloop.0123456789ab.js").body == script) << "without gzip asked";
    for (const char* fixed : {"/", "/index.html", "/manifest.webmanifest", "/sw.js", "/prismaloop.js"}) {
        auto a = tls.get(fixed);
        EXPECT_EQ(a.status, 200) << fixed;
        EXPECT_EQ(a.header("Cache-Control"), "no-cache") << fixed;
    }
    EXPECT_EQ(tls.get("/manifest.webmanifest").header("Content-Type"), "application/manifest+json");

    // A body past the limit stops at nginx.
    EXPECT_EQ(tls.post("/device/code", "client_id=" + std::string(100 * 1024, 'a')).status, 413);

    // The client cannot choose the address it is counted under: ten failures on ten
    // names, each claiming another address, hold the one address nginx saw.
    for (int i = 0; i < 10; ++i) {
        auto a = tls.post("/device", "form_token=" + formToken(tls.get("/device").body) + "&user_code=" + user +
                                         "&account=Nobody" + std::to_string(i) + "&password=wrong-password&decision=allow",
                          {{"X-Real-IP", "198.51.100." + std::to_string(i)}, {"X-Forwarded-For", "198.51.100.99"}});
        EXPECT_TRUE(a.status == 401 || a.status == 404) << a.status;
    }
    EXPECT_EQ(tls.post("/device", "form_token=" + formToken(tls.get("/device").body) + "&user_code=" + user +
                                      "&account=Ana&password=" + password + "&decision=allow",
                       {{"X-Real-IP", "203.0.113.1"}})
                  .status,
              429);
}

}  // namespace
