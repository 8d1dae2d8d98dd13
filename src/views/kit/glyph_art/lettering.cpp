#include "views/kit/glyph_art/shapes.h"

#include <QFile>
#include <QFont>
#include <QRawFont>

namespace tumblers::GlyphShapes {

namespace {

// Outlines are taken at this many times the asked size and scaled down, so that the font engine's
// fixed-point outline coordinates stay well below a pixel at large sizes.
constexpr qreal detail = 16.0;

// The lettering fonts built into the app: a heavy rounded face, then a face for the symbols it lacks
// ("⌘"). Empty data when a font could not be read.
const QList<QByteArray>& letteringFonts()
{
    static const QList<QByteArray> fonts = [] {
        QList<QByteArray> loaded;
        for (const char* name : {":/glyph-fonts/lettering.otf", ":/glyph-fonts/lettering-symbols.ttf"}) {
            QFile file(QString::fromLatin1(name));
            loaded.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return loaded;
    }();
    return fonts;
}

// The heavy system font, when the built-in faces cannot be had.
QPainterPath systemText(const QString& string, qreal size)
{
    QFont font;
    font.setWeight(QFont::Black);
    font.setPixelSize(qMax(1, qRound(size * detail)));
    QPainterPath path;
    path.addText(0, 0, font, string);
    return path;
}

// One line of text laid out with the built-in faces, each character from the first face that has it.
QPainterPath laidOut(const QString& string, qreal size)
{
    QList<QRawFont> faces;
    for (const QByteArray& data : letteringFonts()) {
        if (data.isEmpty())
            continue;
        QRawFont face(data, size * detail, QFont::PreferNoHinting);
        if (face.isValid())
            faces.append(face);
    }
    if (faces.isEmpty())
        return systemText(string, size);
    const auto faceFor = [&](char32_t c) {
        for (int i = 0; i < faces.size(); ++i) {
            if (faces[i].supportsCharacter(c))
                return i;
        }
        return 0;
    };

    QPainterPath path;
    qreal x = 0;
    const QList<uint> characters = string.toUcs4();
    for (qsizetype start = 0; start < characters.size();) {
        // A run: the characters that come from the same face.
        const int face = faceFor(characters[start]);
        qsizetype end = start + 1;
        while (end < characters.size() && faceFor(characters[end]) == face)
            ++end;
        const QString run = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData() + start),
                                              end - start);
        const QList<quint32> glyphs = faces[face].glyphIndexesForString(run);
        const QList<QPointF> advances = faces[face].advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            path.addPath(faces[face].pathForGlyph(glyphs[i]).translated(x, 0));
            x += advances.value(i).x();
        }
        start = end;
    }
    return path;
}

} // namespace

QPainterPath text(const QString& string, qreal size, QPointF at)
{
    if (string.isEmpty() || size <= 0)
        return {};
    QPainterPath path = QTransform::fromScale(1 / detail, 1 / detail).map(laidOut(string, size));
    path.setFillRule(Qt::WindingFill);
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty())
        return {};
    // Centred by the box of the outline itself, not by the baseline or the advance.
    return path.translated(at - bounds.center());
}

} // namespace tumblers::GlyphShapes
