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

} // namespace tumblers::platform::sim
