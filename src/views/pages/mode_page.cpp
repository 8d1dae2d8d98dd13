/*
 * Shows one mode as a page and keeps it in step with the shared Modes object. The page holds its
 * own copy of the mode: follow() fetches that copy again, followRun() brings the mark, timer and
 * button up to date from it, and rebuildCards() replaces the cards when their content differs.
 * Edits go the other way: a control copies the held mode, changes one field and hands the copy to
 * Modes, and the page redraws when Modes signals the change. A null body_ means that the page was
 * opened on a mode that did not exist, and the methods that touch the parts check for it first.
 */
#include "views/pages/mode_page.h"

#include "model/catalog/mode_tint.h"
#include "model/modes/modes.h"
#include "support/localization.h"
#include "views/editors/app_icon.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/buttons.h"
#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/kit/row_card.h"
#include "views/pages/kit/session_timer.h"
#include "views/pages/page_header.h"
#include "views/panel/modes/mode_hero.h"
#include "views/panel/modes/mode_mark.h"
#include "views/settings/settings_opener.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace tumblers {

namespace {

// Looks the deadline up without inserting anything and returns a copy. A mode with no entry gives
// nullopt, not an invalid QDateTime, so the timer can tell "no deadline" from a date.
std::optional<QDateTime> modePageDeadlineOf(const QUuid& id)
{
    const auto& deadlines = Modes::shared().deadlines();
    const auto found = deadlines.constFind(id);
    return found == deadlines.constEnd() ? std::nullopt : std::optional<QDateTime>(*found);
}

// A row of a step card: an icon, a title with an optional detail under it, and an optional symbol at
// the right end. At least 44 points tall with 12 points at each side.
QWidget* stepRow(QWidget* icon, const QString& title, const std::optional<QString>& detail,
                 QWidget* trailing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setMinimumHeight(44);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(10);
    // Callers may create the icon without a parent, as the session cards and app triggers do with
    // theirs. The row takes it over here, so it is deleted with the row.
    icon->setParent(row);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 6, 0, 6);
    texts->setSpacing(1);
    texts->addWidget(new TextView(title, Theme::font(13.5, QFont::Medium, Theme::Design::standard),
                                  TextView::Style::primary, false, row));
    if (detail) {
        texts->addWidget(new TextView(*detail, Theme::font(11, QFont::Normal, Theme::Design::standard),
                                      TextView::Style::secondary, true, row));
    }
    // The texts take all the spare width, which pushes the trailing symbol to the right end.
    line->addLayout(texts, 1);
    line->addSpacing(8);
    if (trailing) {
        trailing->setParent(row);
        line->addWidget(trailing);
    }
    // The row is read out as one phrase, with the detail after a comma when there is one: a title
    // "Dark Mode" with the detail "Timed out" is read as "Dark Mode, Timed out".
    row->setAccessibleName(detail ? title + QStringLiteral(", ") + *detail : title);
    return row;
}

// How the outcome of one applied step is drawn: the symbol at the row's right end, its colour, and
// the line under the title if there is something to explain.
struct OutcomeLook {
    QString symbol;
    QColor color;
    std::optional<QString> detail;
};

// The colours depend on the appearance for pending and alreadySo, which is why rebuildCards()
// passes dark in and also keeps it in its key.
OutcomeLook outcomeLook(const Modes::Step& step, bool dark)
{
    switch (step.outcome) {
    case Modes::Step::Outcome::pending:
        return {QStringLiteral("circle.dotted"), Theme::secondary(dark), std::nullopt};
    case Modes::Step::Outcome::changed:
        return {QStringLiteral("checkmark.circle.fill"), Theme::good(), std::nullopt};
    case Modes::Step::Outcome::alreadySo:
        return {QStringLiteral("minus.circle"), Theme::secondary(dark), L("Already that way, so it stays.")};
    case Modes::Step::Outcome::failed:
        // An error that is missing or empty gives no detail, so that the row doesn't get a blank
        // second line.
        return {QStringLiteral("exclamationmark.triangle.fill"), Theme::warning(),
                step.error && !step.error->isEmpty() ? step.error : std::nullopt};
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when an enumerator is added but not handled here.
    return {};
}

// The spoken counterpart of outcomeLook(): the symbol at the end of a row says nothing to a screen
// reader, so its view gets this name. A new outcome needs a case in both functions.
QString outcomeName(Modes::Step::Outcome outcome)
{
    switch (outcome) {
    case Modes::Step::Outcome::pending:
        return L("Pending");
    case Modes::Step::Outcome::changed:
        return L("Done");
    case Modes::Step::Outcome::alreadySo:
        return L("Already so");
    case Modes::Step::Outcome::failed:
        return L("Failed");
    }
    return {};
}

// Holds the place of a mark in a layout and keeps the mark over it. The mark is a child of a widget
// further out (the page's host, whose margins leave room for its glow), so it follows the slot's moves
// within that widget, shows and hides with the slot, and goes with it.
class MarkSlot : public QWidget {
public:
    MarkSlot(ModeMark* mark, QWidget* parent) : QWidget(parent), mark_(mark)
    {
        // The slot takes only the size of the mark itself. The glow lies outside it, so the title
        // row is laid out as if there were no glow.
        setFixedSize(int(mark->markSize()), int(mark->markSize()));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A move event is sent only to the widget that moved within its own parent. When the body
        // moves in the page, or the page in the host, the slot hears nothing although its place in
        // the host has changed, so each widget between the slot and the mark's parent is watched.
        // If the mark sits directly in the slot's parent, the loop installs nothing and
        // moveEvent() is enough.
        for (QWidget* w = parent; w && w != mark->parentWidget(); w = w->parentWidget())
            w->installEventFilter(this);
    }
    // The mark isn't a child of the slot, so Qt wouldn't delete it along with the slot. If the
    // mark's own parent deleted it first, the QPointer is null and the delete does nothing.
    ~MarkSlot() override { delete mark_.data(); }

protected:
    void moveEvent(QMoveEvent*) override { place(); }
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override
    {
        // Place the mark before it is shown, so that it doesn't appear at its old position for a
        // moment.
        place();
        if (mark_)
            mark_->show();
    }
    void hideEvent(QHideEvent*) override
    {
        if (mark_)
            mark_->hide();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            place();
        // The event is only observed. The base class returns false here, so the watched widget
        // still gets its move or resize.
        return QWidget::eventFilter(watched, event);
    }

private:
    void place()
    {
        if (!mark_ || !mark_->parentWidget())
            return;
        // Converts the slot's corner to the coordinates of the mark's parent, then steps back by
        // the glow margin on both axes. With the slot at (20, 60) and a margin of 10, the mark's
        // widget would go to (10, 50) and the mark drawn inside it would still begin at (20, 60).
        mark_->move(mapTo(mark_->parentWidget(), QPoint(0, 0)) - QPoint(modeMarkGlowMargin, modeMarkGlowMargin));
        // The mark can be a sibling of the whole page, so it has to be lifted above the page to be
        // seen.
        mark_->raise();
    }
    QPointer<ModeMark> mark_;
};

} // namespace

// --- ModePageStart ---------------------------------------------------------------------------------------

ModePageStart::ModePageStart(QWidget* parent) : QWidget(parent)
{
    // Takes whatever width the column offers, while the height stays at the 44 points of
    // sizeHint().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    PointerHover::install(this, std::nullopt, [this](bool hovered) {
        // The fade starts from the present value of hover_, not from 0 or 1, so a pointer that
        // leaves halfway through fades back from there without a jump.
        Motion::easeOut(this, "hover", 0.12, hover_, hovered ? 1.0 : 0.0, [this](const QVariant& value) {
            hover_ = value.toReal();
            update();
        });
    });
}

// Takes all that the button shows in one call, so that text, symbol and colours can't come from
// different states. followRun() calls it on each change, and the button itself decides nothing
// about the mode.
void ModePageStart::set(const QString& text, const QString& symbol, bool running, const QColor& tint)
{
    text_ = text;
    symbol_ = symbol;
    running_ = running;
    tint_ = tint;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

QSize ModePageStart::sizeHint() const
{
    return {200, 44};
}

QSize ModePageStart::minimumSizeHint() const
{
    return {80, 44};
}

void ModePageStart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    const QRectF box(rect());
    const QPainterPath shape = capsule(box);
    painter.fillPath(shape, running_ ? Theme::primary(dark, 0.12) : tint_);
    // A thin white veil, at most 8 percent opaque, brightens the capsule as hover_ goes from 0 to
    // 1. A disabled button doesn't react to the pointer.
    if (hover_ > 0 && isEnabled())
        painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(0.08 * hover_)));
    const QColor ink = running_ ? Theme::primary(dark) : QColor(Qt::white);
    // Set after the capsule has been filled, so that disabling the button fades only its symbol
    // and text to half.
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QFont font = Theme::font(14.5, QFont::Bold);
    const QFontMetricsF metrics(font);
    const qreal symbolSide = 14;
    // What is left for the text after 16 points at each side, the symbol and the gap of 7. A
    // button 200 wide leaves 200 - 32 - 14 - 7 = 147, and at the minimum width of 80 it is 27.
    const qreal available = box.width() - 32 - symbolSide - 7;
    // Below a width of 53 the space would be negative, so it is held at 0.
    const QString shown = metrics.elidedText(text_, Qt::ElideRight, std::max(0.0, available));
    const qreal width = symbolSide + 7 + metrics.horizontalAdvance(shown);
    // Symbol, gap and text are centred as one group. With a text 100 wide in a button of 200, the
    // group is 121 wide and starts at 100 - 60.5 = 39.5.
    const qreal left = box.center().x() - width / 2;
    Glyphs::paint(painter, QRectF(left, box.center().y() - symbolSide / 2, symbolSide, symbolSide), symbol_, ink, 0.4);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + symbolSide + 7, 0, width, box.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void ModePageStart::mouseReleaseEvent(QMouseEvent* event)
{
    // Counts only a release inside the capsule. Dragging off the button before letting go cancels
    // the click, and the corners of the widget outside the curve don't respond.
    if (event->button() == Qt::LeftButton && isEnabled() && capsule(QRectF(rect())).contains(event->position()))
        Q_EMIT clicked();
}

void ModePageStart::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && isEnabled()) {
        Q_EMIT clicked();
        // Returning without the base class leaves the event accepted. Other keys go on to QWidget,
        // which ignores them so that they reach the parent, and this is how Escape can get up to
        // the window.
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModePageStart::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::changeEvent(event);
}

// --- ModePage --------------------------------------------------------------------------------------------

ModePage::ModePage(const QUuid& id, std::function<void()> back, bool hasHeader, QWidget* parent)
    : QWidget(parent), id_(id)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    if (hasHeader)
        column->addWidget(new PageHeader(std::move(back), this));

    // Read before anything is built, because the constructor takes name, tint and mark from it.
    mode_ = Modes::shared().mode(id_);
    if (!mode_) {
        deleted_ = new TextView(L("This mode was deleted."), Theme::font(13, QFont::Normal, Theme::Design::standard),
                                TextView::Style::secondary, true, this);
        column->addWidget(deleted_);
        column->addStretch(1);
        // Without a body there is nothing for sessions, runs or deadlines to update, so only
        // changes to the modes themselves are followed.
        connect(&Modes::shared(), &Modes::modesChanged, this, &ModePage::follow);
        return;
    }

    body_ = new QWidget(this);
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(18);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    // The mark stands over a slot of its size, so that its glow spreads over the page around it and
    // over the host's margin beside the page.
    mark_ = new ModeMark(*mode_, false, 44, parentWidget() ? parentWidget() : body_);
    // The slot goes into the row in place of the mark. It must be created after the mark, whose
    // size and parent it reads.
    titleRow->addWidget(new MarkSlot(mark_, body_));
    title_ = new TextView(modeTitle(*mode_), Theme::font(19, QFont::Bold, Theme::Design::standard),
                          TextView::Style::primary, false, body_);
    titleRow->addWidget(title_, 1);
    titleRow->addSpacing(4);
    edit_ = new GlyphButton(QStringLiteral("slider.horizontal.3"), L("Edit this mode"), body_);
    connect(edit_, &QAbstractButton::clicked, this,
            [this] { SettingsOpener::open(SettingsSection::modes, false, id_); });
    titleRow->addWidget(edit_);
    stack->addLayout(titleRow);

    SessionTimer::Setup setup;
    // The timer can ask at a moment when the mode has been deleted, so reading falls back to
    // "never" and writing does nothing.
    setup.timer = {[this] { return mode_ ? mode_->timer : OffTimer::never(); },
                   [this](const OffTimer& timer) {
                       if (!mode_)
                           return;
                       // Modes takes a whole mode, so the change is made on a copy of the newest
                       // one. mode_ itself stays untouched until follow() reads it back.
                       Mode changed = *mode_;
                       changed.timer = timer;
                       Modes::shared().update(changed);
                   }};
    setup.tint = color(mode_->tint);
    setup.extend = [this](int minutes) { Modes::shared().extend(id_, minutes); };
    setup.keepOn = [this] { Modes::shared().keepOn(id_); };
    setup.endless = true;
    setup.presets = OffTimer::presets();
    setup.minuteStep = 5;
    timer_ = new SessionTimer(std::move(setup), body_);
    stack->addWidget(timer_);

    start_ = new ModePageStart(body_);
    // One button both starts and restores. toggle() decides by the state in Modes, not by the
    // label, which followRun() sets.
    connect(start_, &ModePageStart::clicked, this, [this] { Modes::shared().toggle(id_); });
    stack->addWidget(start_);

    cardsHost_ = new QWidget(body_);
    cardsColumn_ = new QVBoxLayout(cardsHost_);
    cardsColumn_->setContentsMargins(0, 0, 0, 0);
    cardsColumn_->setSpacing(18);
    stack->addWidget(cardsHost_);
    column->addWidget(body_);
    column->addStretch(1);

    Modes& modes = Modes::shared();
    connect(&modes, &Modes::modesChanged, this, &ModePage::follow);
    // A session that begins or ends swaps the planned cards for the applied ones, so it needs the
    // full follow(). Working and deadline changes touch only the button and the timer, for which
    // followRun() is enough.
    connect(&modes, &Modes::sessionsChanged, this, &ModePage::follow);
    connect(&modes, &Modes::workingChanged, this, &ModePage::followRun);
    connect(&modes, &Modes::deadlinesChanged, this, &ModePage::followRun);
    follow();
    // The cards' colours are given to their pieces: a new appearance builds them again.
    Environment::follow(this, [this](bool) {
        if (body_ && mode_)
            rebuildCards();
    });
}

void ModePage::follow()
{
    // Fetched again before anything is drawn, since followRun(), rebuildCards() and the controls'
    // bindings all work from mode_.
    mode_ = Modes::shared().mode(id_);
    if (!mode_) {
        // The body is hidden, not deleted, so that it can come back if a mode with this id appears
        // again. Hiding it also hides the slot and with it the mark.
        if (body_)
            body_->hide();
        if (!deleted_) {
            deleted_ = new TextView(L("This mode was deleted."),
                                    Theme::font(13, QFont::Normal, Theme::Design::standard),
                                    TextView::Style::secondary, true, this);
            // The column ends with a stretch, and the note goes just before it. With a header the
            // items are header, body and stretch, so the count is 3 and the note is inserted at
            // index 2.
            static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->count() - 1, deleted_);
        }
        deleted_->show();
        return;
    }
    if (!body_)
        return; // opened on a deleted mode: the page stays as it was drawn
    if (deleted_)
        deleted_->hide();
    body_->show();
    title_->setText(modeTitle(*mode_));
    timer_->refresh();
    followRun();
    rebuildCards();
}

// Updates what depends on the run but leaves the cards alone. It uses mode_ as follow() last read
// it, and does nothing while the mode is deleted.
void ModePage::followRun()
{
    if (!body_ || !mode_)
        return;
    Modes& modes = Modes::shared();
    const auto session = modes.session(id_);
    running_ = session.has_value();
    const QColor tint = color(mode_->tint);
    mark_->setMode(*mode_, running_);
    // A mode's session timer has no start: it shows the plain countdown, never the ring.
    timer_->setRunning(running_, modePageDeadlineOf(id_), std::nullopt);
    start_->set(running_ ? L("Restore Everything") : L("Start %1").arg(mode_->name),
                running_ ? QStringLiteral("arrow.uturn.backward") : QStringLiteral("play.fill"), running_, tint);
    // While Modes is still working on this mode the button is disabled, so that a second click
    // can't toggle it in the middle of a run.
    start_->setEnabled(!modes.working().contains(id_));
}

// Builds either the applied steps of a session, or the planned steps, triggers and countdown.
// Needs mode_ to be set, which both callers make sure of. The content is first written out as a
// string key, and equal keys leave the present cards standing.
void ModePage::rebuildCards()
{
    Modes& modes = Modes::shared();
    const auto session = modes.session(id_);
    const bool dark = Environment::isDark(this);
    const QColor tint = color(mode_->tint);

    // What the cards show, as one value: they are rebuilt only when it changes.
    QString key;
    QList<RuleStep> planned;
    if (session) {
        for (const Modes::Step& step : session->steps)
            key += QString::fromUtf8(QJsonDocument(step.toJson()).toJson(QJsonDocument::Compact));
        // The mode's tint isn't in this key, because running cards take their colours from the
        // steps and their outcomes. The ending also keeps a running key apart from a planned one
        // with the same steps.
        key += QStringLiteral("|running|%1").arg(dark);
    } else {
        planned = modes.plannedSteps(*mode_);
        for (const RuleStep& step : planned)
            key += QString::fromUtf8(QJsonDocument(step.toJson()).toJson(QJsonDocument::Compact));
        for (const Trigger& trigger : mode_->startsWith)
            key += QString::fromUtf8(QJsonDocument(trigger.toJson()).toJson(QJsonDocument::Compact));
        // The tint colours the trigger and countdown badges, so here it belongs to the key. The
        // key is never empty, even for a mode without steps or triggers, so the first call differs
        // from the empty cardsKey_ and builds.
        key += QStringLiteral("|%1|%2").arg(int(mode_->tint)).arg(dark);
    }
    // Whether the countdown is on isn't part of the key. Flipping the switch therefore only
    // refreshes it, and the row isn't thrown away while its own change is being handled.
    if (key == cardsKey_ && !cards_.isEmpty()) {
        if (countdown_)
            countdown_->refresh();
        return;
    }
    cardsKey_ = key;
    for (RowCard* card : std::as_const(cards_))
        discard(card);
    cards_.clear();
    // The row belongs to one of the cards just discarded, so the pointer must go too. It stays
    // null during a session, which has no countdown card.
    countdown_ = nullptr;

    if (session) {
        auto* card = new RowCard(std::nullopt, cardsHost_);
        for (const Modes::Step& step : session->steps) {
            const OutcomeLook look = outcomeLook(step, dark);
            auto* outcome = new GlyphView(look.symbol, 16, look.color, 0.45);
            outcome->setAccessibleName(outcomeName(step.outcome));
            auto* badge = new IconBadge(step.step.symbol(), step.step.tint(), 22,
                                        step.outcome == Modes::Step::Outcome::changed);
            card->add(stepRow(badge, step.step.title(), look.detail, outcome, card));
        }
        cards_ << card;
    } else {
        auto* steps = new RowCard(std::nullopt, cardsHost_);
        // A mode without steps still gets a card, with one line that says where to add them.
        if (planned.isEmpty()) {
            auto* empty = new QWidget(steps);
            empty->setMinimumHeight(44);
            auto* line = new QHBoxLayout(empty);
            line->setContentsMargins(12, 0, 12, 0);
            line->addWidget(new TextView(L("Nothing yet. Add switches to it in Settings."),
                                         Theme::font(13, QFont::Normal, Theme::Design::standard),
                                         TextView::Style::secondary, true, empty));
            steps->add(empty);
        }
        for (const RuleStep& step : planned)
            steps->add(stepRow(new IconBadge(step.symbol(), step.tint(), 24, true), step.title(), std::nullopt,
                               nullptr, steps));
        cards_ << steps;

        if (!mode_->startsWith.isEmpty()) {
            auto* triggers = new RowCard(L("Starts with"), cardsHost_);
            for (const Trigger& trigger : mode_->startsWith) {
                QWidget* icon = nullptr;
                // A trigger for an opened app shows that app's own icon, found by its bundle ID.
                // The other kinds have only a symbol, drawn in the mode's tint.
                if (const auto* app = std::get_if<Trigger::AppOpen>(&trigger.value()))
                    icon = new AppIcon(app->bundleID, 22);
                else
                    icon = new IconBadge(Trigger::symbol(trigger.kind()), tint, 22, true);
                triggers->add(stepRow(icon, trigger.title(), std::nullopt, nullptr, triggers));
            }
            cards_ << triggers;
        }

        auto* countdownCard = new RowCard(std::nullopt, cardsHost_);
        countdown_ = new SwitchRow(L("Count down 3 · 2 · 1"), std::nullopt, SwitchRow::Badge{QStringLiteral("timer"), tint},
                                   {[this] { return mode_ && mode_->countsDown; },
                                    [this](const bool& on) {
                                        // A value that is already set is not written again, which
                                        // spares a needless update and the redraw after it.
                                        if (!mode_ || mode_->countsDown == on)
                                            return;
                                        Mode changed = *mode_;
                                        changed.countsDown = on;
                                        Modes::shared().update(changed);
                                    }},
                                   countdownCard);
        countdownCard->add(countdown_);
        cards_ << countdownCard;
    }
    // Added in the order in which they were collected, which is also the order cards() reports.
    for (RowCard* card : std::as_const(cards_))
        cardsColumn_->addWidget(card);
}

} // namespace tumblers
