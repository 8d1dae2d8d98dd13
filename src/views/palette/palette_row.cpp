/*
 * Paints one palette entry by hand and turns pointer events into the two callbacks its owner sets.
 * What appears follows from the entry's kind: refresh() stores the title and badge for painting
 * and accessibility, while paintMark() asks the store and the modes again at each paint. The owner
 * calls refresh() after the data behind the entry changes; the constructor calls it once, so the
 * first paint already has content. Selection is decided outside and only stored and drawn here.
 */
#include "views/palette/palette_row.h"

#include "model/catalog/mode_tint.h"
#include "model/modes/modes.h"
#include "model/search/emoji_index.h"
#include "model/search/palette_model.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "system/apps/menu_bar_icons.h"
#include "views/kit/accessibility.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/fonts/fonts.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/panel/home/tumbler_subtitle.h"
#include "views/panel/modes/mode_mark.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {

// Rows sit 8 points inside the palette, so marks start 18 points from its edge, level with the
// magnifying glass in the header.
constexpr qreal paletteRowInset = 10;
constexpr qreal markSide = 22;
constexpr qreal paletteRowSpacing = 12;
constexpr qreal minSpacer = 8;
constexpr qreal badgePadding = 9;
constexpr qreal badgeHeight = 22;

const QColor calcTint(255, 159, 10);
const QColor shortcutTint(255, 110, 156);

QFont paletteRowTitleFont()
{
    return Theme::font(13.5, QFont::DemiBold);
}

QFont badgeFont(bool tinted)
{
    return Theme::font(11.5, tinted ? QFont::Bold : QFont::DemiBold);
}

bool paletteRowIsSystemExtra(const QString& owner)
{
    return owner.startsWith(QLatin1String("com.apple.menuextra."));
}

} // namespace

// The entry is copied, but the model is held by reference and has to outlive the row. The owner
// assigns the hover callback only after construction, so it is tested when the pointer arrives and
// not here.
PaletteRow::PaletteRow(const PaletteItem& item, const PaletteModel& model, QWidget* parent)
    : QWidget(parent), item_(item), model_(model)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::describe(this, QAccessible::ListItem);
    Accessibility::setSelected(this, false);
    PointerHover::install(this, std::nullopt, [this](bool inside) {
        if (inside && hover)
            hover();
    });
    refresh();
}

void PaletteRow::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    Accessibility::setSelected(this, selected);
    update();
}

// Empty for a mode that is gone. An icon the model does not list falls back to the entry's own
// text, so it still has something to show.
QString PaletteRow::title() const
{
    switch (item_.kind()) {
    case PaletteItem::Kind::tumbler:
        return item_.tumblerID().title();
    case PaletteItem::Kind::mode: {
        const auto mode = Modes::shared().mode(item_.modeID());
        if (!mode)
            return {};
        return mode->id == Mode::recordingID() ? L("Recording Mode") : mode->name;
    }
    case PaletteItem::Kind::calc:
    case PaletteItem::Kind::shortcut:
        return item_.text();
    case PaletteItem::Kind::emoji:
        return EmojiIndex::title(item_.text()).value_or(QString());
    case PaletteItem::Kind::icon: {
        const auto icon = model_.icon(item_.text(), item_.iconIndex());
        return icon ? icon->title : item_.text();
    }
    }
    return {};
}

// The order of the tests matters for a tumbler: actions and choices answer first and never show an
// error or an on/off state. A recorded error wins over the state only if it has a subtitle;
// without one the row falls through to the plain state. A tumbler with no known state counts as
// off and gets no tint.
std::optional<PaletteRow::State> PaletteRow::badge() const
{
    switch (item_.kind()) {
    case PaletteItem::Kind::tumbler: {
        const TumblerID id = item_.tumblerID();
        TumblerStore& store = TumblerStore::shared();
        if (id.isAction())
            return State{L("Runs"), std::nullopt};
        if (id.isChoice())
            return State{L("Choose"), std::nullopt};
        if (store.errors().contains(id)) {
            if (const auto subtitle = TumblerSubtitle(id).text(store))
                return State{*subtitle, Theme::warning()};
        }
        const bool on = store.states().value(id, false);
        return State{id.stateText(on), on ? std::optional<QColor>(id.tint()) : std::nullopt};
    }
    case PaletteItem::Kind::mode: {
        const auto mode = Modes::shared().mode(item_.modeID());
        if (!mode)
            return std::nullopt;
        if (Modes::shared().session(mode->id))
            return State{L("On"), color(mode->tint)};
        return State{L("Start"), std::nullopt};
    }
    case PaletteItem::Kind::calc:
    case PaletteItem::Kind::emoji:
        return State{L("Copy"), std::nullopt};
    case PaletteItem::Kind::shortcut:
        return State{L("Run"), std::nullopt};
    case PaletteItem::Kind::icon: {
        const auto icon = model_.icon(item_.text(), item_.iconIndex());
        return State{icon && icon->isAway ? L("Hidden") : L("Open"), std::nullopt};
    }
    }
    return std::nullopt;
}

int PaletteRow::iconSide() const
{
    return paletteRowIsSystemExtra(item_.text()) ? 15 : 22;
}

// The title and badge are compared with the stored ones only to avoid announcing unchanged values
// to accessibility.
void PaletteRow::refresh()
{
    const QString title = this->title();
    const std::optional<State> badge = this->badge();
    // Fetched once and then kept for the life of the row. A null image is asked for again at the
    // next refresh.
    if (item_.kind() == PaletteItem::Kind::icon && iconImage_.isNull()) {
        const MenuBarItem menuItem{item_.text(), title, QRectF(), MenuBarScan::systemItem(item_.text())};
        iconImage_ = menuItem.icon(iconSide());
    }
    if (title != shownTitle_) {
        shownTitle_ = title;
        setAccessibleName(title);
    }
    if (badge != shownBadge_) {
        shownBadge_ = badge;
        Accessibility::setValue(this, badge ? badge->text : QString());
    }
    // Repaints even if both texts are the same, because the mark's symbol, look and lit state are
    // read at paint time and are not compared above.
    update();
}

// May leave its own font and pen on the painter, so the caller sets both again before drawing
// text.
void PaletteRow::paintMark(QPainter& painter, const QRectF& box) const
{
    switch (item_.kind()) {
    case PaletteItem::Kind::tumbler: {
        const TumblerID id = item_.tumblerID();
        TumblerStore& store = TumblerStore::shared();
        const bool on = store.states().value(id, false);
        BadgeFace face;
        face.symbol = id.symbol(on);
        face.tint = id.tint();
        face.look = store.badgeLook(id);
        face.lit = on ? 1 : 0;
        paintIconBadge(painter, box, face);
        break;
    }
    case PaletteItem::Kind::mode:
        if (const auto mode = Modes::shared().mode(item_.modeID()))
            paintModeMark(painter, box, *mode, Modes::shared().session(mode->id).has_value() ? 1.0 : 0.0);
        break;
    case PaletteItem::Kind::calc:
        paintIconBadge(painter, box, BadgeFace{QStringLiteral("equal"), calcTint, std::nullopt, 0, {}, 1});
        break;
    case PaletteItem::Kind::shortcut:
        paintIconBadge(painter, box,
                       BadgeFace{QStringLiteral("square.stack.3d.up.fill"), shortcutTint, std::nullopt, 0, {}, 1});
        break;
    case PaletteItem::Kind::emoji: {
        painter.setFont(Fonts::emoji(18));
        painter.setPen(Theme::primary(Environment::isDark(this)));
        // The 22 point box grows to 34, which gives the glyph room to be centred without being cut
        // at the mark's edge.
        painter.drawText(box.adjusted(-6, -6, 6, 6), Qt::AlignCenter, item_.text());
        break;
    }
    case PaletteItem::Kind::icon:
        if (!iconImage_.isNull()) {
            const qreal side = iconSide();
            // Centred on the mark: in a box from 10 to 32 the centre is 21, so a 15 point image
            // runs from 13.5 to 28.5.
            const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
            painter.drawImage(target, iconImage_);
        }
        break;
    }
}

void PaletteRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = Environment::isDark(this);
    const QRectF bounds = rect();
    if (selected_)
        painter.fillPath(continuousRect(bounds, 11), Theme::primary(dark, 0.1));
    // The stored title may still name a mode that has since been removed, so this asks again and
    // leaves only the highlight.
    if (item_.kind() == PaletteItem::Kind::mode && !Modes::shared().mode(item_.modeID()))
        return;

    const QRectF mark(paletteRowInset, (bounds.height() - markSide) / 2, markSide, markSide);
    paintMark(painter, mark);

    // The badge from the right edge, then the title in what is left.
    qreal right = bounds.width() - paletteRowInset;
    if (shownBadge_) {
        const bool tinted = shownBadge_->tint.has_value();
        const QFont font = badgeFont(tinted);
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(shownBadge_->text);
        // The width is rounded up to whole points before padding: a text 30.4 wide gives 31 + 18 =
        // 49. Measuring needs the same font as drawing, since tinted badges are bolder and so
        // wider.
        const qreal width = std::ceil(textWidth) + 2 * badgePadding;
        const QRectF box(right - width, (bounds.height() - badgeHeight) / 2, width, badgeHeight);
        painter.setFont(font);
        if (tinted) {
            QColor fill = *shownBadge_->tint;
            fill.setAlphaF(0.2);
            painter.fillPath(capsule(box), fill);
            painter.setPen(*shownBadge_->tint);
        } else {
            painter.setPen(Theme::secondary(dark));
        }
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, shownBadge_->text);
        right = box.left() - minSpacer;
    }
    // The title starts at 10 + 22 + 12 = 44 and ends 8 points before the badge, or at the inset if
    // there is none. A wide badge can leave nothing, so the width is held at zero or more.
    const qreal left = mark.right() + paletteRowSpacing;
    const QFont font = paletteRowTitleFont();
    painter.setFont(font);
    painter.setPen(Theme::primary(dark));
    const QString title = QFontMetricsF(font).elidedText(shownTitle_, Qt::ElideRight, std::max<qreal>(0, right - left));
    painter.drawText(QRectF(left, 0, std::max<qreal>(0, right - left), bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

// Any other button clears the flag, so a right press during a left one cancels the click.
void PaletteRow::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

// A click needs a left press and a left release that both land on this row; dragging off before
// letting go cancels it.
void PaletteRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the action runs, and the action comes last, so no member is read after the
    // callback returns.
    pressed_ = false;
    if (click && action)
        action();
}

} // namespace tumblers
