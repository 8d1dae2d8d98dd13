#pragma once

#include "platform/apps/open_panel.h"

#include <optional>

namespace tumblers::platform::sim {

// The options of the open panel showing now, if any.
std::optional<OpenPanel::Options> openPanelShown();
// Ends the open panel showing now: OK (with a file or none) or Cancel.
void answerOpenPanel(bool ok, std::optional<QUrl> url = std::nullopt);

// Whether the colour sampler shows now.
bool colorSamplerShown();
// Ends the sampler with a colour, or cancels it.
void answerColorSampler(std::optional<QColor> color);

// The next application panel's answer: an absolute path of the Mac ("/Applications/Kite.app"), or
// none for Cancel. Answers are used in order; without one the panel shows a file dialog on a display
// and answers Cancel offscreen.
void answerApplicationPanel(const std::optional<QString>& path);
// The same with several apps chosen at once, in the panel's order.
void answerApplicationPanel(const QStringList& paths);
// The options of the last application panel run.
std::optional<OpenPanel::ApplicationOptions> lastApplicationPanel();
// How many application panels the app has run, and the folder the last one started in.
int openPanelRuns();
QString openPanelDirectory();

} // namespace tumblers::platform::sim
