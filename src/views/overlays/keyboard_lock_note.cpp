/*
 * Shows a keyboard lock's state on a floating card. The lock owns that state: its phase and escape
 * signals and a tick every second all lead to refresh(), which reads it afresh and updates labels,
 * keycaps and badge, while a change in the blocked keys only shakes the badge. The badge asks the
 * note for tint, ring and lock state each time it paints. The lock may go first, so it is held in
 * a QPointer and checked before use.
 */
#include "views/overlays/keyboard_lock_note.h"

#include "support/clock.h"
#include "support/localization.h"
#include "system/input/keyboard_lock.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/overlays/floating_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace tumblers {

namespace {

QLabel* keyboardLockNoteLabel(const QString& text, double points, QFont::Weight weight, double opacity, QWidget* parent,
              Theme::Design design = Theme::Design::standard)
{
    auto* l = new QLabel(text, parent);
    l->setFont(Theme::font(points, weight, design));
    QPalette palette = l->palette();
    // A fixed white rather than a theme colour, because the card behind is nearly black in light
    // and dark mode alike.
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, opacity));
    l->setPalette(palette);
    return l;
}

// A closed or open padlock, drawn into `box`.
QPainterPath padlock(const QRectF& box, bool open)
{
    QPainterPath body;
    // The body takes the lower 55% of the box. In the badge's 12 × 15 box it starts 6.75 down and
    // is 8.25 tall.
    const QRectF bodyRect(box.left(), box.top() + box.height() * 0.45, box.width(), box.height() * 0.55);
    body.addRoundedRect(bodyRect, box.width() * 0.14, box.width() * 0.14);
    const double shackleWidth = box.width() * 0.62;
    // In that box the shackle is 7.44 wide, centred when closed and moved 3.6 to the right when
    // open.
    const double left = box.center().x() - shackleWidth / 2 + (open ? box.width() * 0.3 : 0);
    QPainterPath shackle;
    shackle.moveTo(left, bodyRect.top());
    shackle.lineTo(left, box.top() + shackleWidth / 2);
    shackle.arcTo(QRectF(left, box.top(), shackleWidth, shackleWidth), 180, -180);
    // The right leg of a closed lock reaches the body at 6.75; an open one stops 4.46 down, which
    // leaves the gap.
    shackle.lineTo(left + shackleWidth, open ? box.top() + shackleWidth * 0.6 : bodyRect.top());
    QPainterPathStroker stroker;
    stroker.setWidth(box.width() * 0.16);
    stroker.setCapStyle(Qt::RoundCap);
    // The shackle is only a line, so it is stroked into an outline that one brush can fill
    // together with the body.
    return body.united(stroker.createStroke(shackle));
}

} // namespace

Keycap::Keycap(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void Keycap::set(bool filled, const QColor& tint)
{
    tint_ = tint;
    // refresh() calls this every second, mostly with nothing new. The tint may still differ, so
    // the cap repaints, but the spring runs only when `filled` changes.
    if (filled_ == filled) {
        QWidget::update();
        return;
    }
    filled_ = filled;
    Motion::spring(this, "scale", Spring{0.25, 0.55}, scale_, filled ? 1.08 : 1.0, [this](const QVariant& value) {
        scale_ = value.toDouble();
        QWidget::update();
    });
}

void Keycap::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle the cap grows evenly to all sides.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale_, scale_);
    const QRectF cap(-11.5, -7.5, 23, 15);
    if (filled_) {
        QColor glow = tint_;
        glow.setAlphaF(0.5);
        paintGlow(p, cap, 5, glow, 4);
    }
    p.setBrush(filled_ ? tint_ : QColor::fromRgbF(1, 1, 1, 0.07));
    p.setPen(QPen(filled_ ? tint_ : QColor::fromRgbF(1, 1, 1, 0.16), 1));
    p.drawPath(continuousRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), 4.5));
    p.setFont(Theme::font(8, QFont::DemiBold, Theme::Design::rounded));
    p.setPen(filled_ ? QColor::fromRgbF(0, 0, 0, 0.8) : QColor::fromRgbF(1, 1, 1, 0.55));
    p.drawText(cap, Qt::AlignCenter, QStringLiteral("esc"));
}

// The lock badge: a faint circle, the ring of the time left, and the lock itself, which shakes for
// every key held back.
class KeyboardLockNote::Badge : public QWidget {
public:
    explicit Badge(KeyboardLockNote& note) : QWidget(&note), note_(note) { setFixedSize(46, 46); }

    void shake()
    {
        if (Motion::reduced())
            return;
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(260);
        // Steps are given as fractions of the 260 ms: 4 to the left at 50 ms, 4 to the right at
        // 120, 2 to the left at 180, then back to 0. Ending on 0 matters, since offset_ keeps the
        // last value.
        animation->setKeyValueAt(0, 0.0);
        animation->setKeyValueAt(50.0 / 260, -4.0);
        animation->setKeyValueAt(120.0 / 260, 4.0);
        animation->setKeyValueAt(180.0 / 260, -2.0);
        animation->setKeyValueAt(1, 0.0);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            offset_ = value.toDouble();
            QWidget::update();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // 1.25 is half the pen's width, so the ring is not cut off at the widget's edge.
        const QRectF bounds = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1), 2.5));
        p.drawEllipse(bounds);
        const QColor tint = note_.tint();
        if (const auto fraction = note_.ringFraction(); fraction && *fraction > 0) {
            p.setPen(QPen(tint, 2.5, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. The
            // arc starts at the top and the minus sign runs it clockwise: a fraction of 0.25 gives
            // -1440 and ends at three o'clock.
            p.drawArc(bounds, 90 * 16, -int(std::round(*fraction * 360 * 16)));
        }
        // The ring is already drawn, so the shift moves only the square and its padlock.
        p.translate(offset_, 0);
        const QRectF square(8, 8, 30, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawPath(continuousRect(square, 8));
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.78));
        p.drawPath(padlock(square.adjusted(9, 7, -9, -8), !note_.locked()));
    }

private:
    KeyboardLockNote& note_;
    double offset_ = 0;
};

KeyboardLockNote::KeyboardLockNote(KeyboardLock& lock) : lock_(&lock)
{
    makeFloatingPanel(this, true, false);
    setFixedSize(400, 86);

    auto* row = new QHBoxLayout(this);
    // The card takes the panel's width and is centred in its height (46 + 2 × 10 of 86); its own
    // margins are 12 leading, 16 trailing, 10 above and below.
    row->setContentsMargins(12, 20, 16, 20);
    row->setSpacing(12);
    badge_ = new Badge(*this);
    row->addWidget(badge_);

    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    title_ = keyboardLockNoteLabel(QString(), 13, QFont::DemiBold, 1, this);
    column->addWidget(title_);
    detail_ = keyboardLockNoteLabel(L("The keys are yours again"), 11.5, QFont::Normal, 0.55, this);
    column->addWidget(detail_);
    pressRow_ = new QWidget(this);
    auto* press = new QHBoxLayout(pressRow_);
    press->setContentsMargins(0, 0, 0, 0);
    press->setSpacing(6);
    press->addWidget(keyboardLockNoteLabel(L("Press"), 11.5, QFont::Normal, 0.55, pressRow_));
    auto* caps = new QHBoxLayout;
    caps->setSpacing(3);
    for (int i = 0; i < 5; ++i) {
        keycaps_.append(new Keycap(pressRow_));
        caps->addWidget(keycaps_.last());
    }
    press->addLayout(caps);
    press->addWidget(keyboardLockNoteLabel(L("to unlock"), 11.5, QFont::Normal, 0.55, pressRow_));
    column->addWidget(pressRow_);
    row->addLayout(column);
    row->addStretch(1);
    row->addSpacing(8);

    timeLeft_ = keyboardLockNoteLabel(QString(), 15, QFont::Medium, 0.55, this, Theme::Design::monospaced);
    row->addWidget(timeLeft_);

    connect(&lock, &KeyboardLock::phaseChanged, this, &KeyboardLockNote::refresh);
    connect(&lock, &KeyboardLock::escapesChanged, this, &KeyboardLockNote::refresh);
    connect(&lock, &KeyboardLock::blockedChanged, this, &KeyboardLockNote::shake);
    // A note still fading out when its lock goes goes at once.
    connect(&lock, &QObject::destroyed, this, [this] {
        // The signal comes from the QObject destructor, when nothing of KeyboardLock is left to
        // read. The note therefore only hides, and the event loop deletes it later.
        hide();
        deleteLater();
    });
    // Time left and ring shrink without any signal from the lock, so the clock has to drive them.
    Clock::everySecond(this, [this] { refresh(); });
    refresh();
}

QString KeyboardLockNote::title() const
{
    return title_->text();
}

QString KeyboardLockNote::detail() const
{
    // isVisibleTo tells what refresh() chose even while the note itself is not on screen, where
    // isVisible would be false.
    return detail_->isVisibleTo(this) ? detail_->text() : QString();
}

std::optional<QString> KeyboardLockNote::timeLeft() const
{
    if (!timeLeft_->isVisibleTo(this))
        return std::nullopt;
    return timeLeft_->text();
}

bool KeyboardLockNote::locked() const
{
    // A lock that is gone counts as not locked, so a caller that gets true may use lock_ without a
    // check of its own.
    return lock_ && lock_->phase() == KeyboardLock::Phase::locked;
}

std::optional<QDateTime> KeyboardLockNote::offTime() const
{
    // The presenter's offTime is a callback that may be unset, and calling an empty one would
    // throw.
    if (!locked() || !lock_->presenter.offTime)
        return std::nullopt;
    return lock_->presenter.offTime();
}

std::optional<double> KeyboardLockNote::ringFraction() const
{
    const auto end = offTime();
    if (!end)
        return std::nullopt;
    // Locked at 10:00 with an end at 10:20, the ring at 10:15 is 300 s of 1200, or 0.25. An end
    // already past gives 0, and a total of at least 1 s rules out division by zero.
    const double total = lock_->lockedAt().msecsTo(*end) / 1000.0;
    const double left = Clock::now().msecsTo(*end) / 1000.0;
    return std::max(0.0, left) / std::max(total, 1.0);
}

QColor KeyboardLockNote::tint() const
{
    // Without a lock there is no presenter to ask for a colour.
    if (!lock_)
        return Theme::good();
    return locked() ? lock_->presenter.tint : lock_->presenter.unlockedTint;
}

void KeyboardLockNote::refresh()
{
    if (!lock_)
        return;
    const bool locked = this->locked();
    title_->setText(locked ? L("Keyboard locked") : L("Unlocked"));
    // The detail line and the press row share the place under the title; exactly one of them
    // shows.
    detail_->setVisible(!locked);
    pressRow_->setVisible(locked);
    // Caps fill from the left: after three escapes, those at 0, 1 and 2 are filled.
    for (int i = 0; i < keycaps_.size(); ++i)
        keycaps_[i]->set(i < lock_->escapes(), tint());
    const auto end = offTime();
    timeLeft_->setVisible(end.has_value());
    if (end)
        timeLeft_->setText(Clock::span(std::max(0.0, Clock::nowToTheSecond().msecsTo(*end) / 1000.0)));
    badge_->update();
}

void KeyboardLockNote::shake()
{
    badge_->shake();
}

void KeyboardLockNote::fadeIn()
{
    // The qualified name is needed, as a plain fadeIn would find this method and not the free
    // function.
    tumblers::fadeIn(this, 220);
}

void KeyboardLockNote::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 10 left clear above and below hold the shadow, which makes the card 66 tall.
    const QRectF card = QRectF(rect()).adjusted(0, 10, 0, -10);
    paintGlow(p, card, 20, QColor::fromRgbF(0, 0, 0, 0.4), 12, QPointF(0, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.86));
    p.drawPath(continuousRect(card, 20));
    QLinearGradient border(card.topLeft(), card.bottomLeft());
    border.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.22));
    border.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.05));
    p.setPen(QPen(QBrush(border), 1));
    p.setBrush(Qt::NoBrush);
    // Inset and radius both give up half the line's width, so the border follows the card's edge.
    p.drawPath(continuousRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 19.5));
}

} // namespace tumblers
