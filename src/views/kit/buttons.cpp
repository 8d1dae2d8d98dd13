/*
 * Paints flat buttons by hand on top of QAbstractButton, which supplies the clicks and holds the
 * title. Pointer changes reach the base class, which turns them into a hover fraction and asks for
 * a repaint; each subclass then reads that fraction, or the plain hovered flag, in its paintEvent.
 * The titled buttons compute their width in sizeHint from the fonts and gaps that paintEvent uses,
 * so a change to one has to be made in the other as well.
 */
#include "views/kit/buttons.h"

#include "views/kit/accessibility.h"

#include "platform/apps/workspace.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/kit/tooltip.h"
#include "support/localization.h"

#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {
constexpr qreal symbolScale = 1.2; // a symbol's box next to the point size of its font

int textWidth(const QFont& font, const QString& text)
{
    // Rounded up, as a width cut to whole pixels could be too narrow for the text's last fraction.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}
} // namespace

KitButton::KitButton(QWidget* parent, bool animatesHover) : QAbstractButton(parent), animatesHover_(animatesHover)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    PointerHover::install(this, Qt::PointingHandCursor, [this](bool hovered) { setHovered(hovered); });
}

bool KitButton::isDark() const
{
    return Environment::isDark(this);
}

void KitButton::setHovered(bool hovered)
{
    // A repeated report of the same state must not start the fade again.
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    const qreal target = hovered ? 1.0 : 0.0;
    if (!animatesHover_) {
        hoverFraction_ = target;
        update();
        return;
    }
    // The fade starts from the current fraction, not from the opposite end, so a pointer that
    // leaves halfway in fades back from there without a jump.
    Motion::easeOut(this, "hover", 0.12, hoverFraction_, target, [this](const QVariant& value) {
        hoverFraction_ = value.toReal();
        update();
    });
}

PillButton::PillButton(const QString& title, const QString& systemImage, bool prominent, QWidget* parent)
    : KitButton(parent), symbol_(systemImage), prominent_(prominent)
{
    setText(title);
    setAccessibleName(title);
    setFixedHeight(26);
}

QSize PillButton::sizeHint() const
{
    // 22 is the 11 points of padding at either end. A title 50 wide asks for 72, or 91 with a
    // symbol, whose 13.2 box rounds up to 14 and brings a gap of 5.
    int width = 22 + textWidth(Theme::font(12, QFont::DemiBold), text());
    if (!symbol_.isEmpty())
        width += int(std::ceil(11 * symbolScale)) + 5;
    return {width, 26};
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    const QRectF bounds = rect();
    QColor ink;
    if (prominent_) {
        // The red keeps its gradient while hovered.
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
        gradient.setColorAt(0, Theme::recordRed().lighter(112));
        gradient.setColorAt(1, Theme::recordRed());
        painter.fillPath(capsule(bounds), gradient);
        ink = Qt::white;
    } else {
        painter.fillPath(capsule(bounds), Theme::primary(dark, 0.09 + 0.07 * hoverFraction()));
        ink = Theme::primary(dark);
    }
    const QFont font = Theme::font(12, QFont::DemiBold);
    const qreal symbolSide = symbol_.isEmpty() ? 0 : 11 * symbolScale;
    const qreal content = symbolSide + (symbol_.isEmpty() ? 0 : 5) + QFontMetricsF(font).horizontalAdvance(text());
    // Centres the symbol and title in a button wider than it needs. In a narrower one the start
    // stays at 11 and the title is shortened instead.
    qreal x = std::max(11.0, (bounds.width() - content) / 2);
    if (!symbol_.isEmpty()) {
        Glyphs::paint(painter, QRectF(x, (bounds.height() - symbolSide) / 2, symbolSide, symbolSide), symbol_, ink, 0.4);
        x += symbolSide + 5;
    }
    painter.setFont(font);
    painter.setPen(ink);
    // The extra point keeps a title from being elided over a rounding difference when the button
    // has exactly its hinted width.
    const QRectF textBox(x, 0, bounds.width() - x - 11 + 1, bounds.height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textBox.width())));
}

GlyphButton::GlyphButton(const QString& systemImage, const QString& help, QWidget* parent)
    : KitButton(parent), symbol_(systemImage)
{
    setToolTip(help);
    setAccessibleName(help.isEmpty() ? systemImage : help);
    setFixedSize(26, 26);
}

QSize GlyphButton::sizeHint() const
{
    return {26, 26};
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    const QRectF bounds = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::primary(dark, 0.09 + 0.07 * hoverFraction()));
    painter.drawEllipse(bounds);
    const QColor rest = Theme::secondary(dark);
    const QColor hover = Theme::primary(dark);
    const qreal f = hoverFraction();
    // Each channel moves in a straight line between the two inks, alpha included, since the two
    // styles may differ in opacity and not just in hue.
    const QColor ink = QColor::fromRgbF(rest.redF() + (hover.redF() - rest.redF()) * f,
                                        rest.greenF() + (hover.greenF() - rest.greenF()) * f,
                                        rest.blueF() + (hover.blueF() - rest.blueF()) * f,
                                        rest.alphaF() + (hover.alphaF() - rest.alphaF()) * f);
    const qreal side = 11 * symbolScale;
    Glyphs::paint(painter, QRectF(bounds.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), symbol_, ink,
                  0.4);
}

TintChip::TintChip(const QString& title, const QColor& tint, QWidget* parent) : KitButton(parent), tint_(tint)
{
    setText(title);
    setAccessibleName(title);
    setFixedHeight(18);
}

QSize TintChip::sizeHint() const
{
    return {12 + textWidth(Theme::font(10.5, QFont::DemiBold), text()), 18};
}

void TintChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tint_;
    // Replaces the tint's own alpha, going from 0.14 at rest to 0.26 under the pointer, while the
    // title keeps the tint as given.
    fill.setAlphaF(0.14 + 0.12 * hoverFraction());
    painter.fillPath(capsule(rect()), fill);
    painter.setFont(Theme::font(10.5, QFont::DemiBold));
    painter.setPen(tint_);
    painter.drawText(QRectF(rect()).adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
}

QString couldNotOpen(const QUrl& url)
{
    // In a mailto URL the path is the bare recipient, without the scheme or a query such as a
    // subject line.
    const QString address = url.scheme() == QLatin1String("mailto") ? url.path() : url.toString();
    return url.scheme() == QLatin1String("mailto")
               ? L("Couldn't write to %1: no mail app is set up here.").arg(address)
               : L("Couldn't open %1: no web browser is set up here.").arg(address);
}

// No hover fade is asked for, as only the underline changes and it is either there or not.
BrandLink::BrandLink(const QString& title, const QUrl& url, const QFont& font, QWidget* parent)
    : KitButton(parent, false), url_(url)
{
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(url.toString());
    setToolTip(url.toString());
    setFont(font);
    Accessibility::describe(this, QAccessible::Link, url.toString());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!platform::Workspace::shared().openURL(url_))
            Tooltip::show(mapToGlobal(rect().bottomLeft()), couldNotOpen(url_), this);
    });
}

QSize BrandLink::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
}

void BrandLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The underline goes on a copy: calling setFont on the widget while painting would schedule
    // another repaint.
    QFont shown = font();
    shown.setUnderline(isHovered());
    painter.setFont(shown);
    painter.setPen(Theme::link().resolved(isDark()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace tumblers
