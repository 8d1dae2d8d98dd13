// The updater's window: an update available with its notes, a download under way and a refused update,
// in the dark and light appearance.

#include "shots.h"

#include "model/app/preferences.h"
#include "views/updates/update_window.h"

namespace tumblers::shots {

namespace {

using Appearance = Preferences::Appearance;
using platform::UpdateStep;

// Fills an update window with fixed sample content, shows it and grabs it after 100 ms.
// updateAdded registers three steps in two appearances, and `--only=update-` draws just those six.
// The content is the same for every picture, so what differs between them comes from the step and
// the appearance alone.
QImage updateWindow(Appearance appearance, UpdateStep step)
{
    Preferences::shared().setAppearance(appearance);
    platform::AppUpdate update;
    update.version = QStringLiteral("1.1");
    update.build = QStringLiteral("112");
    update.archiveSize = 8'400'000;
    update.notes = QStringLiteral(
        "• Modes can start when a second display is attached.\n"
        "• The palette finds emoji by their names in every language.\n"
        "• Snow falls more gently on large screens.\n"
        "• Fixed: the menu-bar clock could show twice after waking.");
    platform::UpdateWindowContent content;
    content.step = step;
    content.update = update;
    content.currentVersion = QStringLiteral("1.0");
    // With 3,100,000 of 8,400,000 bytes received, the download stands at about 37 percent.
    content.received = 3'100'000;
    // The problem and its detail are filled in for every step, not just the failed one.
    content.problem = QStringLiteral("The update couldn’t be installed.");
    content.detail = QStringLiteral(
        "Its signature doesn’t match this build’s key, so it may have been damaged or altered. Nothing was installed.");
    UpdateWindow shown;
    shown.setContent(content, nullptr);
    shown.show();
    settle(100);
    // The grab is finished before the window on the stack is destroyed, and the image keeps
    // nothing of it.
    return grab(&shown);
}

const bool updateAdded = [] {
    for (const auto& [suffix, appearance] :
         {std::pair{QStringLiteral("dark"), Appearance::dark}, std::pair{QStringLiteral("light"), Appearance::light}}) {
        // A plain copy for the lambdas to hold by value, as they run long after this loop and its
        // list are gone.
        const Appearance look = appearance;
        add({QStringLiteral("update-available-") + suffix, [look] { return updateWindow(look, UpdateStep::available); }});
        add({QStringLiteral("update-downloading-") + suffix, [look] { return updateWindow(look, UpdateStep::downloading); }});
        add({QStringLiteral("update-error-") + suffix, [look] { return updateWindow(look, UpdateStep::failed); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots
