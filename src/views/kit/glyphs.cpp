/*
 * Looks up icon art by name, paints it into a box and offers it as an icon or a widget. A name
 * goes through art(), which returns the kept drawing or finds its maker in the name table, builds
 * the art and keeps it. paint() scales that art to the box and hands names without art to the
 * platform's symbols. icon() and GlyphView both draw through paint(), so they share its rules for
 * size, softness and colour.
 */
#include "views/kit/glyphs.h"

#include "platform/screens/system_symbols.h"
#include "views/kit/glyph_art/name_table.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace Glyphs {

namespace {

using Maker = GlyphArt (*)();

// Built art by name: one entry per name shown, never replaced or evicted. Main thread only.
QHash<QString, GlyphArt>& glyphsCache()
{
    static QHash<QString, GlyphArt> built;
    return built;
}

// The drawing function of every name in the table, built on the first cache miss.
const QHash<QString, Maker>& makers()
{
    static const QHash<QString, Maker> byName = [] {
        QHash<QString, Maker> table;
        table.reserve(qsizetype(nameTable().size()));
        for (const NamedDrawing& entry : nameTable())
            table.insert(QString::fromLatin1(entry.name), entry.make);
        return table;
    }();
    return byName;
}

} // namespace

std::optional<GlyphArt> art(const QString& symbol)
{
    auto& built = glyphsCache();
    if (const auto found = built.constFind(symbol); found != built.constEnd())
        return *found;
    // A name outside the table yields a null maker. That miss is not stored, so isCached() stays
    // false for it and the next call looks again.
    const Maker make = makers().value(symbol);
    if (!make)
        return std::nullopt;
    return *built.insert(symbol, make());
}

QStringList names()
{
    QStringList list;
    for (const NamedDrawing& entry : nameTable())
        list.append(QString::fromLatin1(entry.name));
    return list;
}

bool isCached(const QString& symbol)
{
    return glyphsCache().contains(symbol);
}

void paint(QPainter& painter, const QRectF& box, const QString& symbol, const QColor& color,
           qreal softness)
{
    const qreal side = std::min(box.width(), box.height());
    // Written as a negation so that a NaN side is turned away along with zero and negative ones.
    if (!(side > 0) || !qIsFinite(side))
        return;
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const auto drawing = art(symbol);
    if (!drawing) {
        platform::drawSystemSymbol(painter, symbol, square, 0.78 * side, platform::SymbolWeight::semibold, color);
        return;
    }
    // From here on the painter works in design units: a 16 point box gives a scale of 2/3.
    const qreal scale = side / 24.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    painter.scale(scale, scale);
    const qreal softOpacity = std::clamp(softness, 0.0, 1.0);
    // The soft layer goes first so that the solid one covers it where they overlap. Its opacity
    // multiplies the colour's own: alpha 0.5 at softness 0.45 gives 0.225.
    if (softOpacity > 0 && !drawing->soft.isEmpty()) {
        QColor soft = color;
        soft.setAlphaF(float(color.alphaF() * softOpacity));
        painter.fillPath(drawing->soft, soft);
    }
    painter.fillPath(drawing->solid, color);
    painter.restore();
}

QIcon icon(const QString& symbol, const QColor& color)
{
    static QHash<QString, QIcon> icons;
    // The key holds the alpha too, so colours that differ just in opacity get separate icons.
    const QString key = symbol + QLatin1Char('|') + color.name(QColor::HexArgb);
    if (const auto found = icons.constFind(key); found != icons.constEnd())
        return *found;
    QIcon made;
    for (const qreal ratio : {1.0, 2.0}) {
        // The 2x pixmap has 32 pixels a side, but its device ratio lets the same 16 point box fill
        // it.
        QPixmap pixmap(int(16 * ratio), int(16 * ratio));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, QRectF(0, 0, 16, 16), symbol, color, 0.45);
        painter.end();
        made.addPixmap(pixmap);
    }
    icons.insert(key, made);
    return made;
}

} // namespace Glyphs

GlyphView::GlyphView(const QString& symbol, qreal size, const QColor& color, qreal softness,
                     QWidget* parent)
    : QWidget(parent), symbol_(symbol), size_(size > 0 && qIsFinite(size) ? size : 0), color_(color), softness_(softness)
{
    // The widget takes whole points: a size of 13.5 gives a side of 14, and paintEvent() centres
    // the drawing with 0.25 to spare on each side. A size that is not positive and finite was
    // stored as 0, which paints nothing.
    const int side = int(std::ceil(size_));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlyphView::setSymbol(const QString& symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void GlyphView::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void GlyphView::setSoftness(qreal softness)
{
    if (softness_ == softness)
        return;
    softness_ = softness;
    update();
}

QSize GlyphView::sizeHint() const
{
    const int side = int(std::ceil(size_));
    return {side, side};
}

void GlyphView::paintEvent(QPaintEvent*)
{
    if (size_ <= 0)
        return;
    QPainter painter(this);
    const QRectF square((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    Glyphs::paint(painter, square, symbol_, color_, softness_);
}

} // namespace tumblers
