#pragma once

class QWidget;

namespace tumblers {

class WelcomeView;

// Opens and closes the one onboarding window.
namespace WelcomeOpener {
// Shows the window, creating it when there is none; on the tour, it starts over on the first tour page.
void open(bool onTour);
// Closes and forgets the window; closing puts the tour back.
void close();

// The window and its content, while there is one (kept when the user closes it).
QWidget* window();
WelcomeView* view();
} // namespace WelcomeOpener

} // namespace tumblers
