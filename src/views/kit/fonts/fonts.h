#pragma once

#include <QFont>
#include <QString>

namespace tumblers::Fonts {

// The faces built into the app (never the desktop's), loaded on first use.
enum class Face { rounded, plain, monospaced };

// The family to ask for to get `face` in `weight`; weights the face lacks fall to its nearest cut.
QString family(Face face, QFont::Weight weight = QFont::Normal);

// Loads the faces and makes the plain face at 13 points the application's font, so that every
// window, dialog and plain widget shows the app's type. The app calls it once at launch.
void installApplicationFont();

// Sets the size in points of the Mac, one point to a device-independent pixel, keeping fractions.
void setPoints(QFont& font, qreal points);
// The size in points that `setPoints` gave.
qreal points(const QFont& font);

} // namespace tumblers::Fonts
