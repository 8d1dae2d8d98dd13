/*
 * Draws the back button at the top of a page and runs one callback for both ways of leaving it, a
 * click or Escape. The callback is held twice, in the button's click handler and in back_ for the
 * key. Escape is caught by an event filter on the window, which showEvent() installs, so the key
 * works only once the header has been shown.
 */
#include "views/pages/page_header.h"

#include "support/localization.h"
#include "views/kit/buttons.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QKeyEvent>

namespace tumblers {

namespace {
// The chevron and the app's name, brighter while hovered.
class BackButton : public KitButton {
public:
    explicit BackButton(QWidget* parent) : KitButton(parent)
    {
        setText(L("Tumblers"));
        // The visible text is the app's name, which doesn't tell what the button does. A screen
        // reader therefore hears "Back" first and gets the app's name as the description.
        setAccessibleName(L("Back"));
        setAccessibleDescription(text());
        setFixedHeight(26);
    }

    QSize sizeHint() const override
    {
        // The 32 points are 24 before the text, where the chevron sits, and 8 after it. A text 60
        // wide gives a button 92 wide.
        return {int(QFontMetricsF(Theme::font(13, QFont::DemiBold)).horizontalAdvance(text())) + 32, 26};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = isDark();
        // The ink changes at once when the hover is half way, while the capsule behind it fades in
        // gradually.
        const QColor ink = hoverFraction() > 0.5 ? Theme::primary(dark) : Theme::secondary(dark);
        // The capsule behind the label, while hovered.
        if (hoverFraction() > 0)
            painter.fillPath(capsule(QRectF(rect())), Theme::primary(dark, 0.12 * hoverFraction()));
        Glyphs::paint(painter, QRectF(6, 6, 14, 14), QStringLiteral("chevron.left"), ink, 0.4);
        painter.setFont(Theme::font(13, QFont::DemiBold));
        painter.setPen(ink);
        painter.drawText(QRectF(24, 0, width() - 24, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};
} // namespace

PageHeader::PageHeader(std::function<void()> back, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new BackButton(this);
    // The handler takes its own copy of the callback. This must come before the move below, which
    // would leave it an empty function to copy.
    connect(button, &QAbstractButton::clicked, this, [back] {
        if (back)
            back();
    });
    back_ = std::move(back);
    row->addWidget(button);
    row->addStretch();
}

void PageHeader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is known for certain only when the header is shown, and it can be another one
    // after the page has been moved. The filter is then taken off the old window, so that Escape
    // there no longer goes back.
    if (window() != watched_) {
        if (watched_)
            watched_->removeEventFilter(this);
        watched_ = window();
        watched_->installEventFilter(this);
    }
}

bool PageHeader::eventFilter(QObject* watched, QEvent* event)
{
    // Escape that reaches the window (no control took it, and no key monitor before it) goes back.
    if (watched == watched_ && event->type() == QEvent::KeyPress && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape counts only without modifiers, though the keypad flag is let through. The key is
        // consumed only when there is a callback to run.
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && back_) {
            back_();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tumblers
