/*
 * Builds a card with one row for each required shortcut name and keeps the rows in step with the
 * shared store. The constructor adds rows in the order of names(), and steps_ keeps that order, so
 * one index means the same step throughout. The store's focusShortcutsChanged signal leads to
 * follow(), which looks up each name in the store's set and hands the result to its row; the row
 * then fades itself. The "Check Again" button only starts a store refresh and never touches the
 * rows directly.
 */
#include "views/pages/focus_setup.h"

#include "model/store/tumbler_store.h"
#include "platform/apps/workspace.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "views/kit/buttons.h"
#include "views/kit/card_surface.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// Mixes each channel, alpha included, in a straight line: t = 0 gives `from`, t = 1 gives `to`,
// and a channel going from 0.2 to 0.6 is 0.3 at t = 0.25.
QColor focusSetupBlend(const QColor& from, const QColor& to, qreal t)
{
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

// One step of the checklist, painted whole: the number badge, the name, and the status at the right.
// A change of its added state fades over 0.2 s.
class FocusStepRow : public QWidget {
public:
    FocusStepRow(int number, const QString& name, QWidget* parent) : QWidget(parent), number_(number), name_(name)
    {
        setMinimumHeight(44);
        // With the vertical policy fixed, a layout holds the row at the 44 of sizeHint() and lets
        // it grow only in width.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    bool isAdded() const { return added_; }
    QString status() const { return added_ ? L("Added") : L("Not yet"); }

    // The early return keeps a repeated follow() from starting the fade again. The word and the
    // symbol switch at once with added_, while the colours follow fraction_; the fade starts from
    // the present fraction_, so a change in mid-fade turns back without a jump.
    void setAdded(bool added)
    {
        if (added == added_)
            return;
        added_ = added;
        // Must come after added_ is set, because status() reads it.
        setAccessibleName(name_ + QStringLiteral(", ") + status());
        Motion::easeOut(this, "added", 0.2, fraction_, added ? 1.0 : 0.0, [this](const QVariant& value) {
            fraction_ = value.toReal();
            update();
        });
    }

    QSize sizeHint() const override { return {300, 44}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Environment::isDark(this);
        const qreal mid = height() / 2.0;
        // Centred on the row: at a height of 44 the 22-wide circle runs from y 11 to 33.
        const QRectF badge(8, mid - 11, 22, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::primary(dark, 0.1));
        painter.drawEllipse(badge);
        // The green disc is laid over the pale one at the fade's opacity, so the pale one shows
        // through until the fade ends.
        if (fraction_ > 0) {
            painter.setOpacity(fraction_);
            painter.setBrush(badgeGradient(Theme::good(), badge));
            painter.drawEllipse(badge);
            // Back to full opacity, or the number, the status and the name would be drawn faded
            // too.
            painter.setOpacity(1);
        }
        painter.setFont(Theme::font(12, QFont::DemiBold));
        painter.setPen(focusSetupBlend(Theme::secondary(dark), Qt::white, fraction_));
        painter.drawText(badge, Qt::AlignCenter, QStringLiteral("%1").arg(number_));

        const QColor ink = focusSetupBlend(Theme::tertiary(dark), Theme::good(), fraction_);
        const QFont word = Theme::font(11.5, QFont::Medium, Theme::Design::standard);
        const QString text = status();
        // The right side is placed from the edge inwards, so the word is measured first. With a
        // width of 300 and a word 50 wide, the word starts at 242, the symbol spans 223 to 238,
        // and the name gets 40 to 215.
        const qreal wordWidth = QFontMetricsF(word).horizontalAdvance(text);
        const qreal right = width() - 8;
        painter.setFont(word);
        painter.setPen(ink);
        painter.drawText(QRectF(right - wordWidth, 0, wordWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        const QRectF symbol(right - wordWidth - 4 - 15, mid - 7.5, 15, 15);
        Glyphs::paint(painter, symbol, added_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.dashed"),
                      ink, 0.45);

        const QFont nameFont = Theme::font(13, QFont::Medium, Theme::Design::standard);
        painter.setFont(nameFont);
        painter.setPen(Theme::primary(dark));
        // The name takes what is left between badge and symbol. The floor of 0 keeps the width
        // from going negative in a narrow row, and a longer name is cut with an ellipsis at the
        // right.
        const QRectF nameBox(badge.right() + 10, 0, std::max(0.0, symbol.left() - 8 - badge.right() - 10), height());
        painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(nameFont).elidedText(name_, Qt::ElideRight, nameBox.width()));
    }

private:
    int number_;
    QString name_;
    bool added_ = false;
    qreal fraction_ = 0;
};

// A hairline under a row, inset 10 from the leading edge.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(10, 0, width() - 10, 1), Theme::primary(Environment::isDark(this), 0.1));
    }
};

} // namespace

// These names are matched exactly against the user's shortcuts in follow(), so they are plain
// literals that do not go through L() as the other texts do. Their order sets the step numbers and
// the indexes.
const QStringList& FocusSetup::names()
{
    static const QStringList list = {QStringLiteral("Tumblers Focus On"), QStringLiteral("Tumblers Focus Off")};
    return list;
}

FocusSetup::FocusSetup(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* card = new CardSurface(14, false, this);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(4, 3, 4, 3);
    stack->setSpacing(0);
    for (int i = 0; i < names().size(); ++i) {
        auto* row = new FocusStepRow(i + 1, names()[i], card);
        // Set here as well because setAdded(false) returns early on a new row, which would leave a
        // step that is not yet added without an accessible name.
        row->setAccessibleName(names()[i] + QStringLiteral(", ") + row->status());
        stack->addWidget(row);
        stack->addWidget(new Divider(card));
        steps_ << row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->setSpacing(8);
    open_ = new PillButton(L("Open Shortcuts"), QStringLiteral("arrow.up.forward.app"), false, card);
    // The message follows the result of each click: a failed opening shows it and a later success
    // hides it again.
    connect(open_, &QAbstractButton::clicked, this, [this] {
        const bool opened =
            platform::Workspace::shared().openURL(QUrl::fromLocalFile(QStringLiteral("/System/Applications/Shortcuts.app")));
        notOpened_->setVisible(!opened);
    });
    check_ = new PillButton(L("Check Again"), QStringLiteral("arrow.clockwise"), false, card);
    // The inner coroutine lambda captures nothing, so it does not depend on a closure that is gone
    // by the time the refresh resumes.
    connect(check_, &QAbstractButton::clicked, this,
            [] { startTask([]() -> QCoro::Task<> { co_await TumblerStore::shared().refresh(); }); });
    buttons->addWidget(open_);
    buttons->addWidget(check_);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    notOpened_ = new TextView(L("Couldn't open Shortcuts: it isn't on this Mac."),
                              Theme::font(11, QFont::Normal, Theme::Design::standard), TextView::Style::secondary, true, card);
    auto* notOpenedRow = new QHBoxLayout;
    notOpenedRow->setContentsMargins(10, 0, 10, 8);
    notOpenedRow->addWidget(notOpened_);
    stack->addLayout(notOpenedRow);
    notOpened_->hide();
    column->addWidget(card);

    hint_ = new TextView(L("Two shortcuts with one Set Focus action each, named exactly like this."),
                         Theme::font(11, QFont::Normal, Theme::Design::standard), TextView::Style::tertiary, true, this);
    auto* hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(6, 0, 6, 0);
    hintRow->addWidget(hint_);
    column->addLayout(hintRow);

    // The signal reports only later changes, so follow() is also called once here to show what the
    // store already holds. It needs steps_ and hint_, so both must exist by this point.
    connect(&TumblerStore::shared(), &TumblerStore::focusShortcutsChanged, this, &FocusSetup::follow);
    follow();
}

// `index` must be a valid position in names(), as the row found there is used directly. The cast
// holds because the constructor puts only FocusStepRow objects in steps_.
bool FocusSetup::isAdded(int index) const
{
    return static_cast<FocusStepRow*>(steps_.value(index))->isAdded();
}

QString FocusSetup::status(int index) const
{
    return static_cast<FocusStepRow*>(steps_.value(index))->status();
}

// Passes every step its state and hides the hint only when all names are found. With one of the
// two present, that row is ticked and the hint stays; with an empty set both rows read "Not yet".
void FocusSetup::follow()
{
    const QSet<QString>& found = TumblerStore::shared().focusShortcuts();
    bool all = true;
    for (int i = 0; i < steps_.size(); ++i) {
        const bool added = found.contains(names()[i]);
        static_cast<FocusStepRow*>(steps_[i])->setAdded(added);
        all = all && added;
    }
    hint_->setVisible(!all);
}

} // namespace tumblers
