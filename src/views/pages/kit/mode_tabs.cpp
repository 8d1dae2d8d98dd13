/*
 * Draws a row of tabs, each a symbol and a title, with a capsule that slides to the chosen one.
 * setTabs supplies the content, and itemSize and paintItem read it by index. showSelection marks
 * the chosen tab and records the move in selection_, whose steps repaint the row; paintEvent then
 * places the capsule between the old and the new tab by its progress, while paintItem draws a
 * tab's content and hover.
 */
#include "views/pages/kit/mode_tabs.h"

#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"

#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {
constexpr Spring slideSpring{0.3, 0.85};
constexpr qreal modeTabsSymbolSide = 11 * 1.2;

QFont modeTabsTitleFont()
{
    return Theme::font(12, QFont::DemiBold, Theme::Design::standard);
}

// Moves position and size together, so the capsule changes width as it slides. From x 0 to x 80, a
// t of 0.25 gives 20. t is not clamped: above 1 the result goes past b.
QRectF lerp(const QRectF& a, const QRectF& b, qreal t)
{
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
            a.height() + (b.height() - a.height()) * t};
}
} // namespace

ModeTabsBase::ModeTabsBase(QWidget* parent) : PickRow(2, true, Qt::AlignHCenter, parent)
{
    setPadding(3);
}

void ModeTabsBase::setTabs(const QStringList& symbols, const QStringList& titles)
{
    // Both lists are stored before the rebuild, so that a size asked for during it is measured
    // from the new titles.
    symbols_ = symbols;
    titles_ = titles;
    rebuild(titles);
    // The tab height of 28 plus the padding of 3 above and below.
    setFixedHeight(28 + 6);
}

QSize ModeTabsBase::itemSize(int index) const
{
    const qreal text = QFontMetricsF(modeTabsTitleFont()).horizontalAdvance(titles_.value(index));
    // The 20 leaves 10 on each side, as paintItem centres the content. A title 40 wide gives 13.2
    // + 5 + 40 + 20 = 78.2, rounded up to 79.
    return {int(std::ceil(modeTabsSymbolSide + 5 + text + 20)), 28};
}

void ModeTabsBase::showSelection(std::optional<int> index, bool animated)
{
    QList<bool> chosen;
    for (int i = 0; i < count(); ++i)
        chosen.append(index == i);
    markChosen(chosen);
    // With nothing selected before, there is no place to slide from, so the capsule appears at its
    // tab directly.
    if (!animated || !selection_.current()) {
        selection_.set(index);
        repaintAll();
        return;
    }
    selection_.move(index, this, "slide", slideSpring, 0, [this] { repaintAll(); });
}

void ModeTabsBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDarkHere();
    painter.fillPath(capsule(rect()), Theme::primary(dark, 0.06));
    const std::optional<int> to = selection_.current();
    if (!to || !button(*to))
        return;
    QRectF at = button(*to)->geometry();
    const std::optional<int> from = selection_.previous();
    // Without a usable earlier tab the capsule stays at the target's own place.
    if (from && from != to && button(*from))
        at = lerp(button(*from)->geometry(), at, selection_.progress());
    painter.fillPath(capsule(at), Theme::primary(dark, 0.14));
}

void ModeTabsBase::paintItem(QPainter& painter, int index, const QRectF& rect)
{
    const bool dark = isDarkHere();
    const bool selected = selectedIndex() == index;
    // The selected tab never takes the hover capsule.
    const qreal hover = selected ? 0 : hoverWeight(index);
    if (hover > 0)
        painter.fillPath(capsule(rect), Theme::primary(dark, 0.06 * hover));
    // The selected tab has full ink at once, while the others move from secondary to primary as
    // the hover grows.
    const QColor ink = selected ? Theme::primary(dark) : blend(Theme::secondary(dark), Theme::primary(dark), hover);
    const QFont font = modeTabsTitleFont();
    const QString title = titles_.value(index);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(title);
    // Symbol, gap and text are centred as one block, so this sum must match the one in itemSize
    // apart from the side space.
    const qreal content = modeTabsSymbolSide + 5 + textWidth;
    qreal x = rect.center().x() - content / 2;
    Glyphs::paint(painter, QRectF(x, rect.center().y() - modeTabsSymbolSide / 2, modeTabsSymbolSide, modeTabsSymbolSide), symbols_.value(index),
                  ink, 0.4);
    x += modeTabsSymbolSide + 5;
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, rect.top(), textWidth + 2, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}

} // namespace tumblers
