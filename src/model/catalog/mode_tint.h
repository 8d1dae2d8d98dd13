#pragma once

#include "support/raw_value.h"

#include <QColor>
#include <QObject>

namespace tumblers {

namespace ModeTintEnum {
Q_NAMESPACE

// The twelve named colours of modes, user-defined tumblers and clock readings, in picker order.
// The raw value (stored) is the case name.
enum class ModeTint { red, orange, yellow, green, mint, teal, blue, indigo, purple, pink, brown, gray };
Q_ENUM_NS(ModeTint)

} // namespace ModeTintEnum

using ModeTintEnum::ModeTint;

// The tint's sRGB colour, opacity 1.
QColor color(ModeTint tint);

} // namespace tumblers
