#include "views/search/search_prompt.h"

#include "views/kit/motion.h"
#include "views/kit/theme.h"

#include <QPainter>

namespace tumblers {

SearchPrompt::SearchPrompt(const QString& text, bool blinking, QWidget* parent)
    : QWidget(parent), text_(text), blinking_(blinking)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    blink_.setInterval(550);
    connect(&blink_, &QTimer::timeout, this, [this] {
        caretShown_ = !caretShown_;
        update();
    });
}

QSize SearchPrompt::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {QFontMetrics(Theme::font(13, QFont::Normal)).horizontalAdvance(text_ + QStringLiteral("_")) + 2 +
                margins.left() + margins.right(),
            20};
}

void SearchPrompt::setBlinking(bool blinking)
{
    if (blinking_ == blinking)
        return;
    blinking_ = blinking;
    follow();
    update();
}

void SearchPrompt::follow()
{
    caretShown_ = true;
    if (blinking_ && isVisible() && !Motion::reduced())
        blink_.start();
    else
        blink_.stop();
}

void SearchPrompt::showEvent(QShowEvent*)
{
    follow();
}

void SearchPrompt::hideEvent(QHideEvent*)
{
    blink_.stop();
}

void SearchPrompt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = Theme::font(13, QFont::Normal);
    painter.setFont(font);
    painter.setPen(Theme::tertiary(Environment::isDark(this)));
    const QString shown = text_ + ((blinking_ && caretShown_) ? QStringLiteral("_") : QString());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace tumblers
