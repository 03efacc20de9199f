// Every script the game calls on its servers: where it lives, its query in order,
// what its digest covers and which key signs it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace proto {

enum class Role { Progress, Level };

// What a parameter's value may hold.
enum class Form {
    Decimal,       // 1-20 decimal digits: social ids, record ids, counts, prices
    Balance,       // an optional "-" and 1-10 digits: a balance echoed back to the server
    ProgressLine,  // eight decimals joined by "," (travels raw, commas unencoded)
    DeviceId,      // 1-128 ASCII letters, digits and "-"
    Text,          // free UTF-8 text of at most 200 bytes, percent-encoded on the way
    Empty,         // always sent as "name="
    Fixed,         // always the same value
    Digest,        // the request's digest, 32 lower-case hexadecimal digits
};

struct Parameter {
    std::string_view name;
    Form form;
    std::string_view fixed = {};  // the value of a Fixed parameter
};

enum class Script {
    Test01,
    SetAvancementFBBDD,
    SetGetIndicesBDD,
    UseMonnaieToIndices,
    RegisterFirst,   // Set_Get_DeviceId.php signed with the first registration key
    RegisterSecond,  // the same script signed with the second key
    Levelsnbredeviceid,
};

struct Endpoint {
    Script id;
    std::string_view script;  // file name, e.g. "Test01.php"
    Role role;
    std::span<const Parameter> query;        // in the order they travel
    std::span<const std::string_view> digestOver;  // parameter names, in digest order
    std::string_view keySetting;             // the setting holding the key; empty: unsigned
};

[[nodiscard]] const Endpoint& endpoint(Script id);
[[nodiscard]] std::span<const Endpoint> endpoints();

// The path of a script on its server: "/Prisma_Loop/Test01.php" for the progress
// server's scripts, "/Set_Get_DeviceId.php" for the level server's.
[[nodiscard]] std::string scriptPath(const Endpoint& e);

// The setting names of the three addresses and four keys, shared with the server.
namespace setting {
inline constexpr char progressServer[] = "progress_server";
inline constexpr char levelServer[] = "level_server";
inline constexpr char connectivityProbe[] = "connectivity_probe";
inline constexpr char progressKey[] = "progress_key";
inline constexpr char currencyKey[] = "currency_key";
inline constexpr char registrationKeyFirst[] = "registration_key_first";
inline constexpr char registrationKeySecond[] = "registration_key_second";
}  // namespace setting

}  // namespace proto
