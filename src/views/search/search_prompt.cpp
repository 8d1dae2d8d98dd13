/*
 * Draws placeholder text with a caret that blinks by the wall clock, so prompts on screen together
 * blink in step. follow() is the one place that starts or stops the blinking; it runs on showing,
 * on a change of blinking and when the hosting panel reports a change. While blinking, tick()
 * schedules its own successor, and generation_ breaks that chain.
 */
#include "views/search/search_prompt.h"

#include "support/clock.h"
#include "views/kit/motion.h"
#include "views/kit/theme.h"
#include "views/menubar/anchored_panel.h"

#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {
constexpr qint64 stepMs = 550;

// Milliseconds since 2001-01-01 00:00:00 UTC.
qint64 sinceReference(const QDateTime& now)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference.msecsTo(now);
}
} // namespace

SearchPrompt::SearchPrompt(const QString& text, bool blinking, QWidget* parent)
    : QWidget(parent), text_(text), blinking_(blinking), font_(Theme::font(13, QFont::Normal))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

bool SearchPrompt::caretPhase(const QDateTime& now)
{
    const qint64 ms = sinceReference(now);
    // Rounds down for times before the reference too, where plain division would round towards
    // zero: 1200 ms is step 2, shown, and -1 ms is step -1, hidden.
    const qint64 steps = ms >= 0 ? ms / stepMs : -((-ms + stepMs - 1) / stepMs);
    return steps % 2 == 0;
}

QSize SearchPrompt::sizeHint() const
{
    const QFontMetrics metrics(font_);
    const QMargins margins = contentsMargins();
    // Leaves room for the caret even while it is hidden, so the size does not change with the
    // blink.
    return {metrics.horizontalAdvance(text_ + QStringLiteral("_")) + 2 + margins.left() + margins.right(),
            std::max(20, metrics.height())};
}

void SearchPrompt::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void SearchPrompt::setPromptFont(const QFont& font)
{
    font_ = font;
    updateGeometry();
    update();
}

void SearchPrompt::setBlinking(bool blinking)
{
    if (blinking_ == blinking)
        return;
    blinking_ = blinking;
    follow();
    update();
}

bool SearchPrompt::steady() const
{
    return Motion::reduced() || (visibility_ && !visibility_->isShown());
}

void SearchPrompt::follow()
{
    // Any tick still waiting now carries an old number and ends when it fires, so two chains never
    // run side by side.
    ++generation_;
    if (!blinking_ || !isVisible() || steady()) {
        caretShown_ = true;
        update();
        return;
    }
    tick(generation_);
}

void SearchPrompt::tick(quint64 generation)
{
    if (generation != generation_)
        return;
    const QDateTime now = Clock::now();
    const bool shown = caretPhase(now);
    if (shown != caretShown_) {
        caretShown_ = shown;
        update();
    }
    // The next redraw comes at the next whole step.
    const qint64 ms = sinceReference(now);
    // Time already spent in this step, kept positive before the reference date. At 1200 ms it is
    // 100, so the next tick comes in 450 ms; the wait is never zero.
    const qint64 into = ((ms % stepMs) + stepMs) % stepMs;
    Clock::after(Duration(stepMs - into), this, [this, generation] { tick(generation); });
}

void SearchPrompt::showEvent(QShowEvent*)
{
    if (!visibility_) {
        // Looks up through the parents for the nearest one that carries a visibility object, once
        // found not again.
        for (QWidget* host = parentWidget(); host; host = host->parentWidget()) {
            if (auto* found = qobject_cast<PanelVisibility*>(host->property("panelVisibility").value<QObject*>())) {
                visibility_ = found;
                connect(found, &PanelVisibility::isShownChanged, this, &SearchPrompt::follow);
                break;
            }
        }
    }
    follow();
}

void SearchPrompt::hideEvent(QHideEvent*)
{
    ++generation_;
}

void SearchPrompt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(Theme::tertiary(Environment::isDark(this)));
    const QString shown = text_ + ((blinking_ && caretShown_) ? QStringLiteral("_") : QString());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace tumblers
