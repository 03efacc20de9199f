// Browser fetches: each transfer is started at once and its result taken at the next
// poll() after the browser finished it.
#include "platform/web/fetch_http.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace plat {

struct FetchHttp::Transfer : eng::HttpRequest {
    emscripten_fetch_t* fetch = nullptr;
    // What the browser reads while the transfer runs.
    std::string form;
    std::vector<std::string> headerText;
    std::vector<const char*> headers;
    bool finishedByBrowser = false;  // set from the browser's callback
    bool done_ = false, cancelled = false;
    long status_ = 0;
    std::string body_, error_;

    bool done() const override { return done_; }
    bool ok() const override { return done_ && error_.empty(); }
    long status() const override { return status_; }
    const std::string& body() const override { return body_; }
    const std::string& error() const override { return error_; }
    void cancel() override {
        if (done_) return;
        cancelled = true;
        done_ = true;
        error_ = "cancelled";
        if (fetch) {
            emscripten_fetch_close(fetch);
            fetch = nullptr;
        }
    }

    // Takes the browser's answer: a status outside 2xx, or none (the browser refused or
    // the network failed), is a failure with the text the desktop client gives.
    void take() {
        if (!fetch) return;
        status_ = fetch->status;
        if (status_ == 0) {
            error_ = "Could not connect to server";
        } else {
            // A refusal keeps what the server said (its error details), as on the desktop.
            body_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            if (status_ < 200 || status_ > 299) error_ = "HTTP status " + std::to_string(status_);
        }
        emscripten_fetch_close(fetch);
        fetch = nullptr;
        done_ = true;
    }
};

namespace {

void onFinished(emscripten_fetch_t* f) {
    if (auto* t = static_cast<FetchHttp::Transfer*>(f->userData)) t->finishedByBrowser = true;
}

}  // namespace

FetchHttp::FetchHttp() = default;

FetchHttp::~FetchHttp() {
    for (auto& t : active_) t->cancel();
}

std::shared_ptr<eng::HttpRequest> FetchHttp::get(const std::string& url) {
    eng::HttpMessage m;
    m.url = url;
    return send(m);
}

std::shared_ptr<eng::HttpRequest> FetchHttp::send(const eng::HttpMessage& message) {
    auto t = std::make_shared<Transfer>();
    auto refuse = [&](std::string why) {
        t->done_ = true;
        t->error_ = std::move(why);
        return t;
    };
    for (const auto& [name, value] : message.headers)
        if ((name + value).find_first_of("\r\n") != std::string::npos) return refuse("header with a line break");
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    const bool post = message.method == eng::HttpMessage::Method::Post;
    std::strcpy(attr.requestMethod, post ? "POST" : "GET");
    for (const auto& [name, value] : message.headers) {
        t->headerText.push_back(name);
        t->headerText.push_back(value);
    }
    if (post) {
        t->form = message.form;
        t->headerText.push_back("Content-Type");
        t->headerText.push_back("application/x-www-form-urlencoded");
        attr.requestData = t->form.data();
        attr.requestDataSize = t->form.size();
    }
    for (const std::string& h : t->headerText) t->headers.push_back(h.c_str());
    t->headers.push_back(nullptr);
    attr.requestHeaders = t->headers.data();
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = 30000;
    attr.userData = t.get();
    attr.onsuccess = onFinished;
    attr.onerror = onFinished;
    t->fetch = emscripten_fetch(&attr, message.url.c_str());
    if (!t->fetch) return refuse("Could not start the request");
    active_.push_back(t);
    return t;
}

std::size_t FetchHttp::inFlight() const {
    std::size_t n = 0;
    for (const auto& t : active_)
        if (!t->done_) ++n;
    return n;
}

void FetchHttp::poll() {
    for (auto& t : active_)
        if (!t->done_ && t->finishedByBrowser) t->take();
    std::erase_if(active_, [](const std::shared_ptr<Transfer>& t) { return t->done_; });
}

}  // namespace plat
