/*
 * Turns what the store holds about one tumbler into a cell's state, animations and input handling,
 * and leaves the drawing to subclasses. HomeWatch's signal runs refresh, which reads a new
 * CellState, compares it with the held one and, on a difference, starts the fades, updates the
 * spinner and the accessibility value, calls stateUpdated and emits stateChanged. Clicks run the
 * other way: a release calls clicked, which opens the page or asks the store to toggle without
 * touching state_, so the cell changes when a refresh reads the result.
 */
#include "views/panel/home/tumbler_cell.h"

#include "model/app/preferences.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/spinner.h"
#include "views/kit/theme.h"
#include "views/kit/tooltip.h"
#include "views/panel/home/home_watch.h"
#include "views/panel/home/tumbler_menu.h"
#include "views/panel/home/tumbler_subtitle.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>

namespace tumblers {

namespace {
bool sameError(const std::optional<TumblerError>& a, const std::optional<TumblerError>& b)
{
    // Two absent errors match; two present ones are compared by kind and text.
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->kind() == b->kind() && a->errorDescription() == b->errorDescription());
}
} // namespace

bool CellState::operator==(const CellState& other) const
{
    // refresh relies on this to skip unchanged cells, so a field missing from the comparison would
    // not cause a repaint when it alone changes.
    return on == other.on && busy == other.busy && sameError(error, other.error) && note == other.note &&
           subtitle == other.subtitle && look == other.look && compact == other.compact;
}

TumblerCell::TumblerCell(const TumblerID& id, std::function<void()> open, QWidget* parent)
    : QWidget(parent), id_(id), open_(std::move(open))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(id_.title());
    state_ = read();
    // Starts at its end value, so a new cell shows its state without a fade.
    lit_ = state_.on ? 1 : 0;
    symbol_ = id_.symbol(state_.on);
    Accessibility::describe(this, QAccessible::Button, accessibleValue());
    hoverTracker_ = PointerHover::install(this, std::nullopt, [this](bool hovered) { setHovered(hovered); });
    connect(&HomeWatch::shared(), &HomeWatch::changed, this, &TumblerCell::refresh);
}

TumblerCell::~TumblerCell()
{
    delete hoverTracker_;
}

CellState TumblerCell::read() const
{
    const TumblerStore& store = TumblerStore::shared();
    CellState state;
    // A tumbler the store has no entry for counts as off.
    state.on = store.states().value(id_, false);
    state.busy = store.busy().contains(id_);
    if (const auto error = store.errors().constFind(id_); error != store.errors().constEnd())
        state.error = *error;
    if (const auto note = store.notes().constFind(id_); note != store.notes().constEnd())
        state.note = *note;
    state.subtitle = TumblerSubtitle(id_).text(store);
    state.look = store.badgeLook(id_);
    state.compact = Preferences::shared().compact();
    return state;
}

void TumblerCell::refresh()
{
    CellState now = read();
    if (now == state_)
        return;
    // state_ takes the new values before the steps below, since the spinner, the accessibility
    // value and the animations read it; the old ones are kept for the comparisons and the hook.
    const CellState before = std::exchange(state_, std::move(now));
    if (before.on != state_.on) {
        // Starts from the current fraction, so a change midway turns back without a jump: switched
        // off at 0.6, it fades from 0.6 to 0.
        Motion::easeOut(this, "on", 0.18, lit_, state_.on ? 1.0 : 0.0, [this](const QVariant& value) {
            lit_ = value.toReal();
            update();
        });
        const QString symbol = id_.symbol(state_.on);
        if (symbol != symbol_) {
            previousSymbol_ = symbol_;
            symbol_ = symbol;
            symbolProgress_ = 0;
            Motion::easeOut(this, "symbol", 0.2, 0.0, 1.0, [this](const QVariant& value) {
                symbolProgress_ = value.toReal();
                update();
            });
        }
    }
    if (before.busy != state_.busy) {
        // A press still held when the work starts is let go, in line with pressable, which refuses
        // a busy cell.
        if (state_.busy)
            setPressed(false);
        placeSpinner();
    }
    Accessibility::setValue(this, accessibleValue());
    stateUpdated(before);
    update();
    Q_EMIT stateChanged();
}

void TumblerCell::stateUpdated(const CellState&) {}

QString TumblerCell::accessibleValue() const
{
    return state_.on ? QStringLiteral("On") : QStringLiteral("Off");
}

void TumblerCell::openPage() const
{
    if (open_)
        open_();
}

void TumblerCell::act(const TumblerID& id, const std::function<void()>& open)
{
    TumblerStore& store = TumblerStore::shared();
    if (store.needsSetup(id) || id.isChoice()) {
        if (open)
            open();
        // Returns even without a callback, so a tumbler that needs setup or picks a value is not
        // toggled from here.
        return;
    }
    store.toggle(id);
}

void TumblerCell::clicked(const QPointF& at)
{
    if (cornerButton().contains(at)) {
        openPage();
        return;
    }
    if (state_.busy)
        return;
    act(id_, open_);
}

bool TumblerCell::pressable(const QPointF& at) const
{
    return !state_.busy && !cornerButton().contains(at);
}

QRectF TumblerCell::cornerButton() const
{
    // An empty rectangle contains no point, so by default the whole cell acts as its body and
    // event leaves tooltips to QWidget.
    return {};
}

QString TumblerCell::bodyTip() const
{
    return {};
}

bool TumblerCell::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || cornerButton().isEmpty())
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = cornerButton().contains(help->pos()) ? L("Options and timer") : bodyTip();
    // Hiding also takes down a tip still showing from the other area.
    if (tip.isEmpty())
        Tooltip::hide();
    else
        Tooltip::show(help->globalPos(), tip, this);
    return true;
}

bool TumblerCell::isDark() const
{
    return Environment::isDark(this);
}

bool TumblerCell::onWindow() const
{
    return Environment::panelContext(this) == PanelContext::window;
}

BadgeFace TumblerCell::badgeFace(bool lit) const
{
    BadgeFace face;
    face.symbol = symbol_;
    face.previousSymbol = previousSymbol_;
    face.symbolProgress = symbolProgress_;
    face.tint = id_.tint();
    face.look = state_.look;
    face.lit = lit ? 1 : 0;
    return face;
}

void TumblerCell::scalePainter(QPainter& painter) const
{
    if (pressScale_ >= 1)
        return;
    // Moving the centre to the origin before scaling keeps it in place: at 0.97 a tile 96 wide is
    // drawn from 1.44 to 94.56. It affects only what is painted afterwards, so call it before
    // drawing.
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(pressScale_, pressScale_);
    painter.translate(-centre);
}

void TumblerCell::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    // No move event follows once the pointer has gone, so the hand cursor is put back here.
    if (!hovered && overButton_) {
        overButton_ = false;
        setCursor(Qt::ArrowCursor);
    }
    Motion::easeOut(this, "hover", 0.12, hover_, hovered ? 1.0 : 0.0, [this](const QVariant& value) {
        hover_ = value.toReal();
        update();
    });
}

void TumblerCell::setPressed(bool pressed)
{
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    Motion::easeOut(this, "press", 0.1, pressScale_, pressed ? 0.97 : 1.0, [this](const QVariant& value) {
        pressScale_ = value.toReal();
        update();
    });
}

bool TumblerCell::overButton(const QPointF& at) const
{
    return cornerButton().contains(at);
}

void TumblerCell::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = overButton(event->position());
    if (over != overButton_) {
        overButton_ = over;
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TumblerCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (pressable(event->position()))
        setPressed(true);
    // Having accepted the press, the cell also gets the matching release, even when it falls
    // outside.
    event->accept();
}

void TumblerCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The press ends wherever the button comes up, but dragging off the cell before letting go
    // cancels the click.
    setPressed(false);
    event->accept();
    if (rect().contains(event->position().toPoint()))
        clicked(event->position());
}

void TumblerCell::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = TumblerMenuItems::make(id_, open_, this);
    // popup returns at once, so the menu outlives this method and has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu takes the pointer while open, so the cell never hears it leave: when the menu closes,
    // the cell is hovered only if the pointer is over it.
    connect(menu, &QMenu::aboutToHide, this,
            [this] { setHovered(rect().contains(mapFromGlobal(QCursor::pos())) && isVisible()); });
    menu->popup(event->globalPos());
    event->accept();
}

void TumblerCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (spinner_ || state_.busy)
        placeSpinner();
}

void TumblerCell::placeSpinner()
{
    if (!state_.busy) {
        delete spinner_;
        spinner_ = nullptr;
        return;
    }
    const QRectF box = spinnerRect();
    if (!spinner_) {
        spinner_ = new Spinner(box.width(), this);
        // Mouse events over the spinner go to the cell beneath it.
        spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    spinner_->move(box.topLeft().toPoint());
    // A child created after its parent became visible stays hidden until it is shown itself.
    spinner_->show();
}

} // namespace tumblers
