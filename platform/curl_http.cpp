// libcurl multi transfers, one easy handle per request.
#include "platform/curl_http.h"

#include <curl/curl.h>

#include <mutex>

namespace plat {

// Shared by the client and its requests, so a request that outlives the client
// still detaches from a live multi handle.
struct CurlHttp::Multi {
    CURLM* handle = nullptr;
    std::size_t active = 0;
    Multi() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        handle = curl_multi_init();
    }
    ~Multi() { curl_multi_cleanup(handle); }
};

namespace {

// Leaves the multi handle when it finishes, is cancelled, or its last reference goes.
class CurlRequest : public eng::HttpRequest {
public:
    CurlRequest(std::shared_ptr<CurlHttp::Multi> multi, const eng::HttpMessage& message,
                const CurlHttp::Timeouts& timeouts, const std::string& caFile)
        : multi_(std::move(multi)), easy_(curl_easy_init()) {
        errorText_[0] = '\0';
        if (!easy_ || !multi_->handle) {
            finish("cannot start an HTTP transfer");
            return;
        }
        for (const auto& [name, value] : message.headers) {
            // A header that would split the request is refused, never sent.
            if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
                value.find_first_of("\r\n") != std::string::npos) {
                finish("malformed request header");
                return;
            }
            curl_slist* more = curl_slist_append(headers_, (name + ": " + value).c_str());
            if (!more) {
                finish("cannot start an HTTP transfer");
                return;
            }
            headers_ = more;
        }
        curl_easy_setopt(easy_, CURLOPT_URL, message.url.c_str());
        if (headers_) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        if (message.method == eng::HttpMessage::Method::Post) {
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, static_cast<long>(message.form.size()));
            curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, message.form.c_str());
        }
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlRequest::onBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, timeouts.connectSeconds);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT, timeouts.totalSeconds);
        // A request carrying headers (credentials) is never followed elsewhere.
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, headers_ ? 0L : 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
        // Tokens and signed requests travel here: https is checked, never trusted blindly.
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, caFile.c_str());
        if (curl_multi_add_handle(multi_->handle, easy_) != CURLM_OK) {
            finish("cannot start an HTTP transfer");
            return;
        }
        attached_ = true;
        ++multi_->active;
    }

    ~CurlRequest() override {
        detach();
        curl_easy_cleanup(easy_);
        curl_slist_free_all(headers_);
    }

    bool done() const override { return done_; }
    bool ok() const override { return done_ && error_.empty(); }
    long status() const override { return status_; }
    const std::string& body() const override { return body_; }
    const std::string& error() const override { return error_; }
    void cancel() override { detach(); }

    // Called by poll() when curl reports the transfer over. A cancelled request is
    // detached, so curl never reports it and it never becomes done.
    void complete(CURLcode result) {
        detach();
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status_);
        if (result != CURLE_OK)
            finish(errorText_[0] ? errorText_ : curl_easy_strerror(result));
        else if (status_ < 200 || status_ > 299)
            finish("HTTP status " + std::to_string(status_), true);
        else
            finish({});
    }

private:
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
        static_cast<CurlRequest*>(self)->body_.append(data, size * count);
        return size * count;
    }

    void detach() {
        if (!attached_) return;
        curl_multi_remove_handle(multi_->handle, easy_);
        attached_ = false;
        --multi_->active;
    }

    // A transport failure drops whatever partial body came; an answer with a status
    // outside 2xx keeps its body, which may explain the refusal.
    void finish(std::string error, bool keepBody = false) {
        error_ = std::move(error);
        if (!error_.empty() && !keepBody) body_.clear();
        done_ = true;
    }

    std::shared_ptr<CurlHttp::Multi> multi_;
    CURL* easy_;
    curl_slist* headers_ = nullptr;
    char errorText_[CURL_ERROR_SIZE];
    std::string body_;
    std::string error_;
    long status_ = 0;
    bool attached_ = false;
    bool done_ = false;
};

}  // namespace

CurlHttp::CurlHttp(Timeouts timeouts) : multi_(std::make_shared<Multi>()), timeouts_(timeouts) {}

CurlHttp::~CurlHttp() = default;

std::shared_ptr<eng::HttpRequest> CurlHttp::get(const std::string& url) {
    eng::HttpMessage m;
    m.url = url;
    return send(m);
}

std::shared_ptr<eng::HttpRequest> CurlHttp::send(const eng::HttpMessage& message) {
    return std::make_shared<CurlRequest>(multi_, message, timeouts_, caFile_);
}

void CurlHttp::poll() {
    if (!multi_->handle || multi_->active == 0) return;
    int running = 0;
    curl_multi_perform(multi_->handle, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_->handle, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURLcode result = message->data.result;
        void* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        // Only live requests are attached (a request detaches before it dies), and
        // complete() removes the handle, which curl allows while reading messages.
        static_cast<CurlRequest*>(owner)->complete(result);
    }
}

std::size_t CurlHttp::inFlight() const { return multi_->active; }

}  // namespace plat
