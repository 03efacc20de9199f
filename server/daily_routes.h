// The daily level's results on the graph: "POST /me/daily" keeps the first win of an
// account for a day, "GET /me/daily?day=" lists the day's results of the account and of
// its friends who play, "GET /daily/level?day=" the day's level. Module "daily" of the
// server; it deals the day's level with the pure rules library, as the game does, to
// check the moves against the proven optimum.
#pragma once

#include "server/context.h"

#include <span>
#include <string_view>

namespace srv {

[[nodiscard]] std::span<const Migration> dailyMigrations();
[[nodiscard]] std::span<const std::string_view> dailyTables();
void addDailyRoutes(Routes& server, Context& ctx);

// Today's day number: PRISMALOOP_TODAY=YYYY-MM-DD when set (tests), else the server's clock.
[[nodiscard]] int serverToday(Context& ctx);

}  // namespace srv
