/*
 * Builds two pages of the tour, one for modes and one for the palette, with the tiles and large
 * keys they show. Each constructor lays out its widgets, then connects to shared objects such as
 * Tour, Modes and TumblerStore, and last calls refresh(). Clicks go to those shared objects, and
 * refresh() derives what the widgets show from them and from a few flags the page keeps. That
 * makes refresh() safe to repeat, but it needs every widget to exist, so the connections come
 * after the layout.
 */
#include "views/onboarding/try_mode_steps.h"

#include "model/catalog/mode_tint.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/modes/modes.h"
#include "model/onboarding/tour.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "views/kit/accessibility.h"
#include "views/kit/buttons.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/spinner.h"
#include "views/kit/theme.h"
#include "views/palette/palette.h"
#include "views/panel/modes/mode_mark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers {

namespace {
// Comes to 724, the fixed width both pages give their content.
constexpr int tryModeStepsContentWidth = 820 - 2 * 48;
} // namespace

// --- Mode tile -------------------------------------------------------------------------------------

TourModeTile::TourModeTile(const Mode& mark, const QString& name, const QString& line, const QColor& tint,
                           QWidget* parent)
    : TourCardButton(tint, 22, parent), mark_(mark), name_(name), line_(line), spinner_(new Spinner(16, this))
{
    setFixedHeight(184);
    setMinimumWidth(120);
    // The corner starts as a pill, and set() returns early on an equal corner, so the spinner has
    // to start hidden to match.
    spinner_->hide();
}

// The corners are compared field by field, so a countdown going from 5 to 4 repaints while a
// repeated refresh with the same corner costs nothing.
void TourModeTile::set(bool lit, const Corner& corner)
{
    setLit(lit);
    if (corner_ == corner)
        return;
    corner_ = corner;
    spinner_->setVisible(corner.kind == Corner::Kind::spinner);
    update();
}

// Places the mark and the corner from the top and the texts from the bottom up, so a longer line
// pushes the name higher instead of running off the card.
void TourModeTile::paintContent(QPainter& painter, const QRectF& card, bool isDark)
{
    const QRectF inner = card.adjusted(18, 18, -18, -18);
    const QRectF markBox(inner.topLeft(), QSizeF(48, 48));
    // The symbol alone selects the recording sign, which recordingMark() relies on. It is painted
    // in the tile's tint, not the mode's own.
    if (mark_.symbol == QLatin1String("record.circle"))
        paintRecordMark(painter, markBox, tint_, isLit());
    else
        paintModeMark(painter, markBox, mark_, isLit() ? 1 : 0);
    // Centres the corner on the mark: 10 down plus half of 28 is 24, which is also half of the 48
    // mark.
    const QRectF corner(inner.right() - 120, inner.top() + 10, 120, 28);
    switch (corner_.kind) {
    case Corner::Kind::pill:
        paintTourPill(painter, corner, corner_.title, corner_.filled, isDark);
        break;
    case Corner::Kind::spinner:
        // The spinner is a child widget, so it is moved into place instead of painted. With its
        // size of 16, this leaves 6 free on the right and centres it vertically.
        spinner_->move(int(corner.right() - 16 - 6), int(corner.center().y() - 8));
        break;
    case Corner::Kind::count: {
        painter.save();
        QFont font = welcomeFont(22, QFont::Bold);
        painter.setFont(font);
        painter.setPen(Theme::primary(isDark));
        painter.drawText(corner, Qt::AlignRight | Qt::AlignVCenter, QString::number(corner_.count));
        painter.restore();
        break;
    }
    case Corner::Kind::check:
        paintCheckCircle(painter, QRectF(corner.right() - 22, corner.center().y() - 11, 22, 22), Theme::good());
        break;
    }
    const QFontMetricsF lineMetrics(welcomeFont(13.5));
    const QFont nameFont = welcomeFont(18, QFont::DemiBold);
    // Reserves a second line as soon as the text is wider than the card's inside. Longer text
    // still gets two lines, which keeps the name's position bounded.
    const qreal lineLines = lineMetrics.horizontalAdvance(line_) > inner.width() ? 2 : 1;
    const QRectF lineBox(inner.left(), inner.bottom() - lineMetrics.lineSpacing() * lineLines, inner.width(),
                         lineMetrics.lineSpacing() * lineLines);
    const QFontMetricsF nameMetrics(nameFont);
    const qreal nameLines = nameMetrics.horizontalAdvance(name_) > inner.width() ? 2 : 1;
    const qreal nameHeight = nameMetrics.lineSpacing() * nameLines;
    // The name's box ends 3 above the line's box, whether that holds one line or two.
    drawFittedText(painter, QRectF(inner.left(), lineBox.top() - 3 - nameHeight, inner.width(), nameHeight), name_,
                   nameFont, 2, 0.85, Theme::primary(isDark));
    drawFittedText(painter, lineBox, line_, welcomeFont(13.5), 2, 1.0, Theme::secondary(isDark));
}

// --- Modes page ------------------------------------------------------------------------------------

namespace {

// A bare Mode that serves only as the picture on the recording tile; it is not looked up in Modes.
Mode recordingMark()
{
    Mode mark;
    mark.symbol = QStringLiteral("record.circle");
    mark.tint = ModeTint::red;
    return mark;
}

// Counts the steps planned for the mode and names just its first app: four steps with apps A and B
// give "4 things · with A".
QString ideaLine(const Mode& mode)
{
    const int count = int(Modes::shared().plannedSteps(mode).size());
    const QStringList apps = mode.appNames();
    if (!apps.isEmpty())
        return L("%1 things \u00B7 with %2").arg(count).arg(apps.first());
    return L("%1 things").arg(count);
}

} // namespace

TryModesStep::TryModesStep(Actions actions, QWidget* parent)
    : TourFrame(Tour::lead() + int(Tour::chapters().size()) + 1, Theme::recordRed(), L("Change many settings at once"),
                L("A mode sets its switches in one click, and puts them back after."), std::move(actions), parent)
{
    setObjectName(QStringLiteral("TryModesStep"));
    setEyebrow({L("Modes")});
    Modes& modes = Modes::shared();
    // The ideas are chosen once per page, so that one the user adds keeps its place.
    QList<Mode> own;
    // Modes that exist when the page is built go into kept_, and clickIdea() refuses those, so
    // this page can't remove a mode the user already had.
    for (const Mode& mode : modes.modes()) {
        if (mode.id != Mode::recordingID()) {
            own.append(mode);
            kept_.insert(mode.id);
        }
    }
    for (const Mode& idea : modes.ideas()) {
        if (idea.id != Mode::recordingID())
            ideas_.append(idea);
    }
    // Ideas come before the user's own modes, which only fill the remaining places: two ideas and
    // four own modes show both ideas and the first own one. A shorter list is left as it is.
    ideas_ += own;
    ideas_ = ideas_.mid(0, 3);

    auto* content = new QWidget;
    content->setFixedWidth(tryModeStepsContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    auto* row = new QWidget(content);
    auto* tiles = new QHBoxLayout(row);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(14);
    // A translator's note: the name of the first mode, Recording Mode.
    recording_ = new TourModeTile(recordingMark(), L("Recording"), L("Hides files, apps and the Dock"),
                                  Theme::recordRed(), row);
    Accessibility::describe(recording_, QAccessible::Button);
    recording_->setAccessibleName(L("Try Recording Mode"));
    // Only starts the demonstration; the tile and the status line follow through Tour's signals.
    connect(recording_, &QAbstractButton::clicked, this, [] { Tour::shared().runDemo(); });
    tiles->addWidget(recording_, 1);
    TourEntrance::apply(recording_, 2);
    // The position p links ideas_, ideaTiles_ and the click handler. It stays valid because
    // neither list changes after construction.
    for (int p = 0; p < ideas_.size(); ++p) {
        const Mode& idea = ideas_.at(p);
        auto* tile = new TourModeTile(idea, idea.name, ideaLine(idea), color(idea.tint), row);
        Accessibility::describe(tile, QAccessible::Button);
        tile->setAccessibleName(idea.name);
        connect(tile, &QAbstractButton::clicked, this, [this, p] { clickIdea(p); });
        tiles->addWidget(tile, 1);
        TourEntrance::apply(tile, p + 3);
        ideaTiles_.append(tile);
    }
    // Fills the places of absent ideas, so the tiles keep about a quarter of the row each instead
    // of growing.
    for (int missing = int(ideas_.size()); missing < 3; ++missing)
        tiles->addStretch(1);
    column->addWidget(row);

    auto* status = new QWidget(content);
    // The fixed height keeps the layout still when the note and the countdown with its button
    // change places.
    status->setFixedHeight(28);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    note_ = new TourNote(status);
    statusLayout->addWidget(note_, 0, Qt::AlignVCenter);
    countdown_ = new QWidget(status);
    auto* countdown = new QHBoxLayout(countdown_);
    countdown->setContentsMargins(0, 0, 0, 0);
    countdown->setSpacing(12);
    back_ = new QLabel(countdown_);
    back_->setFont(welcomeFont(14, QFont::DemiBold));
    back_->setObjectName(QStringLiteral("BackIn"));
    countdown->addWidget(back_, 0, Qt::AlignVCenter);
    putBack_ = new PillButton(L("Put It Back Now"), {}, false, countdown_);
    putBack_->setAccessibleName(putBack_->text());
    connect(putBack_, &QAbstractButton::clicked, this, [] {
        if (!Tour::shared().endsNow())
            Tour::shared().setEndsNow(true);
    });
    countdown->addWidget(putBack_, 0, Qt::AlignVCenter);
    statusLayout->addWidget(countdown_, 0, Qt::AlignVCenter);
    statusLayout->addStretch(1);
    column->addWidget(status);
    TourEntrance::apply(status, 5);
    setContent(content);

    Tour& tour = Tour::shared();
    // The demonstration's stage drives the recording tile and the status line, the next two
    // signals affect whether that tile is enabled, and modesChanged also catches modes added or
    // removed outside this page.
    connect(&tour, &Tour::demoChanged, this, &TryModesStep::refresh);
    connect(&tour, &Tour::isReadyChanged, this, &TryModesStep::refresh);
    connect(&tour, &Tour::isPuttingBackChanged, this, &TryModesStep::refresh);
    connect(&modes, &Modes::modesChanged, this, &TryModesStep::refresh);
    refresh();
}

// Switches an idea between added and removed, going by whether Modes has its id now, not by what
// the tile last showed.
void TryModesStep::clickIdea(int index)
{
    const Mode& idea = ideas_.at(index);
    if (kept_.contains(idea.id))
        return;
    Modes& modes = Modes::shared();
    if (modes.mode(idea.id)) {
        modes.remove(idea.id);
    } else {
        modes.update(idea);
        added_ = true;
    }
    // Needed even though modesChanged also leads to refresh(): added_ is set after update(), so a
    // refresh triggered from inside that call would still miss it.
    refresh();
}

QString TryModesStep::statusText() const
{
    // isVisibleTo() asks whether the countdown is hidden within its parent, so the answer is right
    // even while the page itself isn't on screen.
    return countdown_->isVisibleTo(countdown_->parentWidget()) ? back_->text() : note_->text();
}

bool TryModesStep::statusGood() const
{
    return !countdown_->isVisibleTo(countdown_->parentWidget()) && note_->isGood();
}

void TryModesStep::refresh()
{
    const Tour& tour = Tour::shared();
    const Tour::Demo demo = tour.demo();
    const bool running = demo.isRunning();
    using Stage = Tour::Demo::Stage;
    using Corner = TourModeTile::Corner;
    Corner corner;
    switch (demo.stage) {
    case Stage::idle:
        corner = Corner{Corner::Kind::pill, L("Try"), true, 0};
        break;
    case Stage::starting:
    case Stage::restoring:
        corner = Corner{Corner::Kind::spinner, {}, false, 0};
        break;
    case Stage::holding:
        corner = Corner{Corner::Kind::count, {}, false, demo.count};
        break;
    case Stage::finished:
        corner = Corner{Corner::Kind::check, {}, false, 0};
        break;
    }
    recording_->set(running, corner);
    // Disabled while a demonstration runs or settings are being put back, so a second click can't
    // start another one on top.
    recording_->setEnabled(tour.isReady() && !tour.isPuttingBack() && !running);

    const Modes& modes = Modes::shared();
    for (int p = 0; p < ideaTiles_.size(); ++p) {
        const Mode& idea = ideas_.at(p);
        const bool present = modes.mode(idea.id).has_value();
        ideaTiles_.at(p)->set(present, present ? Corner{Corner::Kind::check, {}, false, 0}
                                               : Corner{Corner::Kind::pill, L("Add"), false, 0});
        Accessibility::setValue(ideaTiles_.at(p), present ? L("Added") : L("Add"));
        // Kept modes let the mouse through and take no focus. clickIdea() still checks kept_,
        // because a click can also come without either, for example from QAbstractButton::click().
        ideaTiles_.at(p)->setAttribute(Qt::WA_TransparentForMouseEvents, kept_.contains(idea.id));
        ideaTiles_.at(p)->setFocusPolicy(kept_.contains(idea.id) ? Qt::NoFocus : Qt::StrongFocus);
    }

    const bool holding = demo.stage == Stage::holding;
    // Exactly one of the two is visible; statusText() and statusGood() depend on that.
    countdown_->setVisible(holding);
    note_->setVisible(!holding);
    if (holding) {
        back_->setText(L("Back in %1\u2026").arg(demo.count));
        // Set again at each refresh during the hold, so the text picks up a change between light
        // and dark.
        QPalette colours = back_->palette();
        colours.setColor(QPalette::WindowText, Theme::primary(Environment::isDark(this)));
        back_->setPalette(colours);
        return;
    }
    // The order decides which note wins. Starting and restoring come before an added idea, but an
    // added idea replaces the "All back" note once the demonstration has finished.
    if (demo.stage == Stage::starting) {
        note_->set(L("Clearing your screen\u2026"), false);
    } else if (demo.stage == Stage::restoring) {
        note_->set(L("Putting it back\u2026"), false);
    } else if (demo.stage == Stage::finished && !added_) {
        note_->set(L("All back. It starts by itself when you share your screen."), true);
    } else if (added_) {
        note_->set(L("Added. Make your own in Settings \u203A Modes."), true);
    } else if (std::all_of(ideas_.begin(), ideas_.end(), [this](const Mode& idea) { return kept_.contains(idea.id); })) {
        // Also reached when there are no ideas at all, since std::all_of is true for an empty
        // range.
        note_->set(L("Try Recording. Make more in Settings \u203A Modes."), false);
    } else {
        note_->set(L("Try Recording. Add the others you\u2019d use."), false);
    }
}

// --- Big key ---------------------------------------------------------------------------------------

BigKey::BigKey(const QString& key, const QColor& tint, QWidget* parent) : QWidget(parent), key_(key), tint_(tint)
{
    Accessibility::describe(this, QAccessible::StaticText);
    setAccessibleName(key);
    // The key's text never changes, so its size is worked out once.
    setFixedSize(sizeHint());
}

// One character gives a 76 square. Longer names get 52 of room around the text but never less than
// 76: text 20 wide gives 76, text 40 wide gives 92. The font must match the one in paintEvent().
QSize BigKey::sizeHint() const
{
    if (key_.size() <= 1)
        return QSize(76, 76);
    const qreal text = QFontMetricsF(welcomeFont(17, QFont::Medium)).horizontalAdvance(key_);
    return QSize(int(std::ceil(std::max(76.0, text + 52))), 76);
}

void BigKey::paintShadow(QPainter& painter, const QPointF& origin) const
{
    const QRectF key(origin, QSizeF(size()));
    // A spring may overshoot, so the fraction is clamped before it is used for colours. The dark
    // shadow fades out as the tinted glow fades in: at 0.5 their alphas are 0.09 and 0.20.
    const qreal t = std::clamp(litFraction_, 0.0, 1.0);
    paintGlow(painter, key, 16, QColor(0, 0, 0, int(255 * 0.18 * (1 - t))), 3, QPointF(0, 2));
    if (t > 0) {
        QColor glow = tint_;
        glow.setAlphaF(0.40 * t);
        paintGlow(painter, key, 16, glow, 16, QPointF(0, 8));
    }
}

void BigKey::setLit(bool lit)
{
    if (lit_ == lit)
        return;
    lit_ = lit;
    // Starts from the current fraction, so a change of direction midway continues without a jump.
    Motion::spring(this, "lit", Spring{0.3, 1.0}, litFraction_, lit ? 1.0 : 0.0, [this](const QVariant& v) {
        litFraction_ = v.toReal();
        update();
        // The glow lies outside this widget's rectangle and is painted by the page, so repainting
        // the key alone would leave it behind.
        if (QWidget* page = window())
            page->update();
    });
}

void BigKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    const QRectF key(rect());
    const qreal t = std::clamp(litFraction_, 0.0, 1.0);
    auto alpha = [](QColor color, qreal a) {
        color.setAlphaF(a);
        return color;
    };
    const QPainterPath shape = continuousRect(key, 16);
    painter.fillPath(shape, Theme::primary(dark, 0.07));
    // The tinted fill lies over the grey one with the fraction as its opacity, which blends the
    // two states.
    if (t > 0) {
        QLinearGradient fill(key.topLeft(), key.bottomLeft());
        fill.setColorAt(0, alpha(mixed(tint_, 1, 0.15), t));
        fill.setColorAt(1, alpha(tint_, t));
        painter.fillPath(shape, fill);
    }
    QLinearGradient border(key.topLeft(), key.bottomLeft());
    border.setColorAt(0, Theme::primary(dark, 0.18 + 0.12 * t));
    border.setColorAt(1, Theme::primary(dark, 0.04));
    painter.setPen(QPen(QBrush(border), 1));
    // Inset by half the pen's width so the border isn't cut off at the widget's edge; the radius
    // shrinks by the same half.
    painter.drawPath(continuousRect(key.adjusted(0.5, 0.5, -0.5, -0.5), 15.5));
    painter.setFont(welcomeFont(key_.size() <= 1 ? 28 : 17, QFont::Medium));
    QColor ink = Theme::primary(dark);
    // Moves each channel towards opaque white by the fraction: 0.2 becomes 0.6 at 0.5 and 1 when
    // fully lit.
    if (t > 0)
        ink = QColor::fromRgbF(ink.redF() + (1 - ink.redF()) * t, ink.greenF() + (1 - ink.greenF()) * t,
                               ink.blueF() + (1 - ink.blueF()) * t, ink.alphaF() + (1 - ink.alphaF()) * t);
    painter.setPen(ink);
    painter.drawText(key, Qt::AlignCenter, key_);
}

// --- Palette page ----------------------------------------------------------------------------------

QStringList TryPaletteStep::keyParts()
{
    const std::optional<Hotkey> hotkey = HotkeyCenter::shared().binding(HotkeyCenter::Target::palette());
    return hotkey ? hotkey->parts() : QStringList();
}

TryPaletteStep::TryPaletteStep(Actions actions, QWidget* parent)
    : TourFrame(Tour::lead() + int(Tour::chapters().size()) + 2, tint(), L("Find any switch by name"), {},
                std::move(actions), parent),
      darkMode_(TumblerStore::shared().states().value(TumblerID::darkMode, false))
{
    setObjectName(QStringLiteral("TryPaletteStep"));
    setEyebrow({L("Palette")});
    // Read once, when the page is built. Without a hotkey the row of keys is left out and the text
    // points to the button instead.
    const QStringList parts = keyParts();
    setText(parts.isEmpty() ? L("Open the palette from here.") : L("Press these keys in any app."));
    auto* content = new QWidget;
    content->setFixedWidth(tryModeStepsContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    if (!parts.isEmpty()) {
        auto* row = new QWidget(content);
        auto* keys = new QHBoxLayout(row);
        keys->setContentsMargins(0, 0, 0, 0);
        keys->setSpacing(10);
        for (int p = 0; p < parts.size(); ++p) {
            auto* key = new BigKey(parts.at(p), tint(), row);
            keys->addWidget(key);
            TourEntrance::apply(key, p + 2);
            keys_.append(key);
        }
        keys->addStretch(1);
        column->addWidget(row);
    }
    auto* status = new QWidget(content);
    status->setFixedHeight(26);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    note_ = new TourNote(status);
    statusLayout->addWidget(note_, 0, Qt::AlignVCenter);
    open_ = new PillButton(L("Open the Palette"), QStringLiteral("magnifyingglass"), false, status);
    open_->setAccessibleName(open_->text());
    // Doesn't mark the palette as opened; the notification below does, so the button and the
    // hotkey take the same path.
    connect(open_, &QAbstractButton::clicked, this, [] { Palette::open(); });
    statusLayout->addWidget(open_, 0, Qt::AlignVCenter);
    statusLayout->addStretch(1);
    column->addWidget(status);
    TourEntrance::apply(status, 5);
    setContent(content);

    NotificationCenter::defaultCenter().observe(NotificationName::paletteDidOpen, this, [this](const Notification&) {
        opened_ = true;
        refresh();
    });
    // Compares with the last value seen, so changes to other states are ignored. A Dark Mode
    // change before the palette opens only moves the baseline; after that, a change in either
    // direction counts.
    connect(&TumblerStore::shared(), &TumblerStore::statesChanged, this, [this] {
        const bool now = TumblerStore::shared().states().value(TumblerID::darkMode, false);
        if (now == darkMode_)
            return;
        darkMode_ = now;
        if (opened_) {
            thrown_ = true;
            refresh();
        }
    });
    refresh();
}

// opened_ and thrown_ are never reset, so the page only moves forward: button, then the typing
// hint, then the confirmation.
void TryPaletteStep::refresh()
{
    for (BigKey* key : keys_)
        key->setLit(opened_);
    const QString darkMode = TumblerID(TumblerID::darkMode).title();
    note_->setVisible(opened_);
    open_->setVisible(!opened_);
    // Tested first because thrown_ is only set once opened_ is true. With neither set the note is
    // hidden and needs no text.
    if (thrown_)
        note_->set(L("%1 changed, from the keyboard.").arg(darkMode), true);
    else if (opened_)
        note_->set(L("Now type \u201C%1\u201D and press Return.").arg(darkMode), true);
}

} // namespace tumblers
