#pragma once

namespace tumblers {

// Opens and closes the one onboarding window. The window itself comes with the tour.
namespace WelcomeOpener {
// Shows the window, creating it when there is none; on the tour, it starts over on the first tour page.
void open(bool onTour);
// Closes and forgets the window.
void close();
} // namespace WelcomeOpener

} // namespace tumblers
