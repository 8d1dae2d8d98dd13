#pragma once

#include "support/raw_value.h"

#include <QObject>

namespace tumblers {

namespace TumblerMethodsEnum {
Q_NAMESPACE

// How the desktop-icons tumbler hides the desktop's icons. Raw value: the case name.
enum class DesktopIconsMethod { finder, desktopSetting, cover };
Q_ENUM_NS(DesktopIconsMethod)

// How the menu-bar tumbler works: hide the chosen icons, lay a clean bar over the menu bar,
// or let the system hide the whole bar. Raw value: the case name.
enum class MenuBarMethod { icons, cover, autoHide };
Q_ENUM_NS(MenuBarMethod)

} // namespace TumblerMethodsEnum

using TumblerMethodsEnum::DesktopIconsMethod;
using TumblerMethodsEnum::MenuBarMethod;

} // namespace tumblers
