/*
 * Draws a countdown figure and puts it into overlay windows. The view keeps no number itself: its
 * DigitRoll holds the text, asks for a repaint while the figure changes and paints it over the
 * plate. showCount gives a window a fresh view; setCount finds that view again as the window's
 * content and rolls it on.
 */
#include "views/overlays/countdown_view.h"

#include "views/kit/accessibility.h"
#include "views/kit/digit_roll.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QPainter>

namespace tumblers {

CountdownView::CountdownView(int number, QWidget* parent)
    : QWidget(parent)
    , roll_(new DigitRoll(QString::number(number), [this] { update(); }, this))
{
    setFixedSize(200, 200);
    setAttribute(Qt::WA_TranslucentBackground);
    Accessibility::describe(this, QAccessible::StaticText, text());
    setAccessibleName(text());
}

QString CountdownView::text() const
{
    return roll_->text();
}

void CountdownView::setNumber(int number)
{
    roll_->roll(QString::number(number), DigitRoll::Direction::down, Spring{0.5, 0.85});
    // The accessible name is a copy of the text, so each new figure has to set it again.
    setAccessibleName(text());
}

void CountdownView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRect(QRectF(rect()), 44), QColor::fromRgbF(0, 0, 0, 0.72f));
    painter.setClipRect(rect());
    roll_->paint(painter, QRectF(rect()), Theme::font(110, QFont::Bold, Theme::Design::rounded), Qt::white);
}

namespace {

class CountdownWindowViews : public CountdownWindows {
public:
    void showCount(platform::EffectWindow& window, int number) override { window.setContentView(new CountdownView(number)); }
    void setCount(platform::EffectWindow& window, int number) override
    {
        // Other content, or none, fails the cast and the call changes nothing.
        if (auto* view = qobject_cast<CountdownView*>(window.contentView()))
            view->setNumber(number);
    }
};

} // namespace

std::unique_ptr<CountdownWindows> makeCountdownWindows()
{
    return std::make_unique<CountdownWindowViews>();
}

} // namespace tumblers
