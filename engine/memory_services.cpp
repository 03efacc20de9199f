// In-memory platform services.
#include "memory_services.h"

#include "shared_value.h"

namespace eng {

std::optional<StoredValue> MemoryStore::read(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// A false result does not say what the store now holds: a refused key leaves the old value in
// place, while failWrites leaves the new one.
bool MemoryStore::write(const std::string& key, const StoredValue& value) {
    if (refused.count(key)) return false;
    values_[key] = value;
    return !failWrites;
}

bool MemoryStore::writeAll(const StoredWrites& writes) {
    if (failWrites) return false;
    // The writes go into a copy, so a refused key halfway through the batch leaves values_ as it
    // was; the move at the end commits them all at once.
    auto next = values_;
    for (const auto& [key, value] : writes) {
        if (refused.count(key)) return false;
        next[key] = value;
    }
    values_ = std::move(next);
    return true;
}

std::optional<std::string> MemoryResources::load(const std::string& name, std::string* error) {
    auto it = texts.find(name);
    if (it != texts.end()) return it->second;
    if (error) *error = "no resource named \"" + name + "\"";
    return std::nullopt;
}

struct MemoryHttp::Pending : HttpRequest {
    Reply reply;
    bool finished = false;
    bool cancelled = false;
    bool done() const override { return finished; }
    // Integer division takes 200 to 299 as success: 204 / 100 is 2, 304 / 100 is 3.
    bool ok() const override { return finished && reply.error.empty() && reply.status / 100 == 2; }
    long status() const override { return reply.status; }
    const std::string& body() const override { return reply.body; }
    const std::string& error() const override { return reply.error; }
    void cancel() override { cancelled = true; }
};

std::shared_ptr<HttpRequest> MemoryHttp::get(const std::string& url) {
    HttpMessage m;
    m.url = url;
    return send(m);
}

std::shared_ptr<HttpRequest> MemoryHttp::send(const HttpMessage& message) {
    const std::string& url = message.url;
    // Recorded before any lookup, so held and failing requests are listed too, and those made
    // through get().
    requested.push_back(url);
    sent.push_back(message);
    auto p = std::make_shared<Pending>();
    // Held parts match anywhere in the URL and are tried before the replies, so a held URL stays
    // unanswered even if it has a canned reply.
    for (const std::string& part : held) {
        if (url.find(part) == std::string::npos) continue;
        held_.push_back(p);
        return p;
    }
    auto it = replies.find(url);
    if (it != replies.end()) {
        p->reply = it->second;
    } else {
        p->reply.status = 0;
        p->reply.error = "Couldn't connect to server";
    }
    // A status outside 2xx gets an error text, such as "HTTP status 404", unless the canned reply
    // brings its own.
    if (p->reply.error.empty() && p->reply.status / 100 != 2)
        p->reply.error = "HTTP status " + std::to_string(p->reply.status);
    // Only a weak pointer is kept: the caller owns the request, and one it drops is skipped by
    // poll() and inFlight().
    pending_.push_back(p);
    return p;
}

void MemoryHttp::poll() {
    // A cancelled request is never marked finished, so its done() stays false.
    for (auto& w : pending_)
        if (auto p = w.lock(); p && !p->cancelled) p->finished = true;
    pending_.clear();
}

std::size_t MemoryHttp::inFlight() const {
    std::size_t n = 0;
    for (const auto* list : {&pending_, &held_})
        for (const auto& w : *list)
            if (auto p = w.lock(); p && !p->cancelled) ++n;
    return n;
}

Services MemoryServiceSet::newRun(Resources* files) {
    // Only the shared values are reset. The two stores keep their contents, so a second run reads
    // what the first one saved. The returned pointers lead into this set, which must outlive the
    // engine using them.
    SharedValues::resetAll();
    Services s;
    s.plain = &plain;
    s.secure = &secure;
    s.resources = files ? files : &resources;
    s.platform = &platform;
    return s;
}

bool MemoryPlatform::openUrl(const std::string& url) {
    if (!canOpen) return false;
    opened.push_back(url);
    return true;
}

// An unknown name reads the same as a setting with an empty value.
std::string MemorySettings::get(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

}  // namespace eng
