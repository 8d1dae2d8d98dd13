#pragma once

#include <QFont>
#include <QString>

namespace tumblers::Fonts {

// The faces built into the app (never the desktop's), loaded on first use.
enum class Face { rounded, plain, monospaced };

// The family to ask for to get `face` in `weight`; weights the face lacks fall to its nearest cut.
QString family(Face face, QFont::Weight weight = QFont::Normal);

// A font for a text that is an emoji itself (an emoji, a flag, a keycap, a symbol followed by U+FE0F),
// at `points`: the colour emoji face first, so that every emoji comes in colour, also those that the
// text faces or the desktop's hold as black-and-white symbols; the plain face for anything it lacks.
QFont emoji(qreal points);

// Loads the faces and makes the plain face at 13 points the application's font, so that every
// window, dialog and plain widget shows the app's type. The app calls it once at launch.
void installApplicationFont();

// Sets the size in points of the Mac, one point to a device-independent pixel, keeping fractions.
void setPoints(QFont& font, qreal points);
// The size in points that `setPoints` gave.
qreal points(const QFont& font);

} // namespace tumblers::Fonts
