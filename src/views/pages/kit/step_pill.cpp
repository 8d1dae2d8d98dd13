/*
 * Steps a bound integer up and down within a range and shows it as rolling text between two
 * buttons. The pill keeps no copy of the number: a click or an assistive adjustment goes through
 * minus() or plus() to write(), which sets the binding, and refresh() reads it back into the roll
 * and the accessible value. A change made to the bound value elsewhere shows after a call to
 * refresh().
 */
#include "views/pages/kit/step_pill.h"

#include "platform/screens/system_symbols.h"
#include "views/kit/accessibility.h"
#include "views/kit/digit_roll.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace {
constexpr Spring rollSpring{0.15, 0.85};

QFont valueFont()
{
    return Theme::font(12.5, QFont::Bold);
}

// A round end button: a symbol on a faint capsule, no hover colours, the pointing hand.
class EndButton : public KitButton {
public:
    EndButton(const QString& symbol, QWidget* parent) : KitButton(parent, false), symbol_(symbol)
    {
        setFixedSize(26, 24);
        // Qt emits clicked repeatedly while an auto-repeating button is held, so the action has to
        // bear being run many times in a row.
        setAutoRepeat(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = isDark();
        painter.fillPath(capsule(rect()), Theme::primary(dark, isDown() ? 0.16 : 0.08));
        platform::drawSystemSymbol(painter, symbol_, QRectF(rect()), 10 * 1.1, platform::SymbolWeight::bold,
                                   Theme::primary(dark));
    }

private:
    QString symbol_;
};
} // namespace

QAbstractButton* StepPill::button(const QString& symbol, std::function<void()> action, QWidget* parent)
{
    auto* button = new EndButton(symbol, parent);
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

StepPill::StepPill(Binding<qint64> value, Range range, std::function<qint64(qint64)> step,
                   std::function<QString(qint64)> reading, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), range_(range), step_(std::move(step)), reading_(std::move(reading))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Calls the reading and the binding's getter at once, so both must work before this
    // constructor returns.
    roll_ = new DigitRoll(reading_(value_.get()), [this] { update(); }, this);
    minus_ = button(QStringLiteral("minus"), [this] { minus(); }, this);
    plus_ = button(QStringLiteral("plus"), [this] { plus(); }, this);
    minus_->setAccessibleName(QStringLiteral("−"));
    plus_->setAccessibleName(QStringLiteral("+"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(minus_);
    // The width is settled here from the first text: one 40 wide needs 48 and gets the minimum of
    // 58, one 60 wide gets 68. Later texts have to fit the same space.
    const int valueWidth = std::max(58, int(std::ceil(DigitRoll::width(roll_->text(), valueFont()))) + 8);
    row->addSpacing(valueWidth);
    row->addWidget(plus_);
    setFixedSize(2 + 26 + 2 + valueWidth + 2 + 26 + 2, 28);
    Accessibility::describe(this, QAccessible::SpinBox, roll_->text());
    Accessibility::adjustable(this, [this] { plus(); }, [this] { minus(); });
}

void StepPill::minus()
{
    const qint64 now = value_.get();
    // Asks for the step just below the value so that minus retraces plus across a threshold. With
    // steps of 5 below 60 and 15 from there, 60 goes down to 55, not to 45.
    write(std::max(range_.lower, now - step_(now - 1)));
}

void StepPill::plus()
{
    const qint64 now = value_.get();
    write(std::min(range_.upper, now + step_(now)));
}

void StepPill::write(qint64 next)
{
    // At a limit nothing is set, but the refresh still runs.
    if (next != value_.get())
        value_.set(next);
    refresh();
}

void StepPill::refresh()
{
    const QString text = reading_(value_.get());
    roll_->roll(text, DigitRoll::Direction::up, rollSpring);
    Accessibility::setValue(this, text);
}

QString StepPill::shownText() const
{
    return roll_->text();
}

QRectF StepPill::valueRect() const
{
    // QRect::right() is the last pixel inside the button, hence the 1: a button at x 2 and 26 wide
    // has right() 27, and the value starts at 28.
    return QRectF(minus_->geometry().right() + 1, 0, plus_->geometry().left() - minus_->geometry().right() - 1,
                  height());
}

void StepPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    painter.fillPath(capsule(rect()), Theme::primary(dark, 0.08));
    roll_->paint(painter, valueRect(), valueFont(), Theme::primary(dark));
}

} // namespace tumblers
