// Compiled only by the layer probes: the grid machinery's own header, then the story's.
#include "core/grid_machine.h"
#include "story/level_selection.h"
