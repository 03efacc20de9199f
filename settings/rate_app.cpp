// The rating link.
#include "settings/rate_app.h"

#include "settings/links.h"

namespace game {

// Passes the fixed rating link to links::open, which itself reports a failure to the player.
void RateApp::Rate_App_Button() { links::open(engine(), links::kRating); }

void RateApp::inspect(eng::Inspector& in) { in.op("Rate_App_Button", [this] { Rate_App_Button(); }); }

}  // namespace game
