// Renders contact sheets of the icon set, offscreen: every drawn name at 32 pt with its name under it,
// light and dark, at 2x. Usage: glyph_sheet [output folder [size [name ...]]]; the default folder is the
// current one, the default size 32, and without names every name of the table is drawn.

#include "views/kit/glyphs.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

using namespace tumblers;

constexpr int columns = 8;
constexpr qreal scale = 2;

QImage sheet(const QStringList& names, qreal glyphSize, bool dark)
{
    // Cells are at least 150 wide to leave room for the name, and grow with glyphs above 130. At
    // size 32 a cell is 150 by 74.
    const qreal cellWidth = std::max<qreal>(150, glyphSize + 20), cellHeight = glyphSize + 42;
    // Rounds up, so that a last row that isn't full still counts: 9 names give (9 + 7) / 8 = 2
    // rows.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage image(QSize(int(columns * cellWidth * scale), int(rows * cellHeight * scale)), QImage::Format_ARGB32_Premultiplied);
    // From here on the painter works in logical units, and the cell sizes below need no scaling.
    image.setDevicePixelRatio(scale);
    const QColor background = dark ? QColor(30, 30, 32) : QColor(246, 246, 248);
    const QColor ink = dark ? QColor(245, 245, 247) : QColor(28, 28, 30);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont label;
    label.setPixelSize(10);
    painter.setFont(label);
    for (int i = 0; i < names.size(); ++i) {
        const QPointF origin((i % columns) * cellWidth, (i / columns) * cellHeight);
        // Centred across the cell: at size 32 the box starts (150 - 32) / 2 = 59 from its left
        // edge.
        const QRectF box(origin.x() + (cellWidth - glyphSize) / 2, origin.y() + 10, glyphSize, glyphSize);
        Glyphs::paint(painter, box, names[i], ink, 0.4);
        painter.setPen(ink);
        painter.drawText(QRectF(origin.x() + 2, origin.y() + glyphSize + 16, cellWidth - 4, 20), Qt::AlignHCenter | Qt::AlignTop,
                         painter.fontMetrics().elidedText(names[i], Qt::ElideMiddle, int(cellWidth - 4)));
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "glyph_sheet: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    // Text that isn't a number becomes 0, which the check for a positive size below turns away.
    const qreal size = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 32;
    QStringList names;
    for (int i = 3; i < argc; ++i)
        names.append(QString::fromLocal8Bit(argv[i]));
    if (names.isEmpty())
        names = Glyphs::names();
    if (size <= 0) {
        std::fprintf(stderr, "glyph_sheet: the size must be a positive number\n");
        return 1;
    }
    for (bool dark : {false, true}) {
        const QString path = out.filePath(dark ? QStringLiteral("glyphs-dark.png") : QStringLiteral("glyphs-light.png"));
        if (!sheet(names, size, dark).save(path)) {
            std::fprintf(stderr, "glyph_sheet: cannot write %s\n", qPrintable(path));
            return 1;
        }
        // Printed only after a successful save, so the output lists the files that were written.
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
