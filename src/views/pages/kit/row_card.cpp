/*
 * Builds cards of option rows, each a label with a control or a switch, and draws dividers between
 * the rows that are shown. A card keeps no list of its rows: its layout is the only record, from
 * which the rows, the shown rows and the dividers are worked out on each call. A switch row leaves
 * its state in a binding, and refresh() brings the switch, the badge and the accessible value in
 * line with it, after a click as well as after a change made elsewhere.
 */
#include "views/pages/kit/row_card.h"

#include "views/kit/accessibility.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/captions.h"
#include "views/kit/card_surface.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tumblers {

namespace {
// The card's surface with a divider above every shown row but the first.
class RowStack : public CardSurface {
public:
    explicit RowStack(QWidget* parent) : CardSurface(14, false, parent) {}

    QList<QWidget*> shown() const
    {
        QList<QWidget*> rows;
        const QLayout* stack = layout();
        // The layout is installed after construction, so there may be none yet, and an entry
        // without a widget is passed over.
        for (int i = 0; stack && i < stack->count(); ++i) {
            QWidget* row = stack->itemAt(i)->widget();
            // Asking isHidden() and not isVisible() still counts the rows while the card itself is
            // not on screen.
            if (row && !row->isHidden())
                rows.append(row);
        }
        return rows;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The surface goes first, or it would cover the dividers.
        CardSurface::paintEvent(event);
        const QList<QWidget*> rows = shown();
        if (rows.size() < 2)
            return;
        QPainter painter(this);
        const QColor line = Theme::primary(Environment::isDark(this), 0.1);
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const qreal y = rows[i]->geometry().top();
            // The line straddles the row's top edge: a row at 50 gets one from 49.5 to 50.5. In a
            // card 300 wide it runs from 14 to 286.
            painter.fillRect(QRectF(14, y - 0.5, width() - 28, 1), line);
        }
    }
};
} // namespace

// The control must not be null; the row becomes its parent and so deletes it in the end. Without a
// detail text the second line is left out and the vertical margins shrink from 11 to 4.
OptionRow::OptionRow(const QString& label, const std::optional<QString>& detail, QWidget* control, QWidget* parent)
    : QWidget(parent), control_(control)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(3);
    const int vertical = detail ? 11 : 4;
    column->setContentsMargins(12, vertical, 12, vertical);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    auto* title = new TextView(label, Theme::font(13.5, QFont::DemiBold, Theme::Design::standard),
                               TextView::Style::primary, false, this);
    // The label gives way before the control does.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setMinimumWidth(0);
    line->addWidget(title, 1);
    line->addSpacing(8);
    control->setParent(this);
    // Keeps the control at its own size hint, so that the label takes all the remaining width.
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->addWidget(control, 0, Qt::AlignVCenter);
    column->addLayout(line);
    if (detail) {
        detail_ = new TextView(*detail, Theme::font(11.5, QFont::Medium, Theme::Design::standard),
                               TextView::Style::secondary, true, this);
        column->addWidget(detail_);
    }
    setMinimumHeight(46);
    setAccessibleName(label);
}

SwitchRow::SwitchRow(const QString& label, const std::optional<QString>& detail, const std::optional<Badge>& badge,
                     Binding<bool> isOn, QWidget* parent)
    : QWidget(parent), isOn_(std::move(isOn))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(10);
    // Read once, so that the badge and the accessible value start from the same state.
    const bool on = isOn_.get();
    if (badge) {
        badge_ = new IconBadge(badge->symbol, badge->tint, 22, on, std::nullopt, this);
        line->addWidget(badge_, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new TextView(label, Theme::font(13, QFont::Normal, Theme::Design::standard),
                                  TextView::Style::primary, false, this));
    if (detail) {
        texts->addWidget(new TextView(*detail, Theme::font(10, QFont::Normal, Theme::Design::standard),
                                      TextView::Style::secondary, true, this));
    }
    line->addLayout(texts, 1);
    line->addSpacing(8);
    // The switch gets a binding that wraps the row's own: reads pass straight through, while a
    // write also runs refresh(). Handing it isOn_ directly would leave the badge and the
    // accessible value behind after a click.
    switch_ = new SwitchToggle(
        {[this] { return isOn_.get(); }, [this](const bool& value) {
             isOn_.set(value);
             refresh();
         }},
        30, std::nullopt, this);
    line->addWidget(switch_, 0, Qt::AlignVCenter);
    setMinimumHeight(44);
    setAccessibleName(label);
    // The state is given as the text 1 or 0, the same form that refresh() writes later.
    Accessibility::describe(this, QAccessible::CheckBox, on ? QStringLiteral("1") : QStringLiteral("0"));
    Accessibility::combine(this);
    // Each action works in one direction only and checks the state first, so asking for a state
    // the row already has does nothing. Going through click() takes the same path as the pointer.
    Accessibility::adjustable(this, [this] { if (!isOn_.get()) switch_->click(); },
                              [this] { if (isOn_.get()) switch_->click(); });
}

void SwitchRow::refresh()
{
    // Only reads the binding, so calling it from the switch's own write causes no further write.
    const bool on = isOn_.get();
    switch_->refresh();
    if (badge_)
        badge_->setOn(on);
    Accessibility::setValue(this, on ? QStringLiteral("1") : QStringLiteral("0"));
}

RowCard::RowCard(const std::optional<QString>& title, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (title) {
        heading_ = new Caption(*title, std::nullopt, this);
        auto* indent = new QHBoxLayout;
        indent->setContentsMargins(6, 0, 0, 0);
        indent->addWidget(heading_);
        indent->addStretch();
        column->addLayout(indent);
    }
    // This has to be a RowStack, because shownRows() casts it back without a check.
    card_ = new RowStack(this);
    // Installed on the card itself, where RowStack finds it through layout().
    stack_ = new QVBoxLayout(card_);
    stack_->setContentsMargins(2, 4, 2, 4);
    stack_->setSpacing(0);
    column->addWidget(card_);
}

RowCard& RowCard::add(QWidget* row)
{
    // A null row is skipped, so a caller can pass a row that exists only sometimes. Any other row
    // passes to the card, which deletes it with itself. Returning the card lets calls be chained.
    if (row) {
        row->setParent(card_);
        stack_->addWidget(row);
    }
    return *this;
}

RowCard& RowCard::add(const QList<QWidget*>& rows)
{
    for (QWidget* row : rows)
        add(row);
    return *this;
}

QList<QWidget*> RowCard::rows() const
{
    // Hidden rows are included here, unlike in shownRows().
    QList<QWidget*> rows;
    for (int i = 0; i < stack_->count(); ++i) {
        if (QWidget* row = stack_->itemAt(i)->widget())
            rows.append(row);
    }
    return rows;
}

QList<QWidget*> RowCard::shownRows() const
{
    return static_cast<RowStack*>(card_)->shown();
}

int RowCard::dividerCount() const
{
    // Follows the count that the card paints: four rows with one hidden give 2, and an empty card
    // gives 0 instead of -1.
    return std::max<int>(0, int(shownRows().size()) - 1);
}

} // namespace tumblers
