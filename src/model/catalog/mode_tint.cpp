/*
 * Turns a tint into its fixed colour through one switch, fully opaque because fromRgb is given no
 * alpha. The switch has no default case, so a compiler that checks enum switches can point out a
 * tint that has no colour.
 */
#include "model/catalog/mode_tint.h"

namespace tumblers {

QColor color(ModeTint tint)
{
    switch (tint) {
    case ModeTint::red: return QColor::fromRgb(255, 90, 95); // the app's record red
    case ModeTint::orange: return QColor::fromRgb(255, 159, 67);
    case ModeTint::yellow: return QColor::fromRgb(255, 212, 38);
    case ModeTint::green: return QColor::fromRgb(91, 214, 138);
    case ModeTint::mint: return QColor::fromRgb(102, 212, 207);
    case ModeTint::teal: return QColor::fromRgb(47, 184, 201);
    case ModeTint::blue: return QColor::fromRgb(58, 141, 255);
    case ModeTint::indigo: return QColor::fromRgb(110, 108, 242);
    case ModeTint::purple: return QColor::fromRgb(175, 82, 222);
    case ModeTint::pink: return QColor::fromRgb(255, 107, 157);
    case ModeTint::brown: return QColor::fromRgb(176, 138, 94);
    case ModeTint::gray: return QColor::fromRgb(142, 142, 147);
    }
    // Reached only by a value outside the twelve cases, which gets the same colour as gray.
    return QColor::fromRgb(142, 142, 147);
}

} // namespace tumblers
