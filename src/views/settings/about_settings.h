#pragma once

#include <QUrl>

#include <optional>

namespace tumblers {

// The About pane's actions that other parts of the app use. The pane itself comes later.
namespace AboutSettings {
// The address of the maker's support, as the build's information property list names it; none when
// the build names none.
std::optional<QString> supportAddress();
// The new mail message to the support address, with the app's name and version as its subject.
std::optional<QUrl> feedbackURL();
// Opens that message in the user's mail app; nothing when the build names no address.
void writeFeedback();
} // namespace AboutSettings

} // namespace tumblers
