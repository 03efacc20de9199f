// The endpoint table.
#include "protocol/endpoints.h"

#include <array>
#include <stdexcept>

namespace proto {
namespace {

constexpr Parameter test01Query[] = {
    {"data", Form::ProgressLine}, {"nom", Form::Text}, {"prenom", Form::Text}, {"fbid", Form::Decimal}};

constexpr Parameter uploadQuery[] = {
    {"data", Form::ProgressLine}, {"pushid", Form::Empty},  {"hash", Form::Digest},
    {"monnaie", Form::Balance},   {"forcebdd", Form::Fixed, "0"}, {"indices", Form::Balance},
    {"id", Form::Decimal}};
// Every name here must also stand in uploadQuery: buildRequest looks the values up by these names
// and throws for an absent one.
constexpr std::string_view uploadDigest[] = {"data", "id"};

constexpr Parameter spendQuery[] = {
    {"fbid", Form::Decimal}, {"indices", Form::Decimal}, {"method", Form::Fixed, "moins"}, {"hash", Form::Digest}};
constexpr std::string_view spendDigest[] = {"fbid", "indices"};

constexpr Parameter exchangeQuery[] = {
    {"fbid", Form::Decimal}, {"monnaie", Form::Decimal}, {"indices", Form::Decimal}, {"hash", Form::Digest}};
// Hints before price, unlike the query.
constexpr std::string_view exchangeDigest[] = {"fbid", "indices", "monnaie"};

// Shared by both registration rows of the table, which differ only in their id and key setting.
constexpr Parameter registerQuery[] = {{"deviceid", Form::DeviceId}, {"hash", Form::Digest}};
constexpr std::string_view registerDigest[] = {"deviceid"};

constexpr Parameter levelCountQuery[] = {{"deviceid", Form::DeviceId}};

// An empty key setting marks a row as unsigned: buildRequest then needs no key and checkRequest
// skips the digest. A signed row needs a query parameter named "hash", because checkRequest looks
// the digest up by that name.
const std::array<Endpoint, 7> table{{
    {Script::Test01, "Test01.php", Role::Progress, test01Query, {}, {}},
    {Script::SetAvancementFBBDD, "SetAvancementFBBDD.php", Role::Progress, uploadQuery, uploadDigest,
     setting::progressKey},
    {Script::SetGetIndicesBDD, "SetGetIndicesBDD.php", Role::Progress, spendQuery, spendDigest, setting::currencyKey},
    {Script::UseMonnaieToIndices, "UseMonnaieToIndices.php", Role::Progress, exchangeQuery, exchangeDigest,
     setting::currencyKey},
    {Script::RegisterFirst, "Set_Get_DeviceId.php", Role::Level, registerQuery, registerDigest,
     setting::registrationKeyFirst},
    {Script::RegisterSecond, "Set_Get_DeviceId.php", Role::Level, registerQuery, registerDigest,
     setting::registrationKeySecond},
    {Script::Levelsnbredeviceid, "Levelsnbredeviceid.php", Role::Level, levelCountQuery, {}, {}},
}};

}  // namespace

// The result refers to the static table, so callers may keep it. A Script value without a row
// throws, so a new enumerator needs a row here and a larger array size.
const Endpoint& endpoint(Script id) {
    for (const auto& e : table)
        if (e.id == id) return e;
    throw std::logic_error("no such endpoint");
}

std::span<const Endpoint> endpoints() { return table; }

std::string scriptPath(const Endpoint& e) {
    // Both registration rows give the same path, so a path alone does not identify an endpoint.
    std::string path = e.role == Role::Progress ? "/Prisma_Loop/" : "/";
    path += e.script;
    return path;
}

}  // namespace proto
