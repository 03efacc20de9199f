// Device identifier from the machine id, or generated once and stored.
#include "platform/device_id.h"

#include "platform/lasting.h"
#include "platform/paths.h"
#include "platform/small_file.h"

#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace plat {

namespace {

// Takes the id from the first source that works: a hash keyed by the machine id, the id stored in
// the data folder, or fresh random bytes that it then tries to store. Both files go through
// firstLine() and parseHex(), and a failed store costs only permanence, since the caller still
// gets the new id.
constexpr std::size_t kIdBytes = 16;
// The message hashed under the machine id: changing it changes every device id.
constexpr std::string_view kAppTag = "prismaloop device id";

std::optional<std::vector<unsigned char>> parseHex(const std::string& text) {
    // 16 bytes need exactly 32 characters, so a dashed id of 36 or a line ending in a carriage
    // return is refused.
    if (text.size() != 2 * kIdBytes) return std::nullopt;
    std::vector<unsigned char> out(kIdBytes);
    std::size_t used = 0;
    if (sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr, &used, nullptr) != 0 ||
        used != kIdBytes)
        return std::nullopt;
    return out;
}

std::string toHex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing NUL: 16 bytes take 33 characters, and pop_back() drops
    // the last.
    std::string out(2 * size + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

std::string firstLine(const std::filesystem::path& file) {
    // A failed read becomes an empty line, which parseHex() refuses, so loadDeviceId() moves on to
    // its next source.
    std::string text = readSmallFile(file, nullptr, 4096).value_or("");
    return text.substr(0, text.find('\n'));
}

// Written to a temporary file, synced, then renamed, so a crash never leaves half an id.
bool storeId(const std::filesystem::path& file, const std::string& id, std::string* problem) {
    if (!ensureDirectory(file.parent_path(), problem)) return false;
    // Placed beside the target, so the rename stays within one folder and replaces the file in one
    // step.
    auto temporary = std::filesystem::path(file.string() + ".tmp");
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *problem = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    std::string text = id + "\n";
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    if (!written) *problem = std::error_code(errno, std::generic_category()).message();
    ::close(fd);
    std::error_code ec;
    if (written) std::filesystem::rename(temporary, file, ec);
    if (!written || ec) {
        if (ec) *problem = ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    if (!makeLasting()) {
        *problem = "it could not be copied to lasting storage";
        return false;
    }
    return true;
}

}  // namespace

std::string loadDeviceId(const std::filesystem::path& machineIdFile, const std::filesystem::path& dataDir,
                         eng::Log* log) {
    // A repeated call returns 1, so only a negative result is a failure; the id is then empty.
    if (sodium_init() < 0) return {};
    if (auto machine = parseHex(firstLine(machineIdFile))) {
        unsigned char id[kIdBytes];
        crypto_generichash(id, sizeof id, reinterpret_cast<const unsigned char*>(kAppTag.data()), kAppTag.size(),
                           machine->data(), machine->size());
        return toHex(id, sizeof id);
    }
    auto stored = dataDir / "device-id";
    std::string line = firstLine(stored);
    // A missing, cut or damaged line fails here, and a new id replaces it below.
    if (parseHex(line)) return line;

    unsigned char id[kIdBytes];
    randombytes_buf(id, sizeof id);
    std::string made = toHex(id, sizeof id);
    std::string problem;
    // storeId() stands before the log test so that the id is stored even when there is no log.
    if (!storeId(stored, made, &problem) && log)
        log->write("could not store the device id in " + stored.string() + " (" + problem +
                   "); it will change at the next run");
    return made;
}

}  // namespace plat
