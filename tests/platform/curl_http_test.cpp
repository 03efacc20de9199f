// HTTP GET and form POST through libcurl against a local server on 127.0.0.1.
#include "platform/curl_http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The server answers on its own threads, while the client makes progress only when the test calls
// poll(). A test therefore starts a request, polls until it is done and then looks at the result.
class Http : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/hello",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("bonjour", "text/plain"); });
        server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("v"), "text/plain");
        });
        // Reports that the request has arrived, then holds the answer until the test releases it.
        // The limit of 500 waits of 10 ms, about five seconds, keeps a failed test from blocking
        // the server for good.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slowStarted = true;
            for (int i = 0; i < 500 && !releaseSlow; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            // Sends back what arrived, joined by '|', so that one comparison covers the content
            // type, both decoded fields and the authorization header.
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_param_value("name") + "|" +
                                req.get_param_value("code") + "|" + req.get_header_value("Authorization"),
                            "text/plain");
        });
        server.Post("/refuse", [](const httplib::Request&, httplib::Response& res) {
            res.status = 400;
            res.set_content(R"({"error":"authorization_pending"})", "application/json");
        });
        server.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(url("/form-get"));
        });
        server.Get("/form-get", [](const httplib::Request& req, httplib::Response& res) {
            // The header is added to the answer so that a test can see whether credentials came
            // along with a redirect; without the header nothing follows the colon.
            res.set_content("followed:" + req.get_header_value("Authorization"), "text/plain");
        });
        // One request per connection: a kept-alive connection would hold stop() for seconds.
        server.set_keep_alive_max_count(1);
        // The port is bound before the thread starts, so url() is valid from here on and
        // connections have a place to go.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() before the loop runs would be lost and the join would never return.
        for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server.is_running());
    }
    void TearDown() override {
        // A handler still waiting in /slow would hold up the server's shutdown, so it is released
        // before stop() and join().
        releaseSlow = true;
        server.stop();
        // TearDown also runs after a failed SetUp, and if the bind failed the thread was not
        // started; joining it then would throw.
        if (thread.joinable()) thread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Polls once per simulated frame until `until` holds; a guard, not a timing check.
    template <class Pred>
    bool pollUntil(Pred until) {
        // The condition is tested after each poll, so one that a single poll fulfils returns
        // without sleeping. After 5000 frames, at least five seconds, the result is false and the
        // caller's ASSERT fails instead of hanging.
        for (int frame = 0; frame < 5000; ++frame) {
            http.poll();
            if (until()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Both flags are shared between the test's thread and the server's handler threads, so they
    // have to be atomic.
    std::atomic<bool> slowStarted{false};
    std::atomic<bool> releaseSlow{false};
    plat::CurlHttp http;
};

// A port nothing listens on: bound once to learn a free number, then closed.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for any free one.
    // getsockname() then tells which it chose, in network byte order, hence the ntohs() at the
    // end.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

TEST_F(Http, ASuccessfulRequestGivesTheBody) {
    auto request = http.get(url("/hello"));
    // Even a fast answer cannot finish the request before the first poll(), so a caller has time
    // to store the handle.
    EXPECT_FALSE(request->done());
    ASSERT_TRUE(pollUntil([&] { return request->done(); }));
    EXPECT_TRUE(request->ok());
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->body(), "bonjour");
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(http.active(), 0u);
}

TEST_F(Http, AStatusOutside2xxIsAFailureWithItsStatus) {
    // No handler is registered for this path, so the server answers 404 by itself.
    auto request = http.get(url("/missing"));
    ASSERT_TRUE(pollUntil([&] { return request->done(); }));
    EXPECT_FALSE(request->ok());
    EXPECT_EQ(request->status(), 404);
    EXPECT_EQ(request->error(), "HTTP status 404");
}

TEST_F(Http, ARefusedConnectionIsAFailureWithCurlsText) {
    auto request = http.get("http://127.0.0.1:" + std::to_string(closedPort()) + "/hello");
    ASSERT_TRUE(pollUntil([&] { return request->done(); }));
    EXPECT_FALSE(request->ok());
    // Status 0 means that no HTTP answer came at all, unlike the 404 above, where the server did
    // reply.
    EXPECT_EQ(request->status(), 0);
    // The first letter is left out so that both "Connect" and "connect" match; the exact wording
    // belongs to libcurl.
    EXPECT_NE(request->error().find("onnect"), std::string::npos) << request->error();
}

TEST_F(Http, AnUnsupportedSchemeFailsWithoutCrashing) {
    auto request = http.get("file:///etc/passwd");
    ASSERT_TRUE(pollUntil([&] { return request->done(); }));
    EXPECT_FALSE(request->ok());
    // The empty body shows that nothing of the local file was read, and the failure arrives
    // through done() and error() like any other.
    EXPECT_EQ(request->body(), "");
    EXPECT_FALSE(request->error().empty());
}

TEST_F(Http, ACancelledOrDroppedRequestNeverCompletes) {
    auto cancelled = http.get(url("/slow"));
    auto dropped = http.get(url("/slow"));
    // Wait until a request has reached the server, so that the cancellation meets a transfer under
    // way and not one still waiting to start.
    ASSERT_TRUE(pollUntil([&] { return slowStarted.load(); }));
    cancelled->cancel();
    // Letting go of the only handle has the same effect as cancel(): both requests leave the
    // active count at once, with no poll in between.
    dropped.reset();
    EXPECT_EQ(http.active(), 0u);
    releaseSlow = true;

    // Later requests still run, and the cancelled one stays unfinished throughout.
    auto after = http.get(url("/hello"));
    ASSERT_TRUE(pollUntil([&] { return after->done(); }));
    // These extra polls give a late answer to the cancelled request the chance to show up, which
    // the checks below rule out.
    for (int frame = 0; frame < 20; ++frame) http.poll();
    EXPECT_FALSE(cancelled->done());
    EXPECT_EQ(cancelled->body(), "");
}

TEST_F(Http, ARequestMayOutliveItsClient) {
    std::shared_ptr<eng::HttpRequest> request;
    {
        // The client is destroyed at the end of this block with its request unfinished. The handle
        // must stay usable afterwards: cancel() may not reach for the client, and the request
        // stays undone.
        plat::CurlHttp shortLived;
        request = shortLived.get(url("/hello"));
    }
    request->cancel();
    EXPECT_FALSE(request->done());
}

TEST_F(Http, EscapedValuesArriveIntact) {
    // Escaping works on UTF-8 bytes, so é, two bytes long, becomes %C3%A9. Letters, digits and - _
    // . ~ stay as they are. The plus sign has to become %2B, because form decoding would turn a
    // bare + into a space.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Élodie", "%C3%89lodie"},
        {"Chloé & Zoë", "Chlo%C3%A9%20%26%20Zo%C3%AB"},
        {"a+b=c?d#e/f", "a%2Bb%3Dc%3Fd%23e%2Ff"},
        {"20,1,0-x_y.z~", "20%2C1%2C0-x_y.z~"},
        {"", ""},
    };
    for (const auto& [value, escaped] : cases) {
        EXPECT_EQ(http.escape(value), escaped);
        auto request = http.get(url("/echo?v=" + http.escape(value)));
        ASSERT_TRUE(pollUntil([&] { return request->done(); }));
        EXPECT_EQ(request->body(), value);
    }
}

TEST_F(Http, APostSendsItsFormBodyAndHeaders) {
    eng::HttpMessage m;
    m.method = eng::HttpMessage::Method::Post;
    m.url = url("/form");
    // The form text is sent as given, so the caller escapes each value; an unescaped & in the name
    // would start a new field.
    m.form = "name=" + http.escape("Chloé & Zoë") + "&code=ABCD";
    m.headers = {{"Authorization", "Bearer t0k3n"}};
    auto request = http.send(m);
    EXPECT_EQ(http.inFlight(), 1u);
    ASSERT_TRUE(pollUntil([&] { return request->done(); }));
    EXPECT_TRUE(request->ok()) << request->error();
    // No content type was set on the message, so the form type at the front comes from the client.
    EXPECT_EQ(request->body(), "application/x-www-form-urlencoded|Chloé & Zoë|ABCD|Bearer t0k3n");
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(Http, ARefusalKeepsTheBodyThatExplainsIt) {
    eng::HttpMessage m;
    m.method = eng::HttpMessage::Method::Post;
    m.url = url("/refuse");
    auto request = http.send(m);
    ASSERT_TRUE(pollUntil([&] { return request->done(); }));
    EXPECT_FALSE(request->ok());
    EXPECT_EQ(request->status(), 400);
    EXPECT_EQ(request->error(), "HTTP status 400");
    // The caller needs this body to tell one refusal from another, since the error text gives only
    // the status.
    EXPECT_EQ(request->body(), R"({"error":"authorization_pending"})");
}

TEST_F(Http, HeadersThatWouldSplitTheRequestAreRefusedUnsent) {
    // In turn: a line break in the value, a line break in the name, a colon in the name, and an
    // empty name. Each would change where a header ends or where its name stops.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"Authorization", "Bearer x\r\nX-Evil: 1"}, {"X-A\nB", "v"}, {"X:Y", "v"}, {"", "v"}};
    for (const auto& header : bad) {
        eng::HttpMessage m;
        m.url = url("/form-get");
        m.headers = {header};
        auto request = http.send(m);
        // Unlike a request that was sent, this one is done before any poll() and does not count as
        // in flight.
        EXPECT_TRUE(request->done());
        EXPECT_FALSE(request->ok());
        EXPECT_EQ(request->error(), "malformed request header");
        EXPECT_EQ(http.inFlight(), 0u);
    }
}

TEST_F(Http, ARequestWithCredentialsIsNotRedirectedButAPlainOneIs) {
    eng::HttpMessage m;
    m.url = url("/moved");
    m.headers = {{"Authorization", "Bearer secret"}};
    auto withToken = http.send(m);
    auto plain = http.get(url("/moved"));
    ASSERT_TRUE(pollUntil([&] { return withToken->done() && plain->done(); }));
    EXPECT_FALSE(withToken->ok());
    // The redirect itself is the final answer here, and since 302 lies outside 2xx it counts as a
    // failure. The plain request goes on to /form-get and ends with that page's body.
    EXPECT_EQ(withToken->status(), 302);
    EXPECT_TRUE(plain->ok());
    EXPECT_EQ(plain->body(), "followed:");
}

}  // namespace
