// The unsaved-progress notice.
#include "settings/unsaved_notice.h"

#include "settings/lang.h"
#include "settings/toast_show.h"

namespace game {

// Looks up the notice's text and shows it, using the key as the text once the language component
// is gone.
void showUnsavedNotice(eng::Engine& engine) {
    ToastShow::MyShowToastMethod(engine, Lang::Get(engine, kUnsavedNoticeKey).value_or(kUnsavedNoticeKey));
}

}  // namespace game
