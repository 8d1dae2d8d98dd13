/*
 * Draws a text character by character and animates the change from one text to the next. `roll`
 * keeps the old text beside the new one and lets a spring drive `progress_` from 0 to 1; each step
 * calls `changed_`, upon which the host repaints through `paint`. Measuring and drawing share
 * `advance`, so `width` agrees with the places `paint` gives the characters.
 */
#include "views/kit/digit_roll.h"

#include "views/kit/motion.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace tumblers {

qreal figureWidth(const QFontMetricsF& metrics)
{
    return metrics.horizontalAdvance(QLatin1Char('0'));
}

namespace {
qreal digitCell(const QFontMetricsF& metrics)
{
    return figureWidth(metrics);
}

qreal advance(const QFontMetricsF& metrics, qreal cell, QChar c)
{
    return c.isDigit() ? cell : metrics.horizontalAdvance(c);
}

// Where each character of `text` starts when the whole is placed in `box`.
QList<qreal> starts(const QString& text, const QRectF& box, const QFontMetricsF& metrics, qreal cell,
                    Qt::Alignment alignment)
{
    // With three digits in cells of 10 and a box from 0 to 50, the total is 30: left gives 0, 10,
    // 20, centred 10, 20, 30 and right 20, 30, 40.
    QList<qreal> xs;
    xs.reserve(text.size());
    qreal total = 0;
    for (QChar c : text)
        total += advance(metrics, cell, c);
    qreal x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - total;
    else if (alignment & Qt::AlignHCenter)
        x = box.center().x() - total / 2;
    for (QChar c : text) {
        xs.append(x);
        x += advance(metrics, cell, c);
    }
    return xs;
}

QColor digitRollFaded(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return color;
}
} // namespace

DigitRoll::DigitRoll(const QString& text, std::function<void()> changed, QObject* owner)
    : QObject(owner), text_(text), changed_(std::move(changed))
{
}

void DigitRoll::set(const QString& text)
{
    text_ = text;
    // With no previous text `paint` draws at rest, whatever a spring still running writes to
    // `progress_`.
    previous_.clear();
    progress_ = 1;
    changed_();
}

void DigitRoll::roll(const QString& text, Direction direction, const Spring& spring)
{
    if (text == text_)
        return;
    // A move under way starts again from what it shows now, the new text.
    previous_ = text_;
    text_ = text;
    direction_ = direction;
    progress_ = 0;
    if (!Motion::spring(this, "roll", spring, 0.0, 1.0, [this](const QVariant& value) {
            progress_ = value.toReal();
            changed_();
        })) {
        // Without a spring no step would ever end the move, so it ends here.
        progress_ = 1;
    }
    changed_();
}

qreal DigitRoll::width(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal cell = digitCell(metrics);
    qreal total = 0;
    for (QChar c : text)
        total += advance(metrics, cell, c);
    return total;
}

void DigitRoll::paint(QPainter& painter, const QRectF& box, const QFont& font, const QColor& color,
                      Qt::Alignment alignment) const
{
    const QFontMetricsF metrics(font);
    const qreal cell = digitCell(metrics);
    // Centres the span from ascent to descent: with 15 and 5 about a centre of 10, the baseline is
    // at 15 and the text runs from 0 to 20.
    const qreal baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.save();
    painter.setFont(font);
    const auto draw = [&](QChar c, qreal x, qreal dy, qreal opacity) {
        if (opacity <= 0)
            return;
        painter.setPen(digitRollFaded(color, opacity));
        // A digit sits centred in its cell.
        const qreal inset = c.isDigit() ? (cell - metrics.horizontalAdvance(c)) / 2 : 0;
        painter.drawText(QPointF(x + inset, baseline + dy), QString(c));
    };
    const QList<qreal> now = starts(text_, box, metrics, cell, alignment);
    if (progress_ >= 1 || previous_.isEmpty()) {
        for (qsizetype i = 0; i < text_.size(); ++i)
            draw(text_[i], now[i], 0, 1);
        painter.restore();
        return;
    }
    // Characters are matched from the right, where the least significant digits change.
    const QList<qreal> before = starts(previous_, box, metrics, cell, alignment);
    const qreal p = std::clamp(progress_, 0.0, 1.1);
    // y grows downwards, so up is negative. At a height of 20 the travel is -11: a quarter
    // through, the old character is at -2.75 with opacity 0.75, the new one at 8.25 with 0.25.
    const qreal travel = metrics.height() * 0.55 * (direction_ == Direction::up ? -1 : 1);
    painter.setClipRect(box.adjusted(-cell, 0, cell, 0));
    const qsizetype count = std::max(text_.size(), previous_.size());
    // k counts from the right end, so "99" to "100" pairs both nines with zeros, while the 1 has
    // no partner (j is -1) and only slides in.
    for (qsizetype k = 1; k <= count; ++k) {
        const qsizetype i = text_.size() - k;
        const qsizetype j = previous_.size() - k;
        const bool hasNew = i >= 0;
        const bool hasOld = j >= 0;
        if (hasNew && hasOld && text_[i] == previous_[j]) {
            draw(text_[i], before[j] + (now[i] - before[j]) * p, 0, 1);
            continue;
        }
        if (hasOld)
            draw(previous_[j], before[j], travel * p, 1 - p);
        if (hasNew)
            draw(text_[i], now[i], -travel * (1 - p), p);
    }
    painter.restore();
}

} // namespace tumblers
