// Compiled only by the layer probes: a screen's own header, then the settings' texts.
#include "screens/level_flow.h"
#include "settings/lang.h"
