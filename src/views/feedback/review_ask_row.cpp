/*
 * Builds a one-line strip from a star, a question, a text link and a cross, each with its own
 * small painted widget. The strip keeps no state of its own: a click on the link runs the static
 * write(), and a click on the cross calls dismiss() on the shared ReviewPrompt. Since neither
 * handler touches the row, taking it off the screen is left to whoever shows it.
 */
#include "views/feedback/review_ask_row.h"

#include "model/feedback/review_prompt.h"
#include "model/settings/settings_section.h"
#include "support/localization.h"
#include "views/feedback/review_gold.h"
#include "views/kit/buttons.h"
#include "views/kit/glyphs.h"
#include "views/kit/text_view.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/settings/settings_opener.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tumblers {

namespace {

// The gold star before the question, 16 points wide.
class GoldStar : public QWidget {
public:
    explicit GoldStar(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(16, 16);
        // Clicks on the star fall through to the row beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // An 11-point symbol takes about 13 points.
        ReviewGold::paintSymbol(painter, QRectF(1.5, 1.5, 13, 13), QStringLiteral("star.fill"));
    }
};

// A text in the row's link colour, without a bezel.
class LinkText : public KitButton {
public:
    LinkText(const QString& title, QWidget* parent) : KitButton(parent, false)
    {
        setText(title);
        setAccessibleName(title);
        setFont(Theme::font(12, QFont::DemiBold, Theme::Design::standard));
    }
    QSize sizeHint() const override
    {
        // The width is the text's advance plus 4, so the centred text keeps 2 points free on each
        // side; a title 80 wide gives 84 by 22. The height matches the cross beside it.
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 4, 22};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        // The colour is resolved on each paint, so a repaint is enough to follow a change between
        // light and dark.
        QColor ink = ReviewAskRow::link().resolved(isDark());
        if (isDown())
            ink.setAlphaF(0.7f);
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

// The cross that puts the ask off: a 9-point bold xmark in a 22-point square, all of it clickable.
class CrossButton : public KitButton {
public:
    explicit CrossButton(QWidget* parent) : KitButton(parent, false)
    {
        setFixedSize(22, 22);
        setToolTip(L("Not now"));
        setAccessibleName(L("Not now"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor ink = Theme::tertiary(isDark());
        if (isHovered())
            ink = Theme::secondary(isDark());
        // The symbol gets a 12-point box set in by 5 on each side: 5 + 12 + 5 = 22, the button's
        // full width.
        Glyphs::paint(painter, QRectF(QPointF(5, 5), QSizeF(12, 12)), QStringLiteral("xmark"), ink, 0);
    }
};

} // namespace

ReviewAskRow::ReviewAskRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReviewAskRow"));
    auto* row = new QHBoxLayout(this);
    // The right margin is smaller because the cross brings 5 points of empty space itself: 4 + 5
    // is close to the 10 on the left.
    row->setContentsMargins(10, 5, 4, 5);
    row->setSpacing(8);
    auto* star = new GoldStar(this);
    row->addWidget(star, 0, Qt::AlignVCenter);
    auto* question = new TextView(L("How’s Tumblers so far?"), Theme::font(12, QFont::Medium, Theme::Design::standard),
                                  TextView::Style::primary, false, this);
    row->addWidget(question, 0, Qt::AlignVCenter);
    // The expanding spacer takes up the spare width, which pushes the link and the cross to the
    // right edge and keeps at least 6 points after the question.
    row->addItem(new QSpacerItem(6, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    write_ = new LinkText(L("Write a review"), this);
    row->addWidget(write_, 0, Qt::AlignVCenter);
    close_ = new CrossButton(this);
    row->addWidget(close_, 0, Qt::AlignVCenter);
    connect(write_, &QAbstractButton::clicked, this, [] { write(); });
    connect(close_, &QAbstractButton::clicked, this, [] { ReviewPrompt::shared().dismiss(); });
}

DynamicColor ReviewAskRow::link()
{
    return {QColor::fromRgbF(0.66f, 0.33f, 0.02f), QColor::fromRgbF(1.0f, 0.74f, 0.2f)};
}

void ReviewAskRow::write()
{
    // The request is stored in the shared prompt before the settings open, so it is already set
    // when the About pane comes up. The panel pointer can be null, in which case there is nothing
    // to close.
    ReviewPrompt::shared().setFormRequested(true);
    if (AnchoredPanel* panel = StatusItemController::shared().panel())
        panel->close();
    SettingsOpener::open(SettingsSection::about, false, std::nullopt);
}

} // namespace tumblers
