/*
 * Paints the two tile forms: a wide one for a tumbler with a lasting state and a small upright one
 * for an action. Both take state, hover and press scaling from TumblerCell and override its
 * rectangles and its stateUpdated() hook. The wide tile draws directly from the current state,
 * while the action tile also remembers its last caption, so that a note and the name can
 * cross-fade. Each fixes its own height, and its painting offsets are worked out within that
 * height.
 */
#include "views/panel/home/tumbler_tile.h"

#include "views/kit/accessibility.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/panel/home/cell_paint.h"

#include <QPainter>

namespace tumblers {

using namespace CellPaint;

TumblerTile::TumblerTile(const TumblerID& id, std::function<void()> open, QWidget* parent)
    : TumblerCell(id, std::move(open), parent)
{
    // Must agree with sizeHint() and stateUpdated(), which use the same two heights.
    setFixedHeight(state().compact ? 40 : 54);
}

QSize TumblerTile::sizeHint() const
{
    return {200, state().compact ? 40 : 54};
}

void TumblerTile::stateUpdated(const CellState& before)
{
    if (before.compact != state().compact)
        setFixedHeight(state().compact ? 40 : 54);
}

QString TumblerTile::statusLine() const
{
    if (state().compact)
        return {};
    // An error, note or deadline arrives here as the subtitle and so replaces the plain state
    // word.
    return state().subtitle.value_or(id_.stateText(state().on));
}

QRectF TumblerTile::optionsRect() const
{
    // In a tile 200 pt wide this spans 174 to 192.
    return QRectF(width() - 8 - 18, (height() - 18) / 2.0, 18, 18);
}

QRectF TumblerTile::spinnerRect() const
{
    // Beside the options button, which stays hidden unless hovered.
    return QRectF(width() - 8 - 18 - 4 - 10, (height() - 10) / 2.0, 10, 10);
}

QRectF TumblerTile::cornerButton() const
{
    // The clickable corner is the rectangle in which paintEvent() draws the mark, so the two
    // cannot drift apart.
    return optionsRect();
}

void TumblerTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    const bool window = onWindow();
    const bool compact = state().compact;
    const QColor tint = id_.tint();
    // Comes before any drawing, so the surface, badge and text scale as one.
    scalePainter(painter);

    const QRectF bounds = rect();
    // One value drives both the surface and the badge, so their tints change in step.
    const qreal on = lit();
    const QColor offBorder = Theme::primary(dark, 0.06 + 0.08 * hover());
    paintSurface(painter, bounds, compact ? 12 : 14, Theme::primary(dark, window ? 0.06 : 0.07), offBorder,
                 faded(tint, window ? 0.20 : 0.24), faded(tint, 0.45), on);

    const qreal badge = compact ? 24 : 30;
    const qreal left = compact ? 8 : 10;
    const QRectF badgeRect(left, (height() - badge) / 2, badge, badge);
    paintIconBadge(painter, badgeRect, [&] {
        BadgeFace face = badgeFace(state().on);
        face.lit = on;
        return face;
    }());

    const qreal textLeft = badgeRect.right() + 9;
    const qreal textRight = width() - 8 - (state().busy ? 18 : 0);
    const QFont title = Theme::font(compact ? 11.5 : 12, QFont::DemiBold);
    const QString status = statusLine();
    const QFont statusFont = Theme::font(10.5, QFont::Normal);
    const qreal titleHeight = QFontMetricsF(title).height();
    // With no status this is 0 and the title sits alone in the middle, as in a compact tile.
    const qreal statusHeight = status.isEmpty() ? 0 : QFontMetricsF(statusFont).height() + 1;
    const qreal top = (height() - titleHeight - statusHeight) / 2;
    fittedText(painter, QRectF(textLeft, top, textRight - textLeft, titleHeight), id_.tileTitle(), title,
               Theme::primary(dark), 1, Qt::AlignLeft | Qt::AlignTop);
    if (!status.isEmpty()) {
        painter.setFont(statusFont);
        painter.setPen(state().error ? Theme::warning() : Theme::secondary(dark));
        const QRectF line(textLeft, top + titleHeight + 1, textRight - textLeft, statusHeight);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QFontMetricsF(statusFont).elidedText(status, Qt::ElideRight, line.width()));
    }

    // An error keeps the mark at full strength without the pointer; otherwise it fades in and out
    // with the hover.
    const qreal mark = state().error ? 1 : hover();
    if (mark > 0) {
        // The painter keeps this opacity, so whatever is drawn after it would fade too.
        painter.setOpacity(mark);
        cornerMark(painter, optionsRect(), 9, state().error.has_value(), dark);
    }
}

ActionTile::ActionTile(const TumblerID& id, std::function<void()> open, QWidget* parent)
    : TumblerCell(id, std::move(open), parent)
{
    setFixedHeight(height);
    // A virtual call made while the base class is being constructed would not reach this class's
    // accessibleValue(), so the value is set here.
    Accessibility::setValue(this, accessibleValue());
    setToolTip(state().error ? state().error->errorDescription() : id_.summary());
}

QSize ActionTile::sizeHint() const
{
    return {96, height};
}

QString ActionTile::accessibleValue() const
{
    // An action has no lasting state, so there is no "on" or "off" to report.
    return {};
}

void ActionTile::stateUpdated(const CellState& before)
{
    // Set on each update, because an error can come or go while the note stays the same.
    setToolTip(state().error ? state().error->errorDescription() : id_.summary());
    // When a note appears, the previous caption is the name; when it goes, the previous caption is
    // the note. One note replacing another fades from the old to the new.
    if (before.note != state().note) {
        // The note and the name cross-fade.
        previousCaption_ = before.note.value_or(id_.tileTitle());
        // Reset before the animation starts, so a repaint ahead of its first value still shows the
        // old caption.
        captionProgress_ = 0;
        Motion::easeOut(this, "caption", 0.2, 0.0, 1.0, [this](const QVariant& value) {
            captionProgress_ = value.toReal();
            update();
        });
    }
}

QString ActionTile::caption() const
{
    return state().note.value_or(id_.tileTitle());
}

QRectF ActionTile::spinnerRect() const
{
    // The spinner spans 16 to 26 down the tile and the badge 8 to 34, so both are centred at 21.
    return QRectF((width() - 10) / 2.0, 8 + 8, 10, 10);
}

void ActionTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    const bool window = onWindow();
    const QColor tint = id_.tint();
    scalePainter(painter);

    const QRectF bounds = rect();
    const qreal h = hover();
    const QColor border = state().error ? faded(Theme::warning(), 0.6) : Theme::primary(dark, 0.06 + 0.08 * h);
    surface(painter, bounds, 12, Theme::primary(dark, (window ? 0.06 : 0.07) + 0.04 * h), border);

    // The badge takes its "on" look while the action is busy or a note shows. The lines below keep
    // the "off" symbol and drop any symbol change under way, so the picture itself stays still.
    BadgeFace face = badgeFace(state().busy || state().note);
    face.symbol = id_.symbol(false);
    face.previousSymbol.clear();
    face.symbolProgress = 1;
    face.look.reset();
    paintIconBadge(painter, QRectF((width() - 26) / 2.0, 8, 26, 26), face);

    // Starts at 39, which is 5 pt below the badge, and ends at 65 of the tile's 69 pt.
    const QRectF textBox(4, 8 + 26 + 5, width() - 8, 26);
    const QFont font = Theme::font(10, QFont::Medium);
    const qreal p = std::clamp(captionProgress_, 0.0, 1.0);
    // Both captions share one box during the fade: at 0.25 the old one is drawn at 75% and the new
    // one at 25%.
    if (p < 1) {
        // Whether the old caption was a note is told from its text, so a note that reads just like
        // the name takes the name's colour.
        const bool wasNote = previousCaption_ != id_.tileTitle();
        fittedText(painter, textBox, previousCaption_, font, faded(wasNote ? tint : Theme::primary(dark), 1 - p), 2,
                   Qt::AlignHCenter | Qt::AlignTop);
    }
    fittedText(painter, textBox, caption(), font, faded(state().note ? tint : Theme::primary(dark), p), 2,
               Qt::AlignHCenter | Qt::AlignTop);

    symbol(painter, QRectF(width() - 6 - 6, 6, 6, 6), QStringLiteral("play.fill"), 6, Theme::tertiary(dark));
}

} // namespace tumblers
