/*
 * Lays out and paints one full-width list row and decides what a click on it does. Geometry runs
 * from the right edge inward: controlRect() places the switch or pill, spinnerRect() sits to its
 * left, and the text in paintEvent() gets what remains after the badge. Painting, hit testing and
 * the spinner share these rectangles, so a change to one moves them together. The knob's drawn
 * position is kept apart from the tumbler's state, and stateUpdated() moves it toward each new
 * state.
 */
#include "views/panel/home/tumbler_row.h"

#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/badges/mac_switch.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/panel/home/cell_paint.h"

#include <QMouseEvent>
#include <QPainter>

namespace tumblers {

using namespace CellPaint;

TumblerRow::TumblerRow(const TumblerID& id, std::function<void()> open, QWidget* parent)
    : TumblerCell(id, std::move(open), parent)
{
    // Puts the knob at its end position at once, so a row built for a tumbler that is already on
    // shows no slide.
    knob_ = state().on ? 1 : 0;
    setFixedHeight(state().compact ? 34 : 44);
}

QSize TumblerRow::sizeHint() const
{
    return {404, state().compact ? 34 : 44};
}

QString TumblerRow::accessibleValue() const
{
    return state().on ? QStringLiteral("On") : QStringLiteral("Off");
}

void TumblerRow::stateUpdated(const CellState& before)
{
    // The height is fixed, so a change of compactness has to set it again, with the same numbers
    // as sizeHint().
    if (before.compact != state().compact)
        setFixedHeight(state().compact ? 34 : 44);
    if (before.on != state().on) {
        // Starts from `knob_`, the position now drawn, not from 0 or 1, so a state that flips back
        // in mid-slide does not make the knob jump.
        Motion::spring(this, "knob", Spring{0.22, 0.85}, knob_, state().on ? 1.0 : 0.0, [this](const QVariant& value) {
            knob_ = value.toReal();
            update();
        });
    }
}

TumblerRow::Control TumblerRow::control() const
{
    if (id_.isAction())
        return Control::verb;
    if (id_.isChoice())
        return Control::choose;
    return Control::toggle;
}

QString TumblerRow::controlTitle() const
{
    switch (control()) {
    case Control::verb:
        return id_.actionVerb();
    case Control::choose:
        return L("Choose");
    case Control::toggle:
        break;
    }
    return {};
}

QRectF TumblerRow::controlRect() const
{
    // The chevron takes the last 12 pt, 10 pt after the control.
    const qreal right = width() - 8 - 8 - 10;
    // In a row 404 pt wide `right` is 378, so a 30 pt switch spans 348 to 378.
    if (control() == Control::toggle) {
        const qreal w = switchWidth();
        const qreal h = MacSwitch::trackHeight(w);
        return QRectF(right - w, (height() - h) / 2, w, h);
    }
    const qreal w = pillWidth(controlTitle());
    return QRectF(right - w, (height() - 26) / 2.0, w, 26);
}

bool TumblerRow::controlEnabled() const
{
    return control() != Control::toggle || !state().busy;
}

QRectF TumblerRow::spinnerRect() const
{
    const QRectF control = controlRect();
    // Ends 10 pt before the control: with the control at 348 the spinner spans 322 to 338.
    return QRectF(control.left() - 10 - 16, (height() - 16) / 2.0, 16, 16);
}

void TumblerRow::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    Accessibility::setValue(this, accessibleValue());
    update();
}

bool TumblerRow::pressable(const QPointF&) const
{
    return false; // rows do not shrink
}

void TumblerRow::clicked(const QPointF& at)
{
    // The click area is larger than the drawn control, so that a near miss does not open the page.
    // A 26 pt pill takes clicks over 34 pt, the full height of a compact row. overButton() keeps
    // to the bare rectangle.
    if (!controlRect().adjusted(-2, -4, 2, 4).contains(at)) {
        openPage();
        return;
    }
    // A click on a busy switch ends here and does nothing; it does not fall back to opening the
    // page.
    if (!controlEnabled())
        return;
    switch (control()) {
    case Control::choose:
        openPage();
        break;
    case Control::verb:
    case Control::toggle:
        // A switch keeps its drawn state; the store's change moves it.
        if (TumblerStore::shared().needsSetup(id_))
            openPage();
        else
            TumblerStore::shared().toggle(id_);
        break;
    }
}

bool TumblerRow::overButton(const QPointF& at) const
{
    return controlRect().contains(at);
}

void TumblerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    const bool compact = state().compact;
    const QRectF bounds = rect();
    if (highlighted_)
        surface(painter, bounds, 10, Theme::primary(dark, 0.09), QColor());
    if (hover() > 0)
        surface(painter, bounds, 10, Theme::primary(dark, 0.06 * hover()), QColor());

    const qreal badge = compact ? 24 : 28;
    const QRectF badgeRect(8, (height() - badge) / 2, badge, badge);
    BadgeFace face = badgeFace(state().on);
    face.lit = lit();
    paintIconBadge(painter, badgeRect, face);

    const QRectF controlBox = controlRect();
    const qreal textLeft = badgeRect.right() + 10;
    // While busy the text stops before the spinner, otherwise before the control.
    const qreal textRight = (state().busy ? spinnerRect().left() : controlBox.left()) - 4;
    const QFont title = Theme::font(compact ? 12.5 : 13.5, QFont::DemiBold);
    const std::optional<QString> status = compact ? std::nullopt : state().subtitle;
    const QFont statusFont = Theme::font(11, QFont::Normal);
    const QFontMetricsF titleMetrics(title);
    const qreal titleHeight = titleMetrics.height();
    // The extra 1 pt is the gap between the lines. Without a status this is 0, which centres the
    // title alone.
    const qreal statusHeight = status ? QFontMetricsF(statusFont).height() + 1 : 0;
    const qreal top = (height() - titleHeight - statusHeight) / 2;
    // In a very narrow row the control can lie left of the text's start; the floor of 0 keeps the
    // width from going negative.
    const qreal width = std::max(0.0, textRight - textLeft);
    painter.setFont(title);
    painter.setPen(Theme::primary(dark));
    painter.drawText(QRectF(textLeft, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     titleMetrics.elidedText(id_.title(), Qt::ElideRight, width));
    if (status) {
        painter.setFont(statusFont);
        painter.setPen(state().error ? Theme::warning() : Theme::secondary(dark));
        painter.drawText(QRectF(textLeft, top + titleHeight + 1, width, statusHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QFontMetricsF(statusFont).elidedText(*status, Qt::ElideRight, width));
    }

    if (control() == Control::toggle)
        MacSwitch::paint(painter, controlBox, knob_, id_.tint(), controlEnabled(), dark);
    else
        pill(painter, controlBox, controlTitle(), isOverButton() ? 1 : 0, dark);

    // The opacity stays set on the painter, so the chevron has to be drawn last.
    painter.setOpacity(0.5 + 0.5 * hover());
    symbol(painter, QRectF(this->width() - 8 - 12, (height() - 12) / 2.0, 12, 12), QStringLiteral("chevron.right"), 9,
           Theme::tertiary(dark));
}

} // namespace tumblers
