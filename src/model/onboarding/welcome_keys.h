#pragma once

#include <QString>

namespace tumblers {

// The onboarding's progress in the app's defaults: Booleans written only as true, and never while the
// process runs with "-renderUI".
namespace WelcomeKeys {

inline const QString met = QStringLiteral("welcome.met");
inline const QString toured = QStringLiteral("welcome.toured");
inline const QString loginAsked = QStringLiteral("welcome.loginAsked");

// The launch argument with which the pages only show themselves.
inline constexpr char renderUIArgument[] = "-renderUI";

// Whether the pages only show themselves (renderUIArgument among the launch arguments).
bool rendersOnly();
bool isSet(const QString& key);
// Writes true under the key, unless rendersOnly().
void record(const QString& key);

} // namespace WelcomeKeys

} // namespace tumblers
