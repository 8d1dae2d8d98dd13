/*
 * Keeps a one-line display in step with a mode's state: its running time, its countdown, or a
 * preview of its planned steps. Signals from the shared modes, a new mode, the panel's visibility
 * and the widget's own show event lead to refresh(), which picks the display and ends in
 * schedule(). That books one tick on a wall-clock boundary, and tick() rewrites the running text
 * and books the next. Booking and hiding both raise generation_, so a tick booked earlier finds
 * its number stale and does nothing.
 */
#include "views/panel/modes/mode_status.h"

#include "model/catalog/mode_tint.h"
#include "model/modes/modes.h"
#include "support/clock.h"
#include "support/localization.h"
#include "views/kit/buttons.h"
#include "views/kit/digit_roll.h"
#include "views/kit/theme.h"
#include "views/menubar/anchored_panel.h"
#include "views/panel/modes/mode_mark.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace {

constexpr qint64 shownPeriodMs = 1000;
constexpr qint64 hiddenPeriodMs = 3600 * 1000;

QFont timeFont()
{
    return Theme::font(11.5, QFont::Medium);
}

// Empty when the mode has no entry among the deadlines, which the callers take as a run without an
// end.
std::optional<QDateTime> modeStatusDeadlineOf(const QUuid& id)
{
    const auto& deadlines = Modes::shared().deadlines();
    const auto found = deadlines.constFind(id);
    return found == deadlines.constEnd() ? std::nullopt : std::optional<QDateTime>(*found);
}

} // namespace

// One line of status text in the secondary style. With tabular digits every digit takes the same
// width, so that a ticking time does not jitter.
class StatusLine : public QWidget {
public:
    explicit StatusLine(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    const QString& text() const { return text_; }

    void set(const QString& text, const QFont& font, bool tabular)
    {
        if (text == text_ && font == font_ && tabular == tabular_)
            return;
        // A step from "4:07" to "4:08" keeps the length, and with tabular digits the width too, so
        // the layout is left alone; "9:59" to "10:00" adds a character and asks for a new size.
        const bool resized = font != font_ || tabular != tabular_ || text.size() != text_.size();
        text_ = text;
        font_ = font;
        tabular_ = tabular;
        if (resized)
            updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font_);
        return {int(std::ceil(advance(metrics))), int(std::ceil(metrics.height()))};
    }
    // A minimum width of 0 lets the layout squeeze the line, and plain text is then elided in
    // paintEvent().
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font_);
        painter.setPen(Theme::secondary(Environment::isDark(this)));
        const QFontMetricsF metrics(font_);
        // drawText() takes the baseline, not the top: in a height of 20 with a line of 14 and an
        // ascent of 11, that is 3 + 11 = 14.
        const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        if (!tabular_) {
            painter.drawText(QPointF(0, baseline), metrics.elidedText(text_, Qt::ElideRight, width()));
            return;
        }
        const qreal digit = digitWidth(metrics);
        qreal x = 0;
        for (const QChar c : text_) {
            const qreal own = metrics.horizontalAdvance(c);
            const qreal cell = c.isDigit() ? digit : own;
            // A narrow digit is centred in its cell: with cells 7 wide, a "1" of width 5 is drawn
            // 1 to the right and x still moves on by 7.
            painter.drawText(QPointF(x + (cell - own) / 2, baseline), QString(c));
            x += cell;
        }
    }

private:
    static qreal digitWidth(const QFontMetricsF& metrics) { return figureWidth(metrics); }
    // Must add up the same cells that paintEvent() draws, or the size hint would no longer fit the
    // text.
    qreal advance(const QFontMetricsF& metrics) const
    {
        if (!tabular_)
            return metrics.horizontalAdvance(text_);
        const qreal digit = digitWidth(metrics);
        qreal width = 0;
        for (const QChar c : text_)
            width += c.isDigit() ? digit : metrics.horizontalAdvance(c);
        return width;
    }

    QString text_;
    QFont font_;
    bool tabular_ = false;
};

// Makes either the chip or the glyph row and leaves the other pointer null, which the other
// methods test before use.
ModeStatus::ModeStatus(const Mode& mode, bool chip, const QFont& font, QWidget* parent)
    : QWidget(parent), mode_(mode), hasChip_(chip), font_(font)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    text_ = new StatusLine(this);
    row->addWidget(text_);
    if (hasChip_) {
        chip_ = new TintChip(QStringLiteral("+15m"), color(mode_.tint), this);
        chip_->setToolTip(L("Fifteen more minutes"));
        chip_->setAccessibleName(L("Fifteen more minutes"));
        // Reads mode_ at the time of the click, so the chip extends the current mode after a
        // setMode().
        connect(chip_, &QAbstractButton::clicked, this, [this] { Modes::shared().extend(mode_.id, 15); });
        row->addWidget(chip_);
    } else {
        glyphs_ = new ModeGlyphs(mode_, this);
        row->addWidget(glyphs_);
    }
    row->addStretch(1);

    Modes& modes = Modes::shared();
    for (auto signal : {&Modes::sessionsChanged, &Modes::countingDownChanged, &Modes::deadlinesChanged})
        connect(&modes, signal, this, &ModeStatus::refresh);
    refresh();
}

void ModeStatus::setMode(const Mode& mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    if (glyphs_)
        glyphs_->setMode(mode_);
    refresh();
}

QString ModeStatus::runningText(const QDateTime& startedAt, const std::optional<QDateTime>& deadline,
                                const QDateTime& now)
{
    if (deadline) {
        // A deadline already past counts as 0 left, not as a negative time.
        const double left = std::max<qint64>(0, now.msecsTo(*deadline)) / 1000.0;
        return L("%1 left").arg(Clock::span(left));
    }
    // Rounds to the nearest second: 246,600 ms become 247 s, shown as 4:07. Minutes are not
    // carried into hours, so 3,700 s read 61:40.
    const qint64 elapsed = std::llround(std::max<qint64>(0, startedAt.msecsTo(now)) / 1000.0);
    return L("On for %1:%2").arg(elapsed / 60).arg(elapsed % 60, 2, 10, QLatin1Char('0'));
}

QString ModeStatus::text() const
{
    // isHidden() tells only whether the line itself was hidden, so the text can be read even while
    // the window is not on screen.
    return text_->isHidden() ? QString() : text_->text();
}

void ModeStatus::refresh()
{
    Modes& modes = Modes::shared();
    const auto session = modes.session(mode_.id);
    // Set before schedule() runs below, which books no tick while this is empty.
    startedAt_ = session ? std::optional<QDateTime>(session->startedAt) : std::nullopt;
    const bool running = session.has_value();
    // A running session takes precedence over a countdown of the same mode.
    const bool countingDown = !running && modes.countingDown() == mode_.id;

    if (chip_) {
        chip_->setVisible(running && modeStatusDeadlineOf(mode_.id).has_value());
    }
    bool showsText = true;
    if (running) {
        text_->set(runningText(*startedAt_, modeStatusDeadlineOf(mode_.id), Clock::nowToTheSecond()), timeFont(), true);
    } else {
        if (countingDown) {
            text_->set(L("Get ready…"), font_, false);
        } else {
            const int count = int(modes.plannedSteps(mode_).size());
            if (hasChip_) {
                text_->set(L("%1 things, one click").arg(count), font_, false);
            } else {
                // Without a chip the glyph row exists, so it can be used here unchecked; it stands
                // in for the text, and the count goes to its accessible name.
                showsText = false;
                glyphs_->refresh();
                glyphs_->setAccessibleName(L("%1 things").arg(count));
            }
        }
    }
    text_->setHidden(!showsText);
    if (glyphs_)
        glyphs_->setHidden(showsText);
    schedule();
}

// Takes the nearest ancestor that carries a "panelVisibility" property and refreshes on its
// changes, which also books the next tick at the new pace. Once found it is not sought again,
// since that would connect a second time; if none was found or it has been destroyed, the next
// call searches anew.
void ModeStatus::findVisibility()
{
    if (lookedForVisibility_ && visibility_)
        return;
    for (QWidget* host = parentWidget(); host; host = host->parentWidget()) {
        if (auto* found = qobject_cast<PanelVisibility*>(host->property("panelVisibility").value<QObject*>())) {
            visibility_ = found;
            connect(found, &PanelVisibility::isShownChanged, this, [this] { refresh(); });
            break;
        }
    }
    lookedForVisibility_ = true;
}

void ModeStatus::schedule()
{
    // Raised before the early return, so that a call which books nothing still cancels the tick
    // booked before.
    const quint64 generation = ++generation_;
    nextTick_.reset();
    if (!startedAt_ || !isVisible())
        return;
    findVisibility();
    // With no visibility object found, the panel counts as shown.
    const qint64 period = visibility_ && !visibility_->isShown() ? hiddenPeriodMs : shownPeriodMs;
    // Ticks fall on whole periods of the wall clock, with Clock::everySecond's.
    const QDateTime now = Clock::now();
    // The second remainder keeps the result in 0 to period - 1 for times before the epoch too. At
    // 12,345,678 ms with a period of 1,000 it is 678, so the wait is 322; exactly on a boundary
    // the wait is a full period, never 0.
    const qint64 into = (now.toMSecsSinceEpoch() % period + period) % period;
    const qint64 wait = period - into;
    nextTick_ = now.addMSecs(wait);
    Clock::after(Duration(wait), this, [this, generation] { tick(generation); });
}

void ModeStatus::tick(quint64 generation)
{
    // The number differs once refresh() or a hide has come in between; going on would leave two
    // chains of ticks running side by side.
    if (generation != generation_ || !startedAt_)
        return;
    text_->set(runningText(*startedAt_, modeStatusDeadlineOf(mode_.id), Clock::nowToTheSecond()), timeFont(), true);
    schedule();
}

void ModeStatus::showEvent(QShowEvent*)
{
    // Current at once when it comes back on screen.
    refresh();
}

void ModeStatus::hideEvent(QHideEvent*)
{
    // Stops the ticks while hidden; showEvent() starts them again through refresh().
    ++generation_;
    nextTick_.reset();
}

} // namespace tumblers
