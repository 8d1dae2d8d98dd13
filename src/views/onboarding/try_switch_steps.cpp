/*
 * Builds the onboarding pages on which the user tries tumblers: a page for one chapter with a row
 * of switch tiles, and a page of one-click actions in a two-column grid. Tiles and pages take
 * their state from the shared TumblerStore. A click only asks the tour or the store for a change;
 * the store's signals then make tiles and page read it again. Each page also holds a snapshot of
 * what it last saw and compares it with the new state, which is how it learns that the user has
 * tried something and swaps its note.
 */
#include "views/onboarding/try_switch_steps.h"

#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/badges/mac_switch.h"
#include "views/kit/buttons.h"
#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/spinner.h"
#include "views/kit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace tumblers {

namespace {
// The window's 820 less a margin of 48 on both sides, which leaves 724 for the tiles and the note.
constexpr int trySwitchStepsContentWidth = 820 - 2 * 48;
} // namespace

// Kinds without a privacy pane give nullopt, which the chapter page takes as a reason to show no
// link.
std::optional<QUrl> privacyLink(TumblerError::Kind kind)
{
    const QString base = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?");
    switch (kind) {
    case TumblerError::Kind::needsPermission:
        return QUrl(base + QStringLiteral("Privacy_Automation"));
    case TumblerError::Kind::needsBluetooth:
        return QUrl(base + QStringLiteral("Privacy_Bluetooth"));
    case TumblerError::Kind::needsAccessibility:
        return QUrl(base + QStringLiteral("Privacy_Accessibility"));
    case TumblerError::Kind::needsFullDisk:
        return QUrl(base + QStringLiteral("Privacy_AllFiles"));
    case TumblerError::Kind::needsSetup:
    case TumblerError::Kind::failed:
        return std::nullopt;
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new kind. This return covers values outside the enumerators.
    return std::nullopt;
}

// --- Switch tile -----------------------------------------------------------------------------------

TourSwitchTile::TourSwitchTile(const TumblerID& id, QWidget* parent)
    : TourCardButton(id.tint(), 22, parent), id_(id), spinner_(new Spinner(16, this))
{
    Accessibility::describe(this, QAccessible::CheckBox);
    setAccessibleName(id.title());
    setFixedHeight(184);
    setMinimumWidth(120);
    spinner_->hide();
    TumblerStore& store = TumblerStore::shared();
    connect(&store, &TumblerStore::statesChanged, this, &TourSwitchTile::refresh);
    connect(&store, &TumblerStore::busyChanged, this, &TourSwitchTile::refresh);
    // The click leaves on_ alone. The tile changes its look only when the store reports the new
    // state through statesChanged.
    connect(this, &QAbstractButton::clicked, this, [this] { Tour::shared().toggle(id_); });
    refresh();
    // The first value shows at once, without the fade.
    setLit(on_);
}

// Both signals speak for the whole store, so this also runs when some other tumbler changes and
// leaves early if this tile's own pair is the same.
void TourSwitchTile::refresh()
{
    TumblerStore& store = TumblerStore::shared();
    const bool on = store.states().value(id_, false);
    const bool busy = store.busy().contains(id_);
    // on_ and busy_ start out false, so a tumbler that is off and idle would match at the very
    // first call. The "refreshed" property is unset until then, which lets that call through to
    // set the accessible value.
    if (on == on_ && busy == busy_ && property("refreshed").isValid())
        return;
    setProperty("refreshed", true);
    on_ = on;
    busy_ = busy;
    setLit(on);
    // A disabled button takes no clicks, so a second toggle can't be asked for here while the
    // first still runs.
    setEnabled(!busy);
    Accessibility::setValue(this, on ? L("On") : L("Off"));
    spinner_->setVisible(busy);
    update();
}

void TourSwitchTile::paintContent(QPainter& painter, const QRectF& card, bool isDark)
{
    // The badge and the switch hang from the top of this box, while the texts are stacked upwards
    // from its bottom.
    const QRectF inner = card.adjusted(18, 18, -18, -18);
    BadgeFace face;
    face.symbol = id_.symbol(on_);
    face.tint = id_.tint();
    face.lit = on_ ? 1 : 0;
    paintIconBadge(painter, QRectF(inner.topLeft(), QSizeF(48, 48)), face);
    // The corner: a switch drawing, or the spinner in its place while busy.
    const QRectF track(inner.right() - 42, inner.top() + (26 - MacSwitch::trackHeight(42)) / 2, 42,
                       MacSwitch::trackHeight(42));
    if (!busy_)
        MacSwitch::paint(painter, track, on_ ? 1 : 0, std::nullopt, true, isDark);
    // The spinner is a child widget and not part of the painting, so it is placed here, where the
    // track's position is known. Half its size of 16 is 8, which centres it on the track.
    spinner_->move(int(track.center().x() - 8), int(track.center().y() - 8));

    // Two lines are reserved however short the text is, so the titles of neighbouring tiles end at
    // the same height.
    const qreal lineHeight = QFontMetricsF(welcomeFont(13.5)).lineSpacing() * 2;
    const QRectF lineBox(inner.left(), inner.bottom() - lineHeight, inner.width(), lineHeight);
    const QFontMetricsF titleMetrics(welcomeFont(18, QFont::Bold));
    const QString title = id_.title();
    // With a card 200 wide the inner width is 164: a title that measures 170 gets a box two lines
    // high, one of 160 a single line. The box's bottom stays 3 above the line box, so a longer
    // title grows upwards.
    const qreal titleLines = titleMetrics.horizontalAdvance(title) > inner.width() ? 2 : 1;
    const qreal titleHeight = titleMetrics.lineSpacing() * titleLines;
    drawFittedText(painter, QRectF(inner.left(), lineBox.top() - 3 - titleHeight, inner.width(), titleHeight), title,
                   welcomeFont(18, QFont::Bold), 2, 0.85, Theme::primary(isDark));
    drawFittedText(painter, lineBox, Tour::line(id_), welcomeFont(13.5), 2, 1.0, Theme::secondary(isDark));
}

// --- Action tile -----------------------------------------------------------------------------------

TourActionTile::TourActionTile(const TumblerID& id, QWidget* parent)
    : TourCardButton(id.tint(), 18, parent), id_(id), spinner_(new Spinner(16, this))
{
    // Announced as a plain button and not a check box, since an action has no on or off to report.
    Accessibility::describe(this, QAccessible::Button);
    setAccessibleName(id.title());
    setFixedHeight(72);
    setMinimumWidth(120);
    spinner_->hide();
    TumblerStore& store = TumblerStore::shared();
    connect(&store, &TumblerStore::busyChanged, this, &TourActionTile::refresh);
    connect(&store, &TumblerStore::notesChanged, this, &TourActionTile::refresh);
    // This goes straight to the store, whereas a switch tile goes through Tour::toggle().
    connect(this, &QAbstractButton::clicked, this, [this] { TumblerStore::shared().toggle(id_); });
    refresh();
}

// paintContent() makes the same choice between note and line, so a change to one has to be made in
// the other.
QString TourActionTile::detail() const
{
    return TumblerStore::shared().notes().value(id_, Tour::line(id_));
}

// There is no early return as in the switch tile: the note isn't kept in a member to compare with,
// so a change of notes must always lead to a repaint.
void TourActionTile::refresh()
{
    busy_ = TumblerStore::shared().busy().contains(id_);
    setEnabled(!busy_);
    spinner_->setVisible(busy_);
    update();
}

void TourActionTile::paintContent(QPainter& painter, const QRectF& card, bool isDark)
{
    const QRectF inner = card.adjusted(16, 0, -16, 0);
    BadgeFace face;
    face.symbol = id_.symbol(true);
    face.tint = id_.tint();
    paintIconBadge(painter, QRectF(inner.left(), inner.center().y() - 20, 40, 40), face);
    const QRectF play(inner.right() - 30, inner.center().y() - 15, 30, 30);
    // While busy the play mark is left out, and the spinner shows in the middle of the same
    // circle.
    if (!busy_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::primary(isDark, 0.10));
        painter.drawEllipse(play);
        Glyphs::paint(painter, play.adjusted(9, 9, -9, -9), QStringLiteral("play.fill"), Theme::primary(isDark), 0.4);
    }
    spinner_->move(int(play.center().x() - 8), int(play.center().y() - 8));
    // Past the 40 wide badge and a gap of 14. In a card 300 wide that starts at 0, the text begins
    // at 70 and the play circle at 254, so 254 - 6 - 70 leaves 178 for both lines.
    const qreal left = inner.left() + 40 + 14;
    const QRectF texts(left, 0, play.left() - 6 - left, card.height());
    const QFontMetricsF titleMetrics(welcomeFont(16, QFont::DemiBold));
    const QFontMetricsF lineMetrics(welcomeFont(13));
    // Name, gap and line are centred as one block. With line heights of 20 and 16 in a card 72
    // high, the block is 38 and starts at 17.
    const qreal block = titleMetrics.lineSpacing() + 2 + lineMetrics.lineSpacing();
    const qreal top = card.center().y() - block / 2;
    drawFittedText(painter, QRectF(texts.left(), top, texts.width(), titleMetrics.lineSpacing()), id_.title(),
                   welcomeFont(16, QFont::DemiBold), 1, 0.75, Theme::primary(isDark));
    // Looked up here and not through detail(), because the colour also depends on whether there is
    // a note.
    const auto note = TumblerStore::shared().notes().constFind(id_);
    const bool noted = note != TumblerStore::shared().notes().constEnd();
    drawFittedText(painter,
                   QRectF(texts.left(), top + titleMetrics.lineSpacing() + 2, texts.width(), lineMetrics.lineSpacing()),
                   noted ? *note : Tour::line(id_), welcomeFont(13), 1, 0.8,
                   noted ? Theme::good() : Theme::secondary(isDark));
}

// --- Chapter page ----------------------------------------------------------------------------------

TrySwitchesStep::TrySwitchesStep(const Tour::Chapter& chapter, Actions actions, QWidget* parent)
    : TourFrame(Tour::lead() + chapter.id, chapter.tint, chapter.title, chapter.text, std::move(actions), parent),
      chapter_(chapter)
{
    setObjectName(QStringLiteral("TrySwitchesStep"));
    QStringList eyebrow;
    // Titles alternate with middle dots as separate entries, so two tabs give three entries and
    // one tab gives no dot.
    for (int i = 0; i < chapter.tabs.size(); ++i) {
        if (i > 0)
            eyebrow << QStringLiteral("\u00B7");
        eyebrow << tumblers::title(chapter.tabs.at(i));
    }
    setEyebrow(eyebrow);

    TumblerStore& store = TumblerStore::shared();
    // Availability is asked once, when the page is built. The order of shown_ then fixes the order
    // of the tiles, of the states() snapshot and of the search in problem().
    for (const TumblerID& id : chapter.tumblers) {
        if (store.isAvailable(id))
            shown_.append(id);
    }

    auto* content = new QWidget;
    content->setFixedWidth(trySwitchStepsContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    row_ = new QWidget(content);
    auto* tiles = new QHBoxLayout(row_);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(14);
    // An equal stretch gives the tiles equal widths. Their entrance steps begin at 2, so three
    // tiles take 2, 3 and 4, ahead of the line below at 5.
    for (int p = 0; p < shown_.size(); ++p) {
        auto* tile = new TourSwitchTile(shown_.at(p), row_);
        tiles->addWidget(tile, 1);
        TourEntrance::apply(tile, p + 2);
        tiles_.append(tile);
    }
    column->addWidget(row_);

    // The note and the problem row share this place, and refresh() shows one of them at a time.
    // The minimum height keeps the slot from collapsing under a short text.
    auto* line = new QWidget(content);
    line->setMinimumHeight(20);
    auto* lineLayout = new QVBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    note_ = new TourNote(line);
    lineLayout->addWidget(note_);
    problemRow_ = new QWidget(line);
    auto* problem = new QHBoxLayout(problemRow_);
    problem->setContentsMargins(0, 0, 0, 0);
    problem->setSpacing(8);
    auto* warning = new GlyphView(QStringLiteral("exclamationmark.triangle.fill"), 14, Theme::warning(), 0.4, problemRow_);
    problem->addWidget(warning, 0, Qt::AlignVCenter);
    problemText_ = new QLabel(problemRow_);
    problemText_->setWordWrap(true);
    problemText_->setFont(welcomeFont(13));
    problemText_->setObjectName(QStringLiteral("ProblemText"));
    problem->addWidget(problemText_, 1, Qt::AlignVCenter);
    lineLayout->addWidget(problemRow_);
    column->addWidget(line);
    TourEntrance::apply(line, 5);
    setContent(content);

    Tour& tour = Tour::shared();
    connect(&tour, &Tour::isReadyChanged, this, &TrySwitchesStep::refresh);
    connect(&store, &TumblerStore::errorsChanged, this, &TrySwitchesStep::refresh);
    // The first value is read before the watch starts; only later changes count as trying.
    lastStates_ = states();
    // The signal covers the whole store, so the snapshots are compared to leave out tumblers of
    // other chapters. Going from off, on to on, on sets tried_, wherever the change was made, and
    // nothing sets it back.
    connect(&store, &TumblerStore::statesChanged, this, [this] {
        const QList<bool> now = states();
        if (now != lastStates_)
            tried_ = true;
        lastStates_ = now;
        refresh();
    });
    // The signals tell only of changes, so the first look is set by hand, once all the widgets it
    // touches exist.
    refresh();
}

// One entry for each tumbler in shown_, in that order, so two snapshots can be compared directly.
// A tumbler without a state counts as off, so a first report of off is no change.
QList<bool> TrySwitchesStep::states() const
{
    QList<bool> list;
    for (const TumblerID& id : shown_)
        list.append(TumblerStore::shared().states().value(id, false));
    return list;
}

// The search follows the tiles, so with two errors the one further to the front wins. Once that is
// cleared, errorsChanged leads back here and the other shows.
std::optional<TumblerError> TrySwitchesStep::problem() const
{
    const auto& errors = TumblerStore::shared().errors();
    for (const TumblerID& id : shown_) {
        if (const auto found = errors.constFind(id); found != errors.constEnd())
            return *found;
    }
    return std::nullopt;
}

void TrySwitchesStep::refresh()
{
    row_->setEnabled(Tour::shared().isReady());
    const std::optional<TumblerError> error = problem();
    problemRow_->setVisible(error.has_value());
    note_->setVisible(!error.has_value());
    if (error) {
        problemText_->setText(error->errorDescription());
        QPalette colours = problemText_->palette();
        colours.setColor(QPalette::WindowText, Theme::secondary(Environment::isDark(this)));
        problemText_->setPalette(colours);
        const std::optional<QUrl> url = privacyLink(error->kind());
        // The link is rebuilt only when its address changes, so a second error of the same kind
        // keeps the widget. Going from a missing permission to a plain failure removes it without
        // a replacement. When the errors clear, it stays in the hidden row for the next time.
        if (!link_ || !url || link_->url() != *url) {
            discard(link_);
            link_ = nullptr;
            if (url) {
                link_ = new BrandLink(L("Open Settings"), *url, welcomeFont(13, QFont::Medium), problemRow_);
                // The cast holds because the constructor gives problemRow_ a QHBoxLayout.
                static_cast<QHBoxLayout*>(problemRow_->layout())->addWidget(link_, 0, Qt::AlignVCenter);
            }
        }
        // The hidden note keeps its old text. tried_ is remembered meanwhile, so the tip can
        // appear in the refresh after the error is gone.
        return;
    }
    note_->set(tried_ ? chapter_.tip : chapter_.hint, tried_);
}

// --- Actions page ----------------------------------------------------------------------------------

TryActionsStep::TryActionsStep(Actions actions, QWidget* parent)
    : TourFrame(Tour::lead() + int(Tour::chapters().size()), QColor(91, 214, 138), L("Do a chore in one click"),
                L("Actions run once, and they\u2019re done. Try one."), std::move(actions), parent)
{
    setObjectName(QStringLiteral("TryActionsStep"));
    setEyebrow({L("Actions")});
    auto* content = new QWidget;
    content->setFixedWidth(trySwitchStepsContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    grid_ = new QWidget(content);
    auto* grid = new QGridLayout(grid_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    const QList<TumblerID>& list = Tour::actions();
    // Filled row by row: index 3 lands in row 1, column 1. Both tiles of a row share an entrance
    // step, so six actions take steps 2 to 4 and the note follows at 5.
    for (int p = 0; p < list.size(); ++p) {
        auto* tile = new TourActionTile(list.at(p), grid_);
        grid->addWidget(tile, p / 2, p % 2);
        TourEntrance::apply(tile, p / 2 + 2);
        tiles_.append(tile);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addWidget(grid_);
    note_ = new TourNote(content);
    note_->setMinimumHeight(20);
    column->addWidget(note_);
    TourEntrance::apply(note_, 5);
    setContent(content);

    TumblerStore& store = TumblerStore::shared();
    // Both snapshots are taken before the watches start, so an action already running or a note
    // already there doesn't count as a try.
    lastBusy_ = busyActions();
    lastNotes_ = notes();
    connect(&store, &TumblerStore::busyChanged, this, [this] {
        const QSet<TumblerID> now = busyActions();
        // Going from none to one busy action counts, while the return to none is only the end of
        // it. The snapshot is stored in both cases, so running the same action again is seen as a
        // change.
        if (now != lastBusy_ && !now.isEmpty())
            setTried();
        lastBusy_ = now;
    });
    // Catches an action that leaves a note without having been seen busy. Any difference counts,
    // including a note that disappears.
    connect(&store, &TumblerStore::notesChanged, this, [this] {
        const auto now = notes();
        if (now != lastNotes_)
            setTried();
        lastNotes_ = now;
    });
    // Called once by hand as well, since the signal reports only later changes. With the page as
    // context, the connection ends when the page is destroyed.
    auto ready = [this] { grid_->setEnabled(Tour::shared().isReady()); };
    connect(&Tour::shared(), &Tour::isReadyChanged, this, ready);
    ready();
    note_->set(L("Empty Trash asks before it deletes anything."), false);
}

// Narrowed to the tour's actions, so that other work in the store doesn't pass for a try.
QSet<TumblerID> TryActionsStep::busyActions() const
{
    QSet<TumblerID> set;
    for (const TumblerID& id : Tour::actions()) {
        if (TumblerStore::shared().busy().contains(id))
            set.insert(id);
    }
    return set;
}

// An action without a note gives nullopt, which differs from a note with an empty text. The list
// follows Tour::actions(), so entries at the same index belong together.
QList<std::optional<QString>> TryActionsStep::notes() const
{
    QList<std::optional<QString>> list;
    const auto& notes = TumblerStore::shared().notes();
    for (const TumblerID& id : Tour::actions()) {
        const auto found = notes.constFind(id);
        list.append(found == notes.constEnd() ? std::nullopt : std::optional<QString>(*found));
    }
    return list;
}

// One action can lead here twice, first by becoming busy and then by its note. Repeating it only
// sets the same text.
void TryActionsStep::setTried()
{
    tried_ = true;
    note_->set(L("Fourteen actions in all. Each can have a hotkey."), true);
}

} // namespace tumblers
