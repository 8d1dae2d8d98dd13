/*
 * Shows a message card that the user can close. The constructor lines up symbol, text and close
 * button, and the symbol and the button paint their own glyphs over the card that the notice
 * paints beneath them. A click only calls the caller's dismiss function; the notice neither hides
 * nor deletes itself, so taking it away is up to that function.
 */
#include "views/panel/notice.h"

#include "support/localization.h"
#include "views/kit/card_surface.h"
#include "views/kit/glyphs.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace tumblers {

namespace {
constexpr qreal bodySize = 11.5;

// The plain close button: a bold xmark in the tertiary style.
class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent)
    {
        setAccessibleName(L("Close"));
        // Neither a click nor the Tab key moves the keyboard focus here.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 12-point glyph leaves 2 points on each side of the 16-point button, and the colour
        // is looked up at every paint to follow the light or dark look.
        Glyphs::paint(painter, QRectF(2, 2, 12, 12), QStringLiteral("xmark"), Theme::tertiary(Environment::isDark(this)),
                      0.4);
    }
};

// The symbol at the size of the text around it.
class NoticeSymbol : public QWidget {
public:
    NoticeSymbol(QString symbol, QColor tint, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), tint_(tint)
    {
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Glyphs::paint(painter, QRectF(1, 1, 14, 14), symbol_, tint_, 0.4);
    }

private:
    QString symbol_;
    QColor tint_;
};
} // namespace

Notice::Notice(const QString& symbol, const QColor& tint, const QString& text, std::function<void()> dismiss,
               QWidget* parent)
    : QWidget(parent),
      text_(new TextView(text, Theme::font(bodySize, QFont::Normal),
                         TextView::Style::primary, true, this)),
      close_(new CloseButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    row->addWidget(new NoticeSymbol(symbol, tint, this), 0, Qt::AlignTop);
    // Only the text stretches and so takes the spare width; the top alignment keeps the symbol and
    // the button at the upper edge when the text grows taller than they are.
    row->addWidget(text_, 1, Qt::AlignTop);
    row->addWidget(close_, 0, Qt::AlignTop);
    // dismiss must hold a function, as it is called without a check.
    connect(close_, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] { dismiss(); });
    setAccessibleName(text);
}

QString Notice::text() const
{
    return text_->text();
}

void Notice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCardSurface(painter, rect(), 12, false, this);
}

} // namespace tumblers
