/*
 * Registers the built-in faces with Qt once, hands out their family names, and converts between
 * the app's points and Qt's. `family` goes through `families`, whose first call loads all the
 * files; the application object must exist by then, as `QFontDatabase` needs it.
 */
#include "views/kit/fonts/fonts.h"

#include <QApplication>
#include <QFontDatabase>

#include <algorithm>

namespace tumblers::Fonts {

namespace {

// Qt 6 resolves a point to 1/72 inch at 96 dots per device-independent inch.
constexpr qreal pixelsPerPoint = 96.0 / 72.0;

struct Families {
    QString rounded;
    QString roundedMedium; // the rounded face's medium cut comes as a family of its own
    QString plain;
    QString monospaced;
};

QString load(const char* resource)
{
    // A failed load gives the id -1, for which the family list is empty; the caller then gets an
    // empty name.
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(resource));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qWarning("The built-in face %s could not be loaded", resource);
        return {};
    }
    return families.first();
}

const Families& families()
{
    static const Families loaded = [] {
        Families f;
        f.rounded = load(":/type/rounded-regular.ttf");
        // Only the registration counts here: Qt picks a cut by weight within its family.
        load(":/type/rounded-bold.ttf");
        f.roundedMedium = load(":/type/rounded-medium.ttf");
        f.plain = load(":/type/plain-regular.otf");
        for (const char* cut : {":/type/plain-medium.otf", ":/type/plain-semibold.otf", ":/type/plain-bold.otf"})
            load(cut);
        f.monospaced = load(":/type/monospaced-regular.ttf");
        load(":/type/monospaced-bold.ttf");
        return f;
    }();
    return loaded;
}

} // namespace

QString family(Face face, QFont::Weight weight)
{
    const Families& f = families();
    switch (face) {
    case Face::rounded:
        // The medium cut needs its own name; if it failed to load, the regular family stands in.
        return weight == QFont::Medium && !f.roundedMedium.isEmpty() ? f.roundedMedium : f.rounded;
    case Face::plain:
        return f.plain;
    case Face::monospaced:
        return f.monospaced;
    }
    return f.plain;
}

QFont emoji(qreal points)
{
    // The system's colour emoji face, where it is installed.
    static const QString colour = [] {
        const QString face = QStringLiteral("Noto Color Emoji");
        return QFontDatabase::hasFamily(face) ? face : QString();
    }();
    QFont font;
    QStringList families{family(Face::plain)};
    if (!colour.isEmpty())
        families.prepend(colour);
    font.setFamilies(families);
    setPoints(font, points);
    return font;
}

void setPoints(QFont& font, qreal points)
{
    // 13 becomes 9.75 of Qt's points, which at 96 dots per inch is 13 pixels again. The floor
    // keeps the size above zero, as Qt requires.
    font.setPointSizeF(std::max(points, 0.5) / pixelsPerPoint);
}

qreal points(const QFont& font)
{
    // A font sized in pixels reports -1 here, so it must have been sized in points.
    return font.pointSizeF() * pixelsPerPoint;
}

void installApplicationFont()
{
    QFont font;
    font.setFamilies({family(Face::plain)});
    setPoints(font, 13);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
}

} // namespace tumblers::Fonts
