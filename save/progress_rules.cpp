// Main-menu start and level-win updates of the stored progress record.
#include "save/progress_rules.h"

#include "save/progress_record.h"

namespace game {

void startMainMenu(Data_Get_Set& data) {
    if (data.sauvegarde().empty()) data.sauvegarde(kDefaultProgressRecord);
}

void recordLevelWin(Data_Get_Set& data, int chapter, int level) {
    if (auto updated = applyLevelWin(data.sauvegarde(), chapter, level, data.log())) data.sauvegarde(*updated);
}

}  // namespace game
