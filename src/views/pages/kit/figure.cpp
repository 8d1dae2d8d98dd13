/*
 * Shows an editable number with arrows above and below, and turns wheel motion into steps. Arrows,
 * the up and down keys and the wheel all go through bump(), which wraps at the ends, while typed
 * text goes through type(), which clamps. Both write to the binding and then call refresh(), so
 * the field always shows the bound value in the locale's format. Hover and field focus together
 * decide whether the arrows are visible.
 */
#include "views/pages/kit/figure.h"

#include "platform/screens/system_symbols.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace tumblers {

namespace {
constexpr qreal stepLength = 8;

// An arrow of a figure: a small symbol in the secondary style, the whole 68 × 14 frame clickable,
// drawn at the figure's arrow opacity.
class ArrowButton : public QAbstractButton {
public:
    ArrowButton(const QString& symbol, QWidget* parent) : QAbstractButton(parent), symbol_(symbol)
    {
        setFixedSize(68, 14);
        // Clicking an arrow does not take the keyboard focus away from the field.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
    }
    void setOpacity(qreal opacity)
    {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // At opacity 0 nothing is painted, but the widget stays in place, so the layout does not
        // shift when the arrows fade in.
        if (opacity_ <= 0)
            return;
        QPainter painter(this);
        painter.setOpacity(opacity_);
        platform::drawSystemSymbol(painter, symbol_, QRectF(rect()), 9 * 1.2, platform::SymbolWeight::bold,
                                   Theme::secondary(Environment::isDark(this)));
    }

private:
    QString symbol_;
    qreal opacity_ = 0;
};
} // namespace

// Only the children that exist now get the filter, so this must be installed after they have been
// created. The object is a child of `over` and is deleted with it.
ScrollSteps::ScrollSteps(QWidget* over, std::function<void(int)> onStep) : QObject(over), onStep_(std::move(onStep))
{
    over->installEventFilter(this);
    for (QWidget* child : over->findChildren<QWidget*>())
        child->installEventFilter(this);
}

ScrollSteps* ScrollSteps::install(QWidget* over, std::function<void(int)> onStep)
{
    return new ScrollSteps(over, std::move(onStep));
}

// A delta of 20 reports two steps and carries 4; a following -6 leaves -2 and reports nothing. The
// carry is reduced before each callback, so carry() is already up to date inside it.
void ScrollSteps::scroll(qreal deltaY)
{
    carry_ += deltaY;
    while (carry_ >= stepLength) {
        carry_ -= stepLength;
        onStep_(1);
    }
    while (carry_ <= -stepLength) {
        carry_ += stepLength;
        onStep_(-1);
    }
}

bool ScrollSteps::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // One notch of a common wheel is 120 in angle units, and 120 / 15 = 8 is exactly one step.
    const qreal delta = !wheel->pixelDelta().isNull() ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 15.0;
    scroll(delta);
    wheel->accept();
    // Swallowing the event keeps the child under the pointer, or a scroll area around the widget,
    // from scrolling as well.
    return true;
}

QAbstractButton* Figure::arrow(const QString& symbol, std::function<void()> action, QWidget* parent)
{
    auto* button = new ArrowButton(symbol, parent);
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

Figure::Figure(const QString& label, Binding<qint64> value, Range range, qint64 step, const QColor& tint, QWidget* parent)
    : QWidget(parent), label_(label), value_(std::move(value)), range_(range), step_(step), tint_(tint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    up_ = arrow(QStringLiteral("chevron.up"), [this] { bump(step_); }, this);
    down_ = arrow(QStringLiteral("chevron.down"), [this] { bump(-step_); }, this);

    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setAlignment(Qt::AlignCenter);
    field_->setFont(Theme::font(42, QFont::Bold));
    field_->setFixedWidth(68);
    field_->setAccessibleName(label);
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, tint_);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    field_->setPalette(palette);
    // Plain also under a host's style sheet, which would draw the field's ground from the host's palette.
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    field_->setAttribute(Qt::WA_TranslucentBackground);
    field_->installEventFilter(this);
    // Qt emits this on Return and when the field loses focus, so leaving the field also commits
    // what was typed.
    connect(field_, &QLineEdit::editingFinished, this, [this] { type(field_->text()); });

    auto* caption = new TextView(label.toUpper(), [] {
        QFont font = Theme::font(10, QFont::Medium, Theme::Design::standard);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        return font;
    }(), TextView::Style::tertiary, false, this);

    column->addWidget(up_, 0, Qt::AlignHCenter);
    column->addWidget(field_, 0, Qt::AlignHCenter);
    column->addWidget(down_, 0, Qt::AlignHCenter);
    column->addWidget(caption, 0, Qt::AlignHCenter);

    PointerHover::install(this, std::nullopt, [this](bool inside) {
        if (hovered_ == inside)
            return;
        hovered_ = inside;
        showArrows();
    });
    // The field and the arrows pass the wheel up to the figure, where the steps are counted.
    scroll_ = ScrollSteps::install(this, [this](int delta) { bump(delta >= 1 ? step_ : -step_); });
    refresh();
}

// Pads the digits to two and puts the sign in front afterwards, so it does not count towards the
// width: 5 gives "05", -5 gives "-05" in an English locale, and 120 stays as it is.
QString Figure::format(qint64 value) const
{
    const QLocale locale;
    QString digits = locale.toString(std::llabs(value));
    const QString zero = locale.zeroDigit();
    while (digits.size() < 2)
        digits.prepend(zero);
    return value < 0 ? locale.negativeSign() + digits : digits;
}

void Figure::refresh()
{
    const QString text = format(value_.get());
    // Setting the text moves the cursor and clears the selection, so it is left alone when nothing
    // changed.
    if (field_->text() != text)
        field_->setText(text);
}

QString Figure::shownText() const
{
    return field_->text();
}

// Past an end it lands on the opposite bound itself, with no remainder carried over: in 0 to 59
// with a step of 5, 58 goes to 0 and 0 goes down to 59.
void Figure::bump(qint64 delta)
{
    const qint64 next = value_.get() + delta;
    qint64 value = next;
    if (next < range_.lower)
        value = range_.upper;
    else if (next > range_.upper)
        value = range_.lower;
    value_.set(value);
    refresh();
}

// Reads with the same default locale that format() writes with, so the shown text can be read
// back. In a range of 0 to 59, "75" becomes 59. The closing refresh() runs in every case: it turns
// "7" into "07" and replaces unreadable text with the present value.
void Figure::type(const QString& text)
{
    bool ok = false;
    const qint64 typed = QLocale().toLongLong(text.trimmed(), &ok);
    if (ok) {
        const qint64 value = std::min(range_.upper, std::max(range_.lower, typed));
        if (value != value_.get())
            value_.set(value);
    }
    // What does not read as a number leaves the value as it was.
    refresh();
}

bool Figure::arrowsShown() const
{
    return hovered_ || field_->hasFocus();
}

void Figure::showArrows()
{
    const qreal target = arrowsShown() ? 1 : 0;
    // Starts from the present opacity, so a pointer that leaves in mid-fade reverses it smoothly.
    // The casts hold because arrow() creates nothing but ArrowButton objects.
    Motion::easeOut(this, "arrows", 0.12, arrowOpacity_, target, [this](const QVariant& value) {
        arrowOpacity_ = value.toReal();
        static_cast<ArrowButton*>(up_)->setOpacity(arrowOpacity_);
        static_cast<ArrowButton*>(down_)->setOpacity(arrowOpacity_);
    });
}

bool Figure::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Only looks on: the event still reaches the field, which needs it for its cursor and
            // for its own commit.
            showArrows();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                bump(key == Qt::Key_Up ? step_ : -step_);
                // The key is used up here, so the field does not act on it too. Other keys pass
                // through for typing.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tumblers
