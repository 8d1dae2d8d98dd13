/*
 * Builds the one shared set of controllers, whose headers are included here because unique_ptr can
 * only create and delete complete types and the class's own header merely declares them.
 */
#include "system/controllers/controllers.h"

#include "support/shared.h"
#include "system/apps/last_window_watcher.h"
#include "system/apps/leave_hider.h"
#include "system/apps/menu_bar_icons.h"
#include "system/input/cleaning_mode.h"
#include "system/input/hyper_key.h"
#include "system/input/keyboard_lock.h"
#include "system/input/pointer_hider.h"
#include "system/input/quit_guard.h"
#include "system/overlays/mic_sign.h"
#include "system/overlays/screen_cover.h"
#include "system/overlays/snow.h"
#include "system/overlays/spotlight.h"

namespace tumblers {

Controllers& Controllers::shared()
{
    return Shared::instance<Controllers>();
}

// Members are built in the order the header declares them, whatever the order of this list, so a
// new controller goes at the same place in both.
Controllers::Controllers()
    : desktopCover_(std::make_unique<DesktopCover>()),
      backdrop_(std::make_unique<Backdrop>()),
      menuBarCover_(std::make_unique<MenuBarCover>()),
      menuBarIcons_(std::make_unique<MenuBarIcons>()),
      keyboardLock_(std::make_unique<KeyboardLock>()),
      spotlight_(std::make_unique<Spotlight>()),
      snow_(std::make_unique<Snow>()),
      pointerHider_(std::make_unique<PointerHider>()),
      cleaning_(std::make_unique<CleaningMode>()),
      leaveHider_(std::make_unique<LeaveHider>()),
      quitGuard_(std::make_unique<QuitGuard>()),
      lastWindow_(std::make_unique<LastWindowWatcher>()),
      hyperKey_(std::make_unique<HyperKey>()),
      micSign_(std::make_unique<MicSign>())
{
}

// Defaulted here rather than in the header, where the controllers are incomplete types; they are
// destroyed in reverse order, micSign_ first.
Controllers::~Controllers() = default;

} // namespace tumblers
