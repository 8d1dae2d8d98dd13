#pragma once

#include <QString>

#include <optional>

namespace tumblers::platform::sim {

// The next open panel's answer: an absolute path of the Mac ("/Applications/Kite.app"), or none for
// Cancel. Answers are used in order; without one the panel shows a file dialog on a display and
// answers Cancel offscreen.
void answerOpenPanel(const std::optional<QString>& path);
// How many panels the app has run, and the folder the last one started in.
int openPanelRuns();
QString openPanelDirectory();

} // namespace tumblers::platform::sim
