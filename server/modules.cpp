// The server's modules. A module adds its schema and its routes here, one line each.
#include "server/context.h"

#include "server/accounts.h"
#include "server/daily_routes.h"
#include "server/graph.h"
#include "server/level_routes.h"
#include "server/pages.h"
#include "server/progress_routes.h"

namespace srv {
namespace {

void accountRoutes(Routes& server, Context& ctx) {
    addProgressRoutes(server, ctx);
    addLevelRoutes(server, ctx);
}

std::span<const Migration> noMigrations() { return {}; }
std::span<const std::string_view> noTables() { return {}; }

const Module kModules[] = {
    {"accounts", accountMigrations, accountTables, accountRoutes},
    {"pages", noMigrations, noTables, addPageRoutes},
    {"graph", graphMigrations, graphTables, addGraphRoutes},
    {"daily", dailyMigrations, dailyTables, addDailyRoutes},
};

}  // namespace

std::span<const Module> modules() { return kModules; }

}  // namespace srv
