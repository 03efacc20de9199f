// The page loop's sleeps.
#include "pacing.h"

#include <algorithm>

namespace fe {

double Pacing::after(const Pass& pass) {
    // Events that came during the sleep are taken at the next display frame; whether they
    // keep the loop awake is for that pass to tell.
    if (pass.catchUp && !pass.painted && !pass.busy) return 0;
    if (pass.painted || pass.input || pass.busy) {
        still_ = 0;
        return 0;
    }
    if (still_ < kSettlePasses) ++still_;
    if (still_ < kSettlePasses) return 0;
    const double sleep = std::min(kHeartbeat, pass.nextWake.value_or(kHeartbeat));
    // Less than a display frame away: the next frame comes as soon.
    return sleep < 1.0 / 60 ? 0 : sleep;
}

}  // namespace fe
