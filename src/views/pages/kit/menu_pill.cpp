/*
 * Draws a capsule button whose width follows its title and opens a popup menu under it. sizeHint
 * and paintEvent add up the same insets, gaps and symbol sides, so a change to one layout must be
 * made in the other. A click runs openMenu, which keeps one menu object but empties and refills it
 * through the items callback at each opening, so the entries reflect the state at that moment.
 */
#include "views/pages/kit/menu_pill.h"

#include "platform/screens/system_symbols.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/menubar/anchored_panel.h"

#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {
constexpr qreal maxWidth = 240;
constexpr qreal menuPillInset = 12;
constexpr qreal menuPillGap = 6;
constexpr qreal leadingSide = 10.5 * 1.2;
constexpr qreal menuPillChevronSide = 9 * 1.2;

QFont menuPillTitleFont()
{
    return Theme::font(12.5, QFont::DemiBold);
}
} // namespace

MenuPill::MenuPill(const QString& title, const std::optional<QString>& leading, const std::optional<QColor>& tint,
                   std::function<void(QMenu*)> items, QWidget* parent)
    : KitButton(parent), leading_(leading), tint_(tint), items_(std::move(items))
{
    setText(title);
    setAccessibleName(title);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &MenuPill::openMenu);
}

void MenuPill::setTitle(const QString& title)
{
    if (title == text())
        return;
    setText(title);
    setAccessibleName(title);
    // updateGeometry only tells a surrounding layout about the new hint; the resize fits the pill
    // at once, with or without a layout.
    updateGeometry();
    resize(sizeHint());
    update();
}

QSize MenuPill::sizeHint() const
{
    // A title 80 wide with the chevron needs 24 + 80 + 6 + 10.8 = 120.8, rounded up to 121 so that
    // a lost fraction doesn't elide the text.
    qreal width = 2 * menuPillInset + QFontMetricsF(menuPillTitleFont()).horizontalAdvance(text());
    width += leading_ ? leadingSide + menuPillGap : menuPillGap + menuPillChevronSide;
    return {int(std::ceil(std::min(width, maxWidth))), 28};
}

void MenuPill::openMenu()
{
    // menu_ is a QPointer and turns null if the menu is destroyed, in which case a new one is
    // made. The panel hold is set up once per menu, not once per opening.
    if (!menu_) {
        menu_ = new QMenu(this);
        AnchoredPanel::holdWhileShown(menu_, this);
    }
    menu_->clear();
    // Calling an empty std::function would throw, and MenuPick does construct its base with an
    // empty one before it sets its own.
    if (items_)
        items_(menu_);
    menu_->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void MenuPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const bool dark = isDark();
    const qreal hover = hoverFraction();
    QColor fill;
    if (tint_) {
        fill = *tint_;
        // Hover raises the fill's alpha from 0.18 to 0.30, replacing the tint's own alpha; the ink
        // below keeps the tint as given.
        fill.setAlphaF(float(0.18 + 0.12 * hover));
    } else {
        fill = Theme::primary(dark, 0.08 + 0.07 * hover);
    }
    const QRectF bounds = rect();
    painter.fillPath(capsule(bounds), fill);
    const QColor ink = tint_ ? *tint_ : Theme::primary(dark);
    const QFont font = menuPillTitleFont();
    // What is left for the title: at the full 240 with a chevron, 240 - 24 - 16.8 = 199.2. It can
    // be negative in a narrower pill, hence the floor of 0 on the next line.
    const qreal room = bounds.width() - 2 * menuPillInset - (leading_ ? leadingSide + menuPillGap : menuPillGap + menuPillChevronSide);
    const QString title = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, std::max(0.0, room));
    // Measured after eliding, so the chevron sits right behind the text that is drawn.
    const qreal titleWidth = QFontMetricsF(font).horizontalAdvance(title);
    qreal x = menuPillInset;
    const qreal middle = bounds.center().y();
    if (leading_) {
        Glyphs::paint(painter, QRectF(x, middle - leadingSide / 2, leadingSide, leadingSide), *leading_, ink, 0.4);
        x += leadingSide + menuPillGap;
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, titleWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     title);
    x += titleWidth;
    if (!leading_) {
        platform::drawSystemSymbol(painter, QStringLiteral("chevron.up.chevron.down"),
                                   QRectF(x + menuPillGap, middle - menuPillChevronSide / 2, menuPillChevronSide, menuPillChevronSide), 9,
                                   platform::SymbolWeight::bold, Theme::secondary(dark));
    }
}

} // namespace tumblers
