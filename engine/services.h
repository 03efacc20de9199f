// Platform services the engine hands to components: stores, resources, HTTP, device.
// Each is a small interface; platform/ holds the real ones, memory_services.h the
// in-memory ones the simulator and the tests plug in.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// A stored preference is an integer or a text; absence is a separate state.
using StoredValue = std::variant<int, std::string>;
// Several keys to write as one, in order.
using StoredWrites = std::vector<std::pair<std::string, StoredValue>>;

// A key-value store with the engine's preference semantics: an absent key reads 0 or
// the empty text, a key holding the other type reads as absent for that type.
// A write that returns true is durable when the call returns. One that returns false
// was not stored; the store still reads it back for the rest of the run.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    [[nodiscard]] virtual std::optional<StoredValue> read(const std::string& key) = 0;
    virtual bool write(const std::string& key, const StoredValue& value) = 0;
    // Writes every value or none: true when all are stored (durably, as one), false when
    // the store could not, and then it holds exactly what it held before.
    [[nodiscard]] virtual bool writeAll(const StoredWrites& writes) = 0;
    // False once the store cannot keep what is written beyond this run: it could only
    // be opened in memory, or a write has failed.
    [[nodiscard]] virtual bool durable() const { return true; }

    [[nodiscard]] int getInt(const std::string& key);
    [[nodiscard]] std::string getString(const std::string& key);
    bool setInt(const std::string& key, int value) { return write(key, value); }
    bool setString(const std::string& key, const std::string& value) { return write(key, value); }
};

// The encrypted store must be initialised with its password and salt before use.
class SecureStore : public KeyValueStore {
public:
    virtual void initialise(const std::string& password, const std::string& salt) = 0;
    [[nodiscard]] virtual bool initialised() const = 0;
};

// Text resources by name: a resource N is the file N.json of a resource folder.
class Resources {
public:
    virtual ~Resources() = default;
    // The text, or nullopt with `error` set to a message naming the resource.
    [[nodiscard]] virtual std::optional<std::string> load(const std::string& name,
                                                          std::string* error = nullptr) = 0;
};

// What a request sends: a GET, or a POST with a form body (already encoded as
// application/x-www-form-urlencoded), with extra request headers.
struct HttpMessage {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::string form;
    std::vector<std::pair<std::string, std::string>> headers;
};

// One asynchronous request. Dropping the last reference cancels it; its result is only
// read by whoever still holds it, so a destroyed owner never sees an answer.
class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    [[nodiscard]] virtual bool done() const = 0;
    // Meaningful once done(): success means a 2xx status and a body. A request answered
    // with another status keeps the body the server sent (error details); a transport
    // failure has no status and no body.
    [[nodiscard]] virtual bool ok() const = 0;
    [[nodiscard]] virtual long status() const = 0;
    [[nodiscard]] virtual const std::string& body() const = 0;
    [[nodiscard]] virtual const std::string& error() const = 0;
    virtual void cancel() = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    [[nodiscard]] virtual std::shared_ptr<HttpRequest> get(const std::string& url) = 0;
    [[nodiscard]] virtual std::shared_ptr<HttpRequest> send(const HttpMessage& message) = 0;
    // Advances transfers; the engine calls it once per frame.
    virtual void poll() = 0;
    // Transfers started and neither finished nor cancelled.
    [[nodiscard]] virtual std::size_t inFlight() const = 0;
    // UTF-8 percent-encoding of a query value.
    [[nodiscard]] virtual std::string escape(const std::string& value) const;
};

// The device and the desktop or phone around the game.
class Platform {
public:
    virtual ~Platform() = default;
    [[nodiscard]] virtual std::string deviceId() = 0;
    [[nodiscard]] virtual std::string platformName() const = 0;
    // The language the system reports, as a name: "French", "English", "German"...
    [[nodiscard]] virtual std::string systemLanguage() const = 0;
    [[nodiscard]] virtual std::string clipboard() const = 0;
    virtual void setClipboard(const std::string& text) = 0;
    // True when the link could be handed to the system.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
    [[nodiscard]] virtual bool quitRequested() const = 0;
    // A short notice shown over the game for a moment.
    virtual void showNotice(const std::string& text) = 0;
    // Today in UTC as a day number since 1970-01-01 (rules/calendar.h): the system
    // clock's, or the day the run was told to take. The game reads the date only here.
    [[nodiscard]] virtual int todayUtc() const = 0;
    // Hands a text to the system's share sheet where there is one (the browser's Web
    // Share API); false when there is none, and the caller uses the clipboard.
    virtual bool shareText(const std::string& /*text*/) { return false; }
};

class SocialNetwork;
class BackgroundWork;

// Build settings (server addresses, keys, the store's password...). Values that are
// keys, passwords or salts are never logged or shown.
class Settings {
public:
    virtual ~Settings() = default;
    // The value of a setting, or the empty text when it has none.
    [[nodiscard]] virtual std::string get(const std::string& name) const = 0;
};

// Everything a running game reaches outside the engine. The engine owns none of these;
// whoever builds the engine provides them (null members get the in-memory versions).
struct Services {
    KeyValueStore* plain = nullptr;
    SecureStore* secure = nullptr;
    Resources* resources = nullptr;
    HttpClient* http = nullptr;
    Platform* platform = nullptr;
    Settings* settings = nullptr;
    SocialNetwork* social = nullptr;
    BackgroundWork* background = nullptr;
};

}  // namespace eng
