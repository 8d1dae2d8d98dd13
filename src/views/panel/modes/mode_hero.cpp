/*
 * Draws the two controls that show a mode and start or stop it, a wide card with a capsule button
 * and a compact tile. Both hold a copy of the Mode and a ModeRun snapshot, and paint from these
 * rather than asking Modes. A click or key press calls Modes::toggle() and changes nothing else in
 * the view; the new state comes back through the signals of Modes, which run refresh(). There the
 * snapshot is replaced, and a change of isOn eases lit_ between 0 and 1, the value that fades the
 * mark and the tile's colours.
 */
#include "views/panel/modes/mode_hero.h"

#include "model/catalog/mode_tint.h"
#include "model/modes/modes.h"
#include "platform/input/key_equivalents.h"
#include "platform/screens/system_symbols.h"
#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/card_surface.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/spinner.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/menubar/anchored_panel.h"
#include "views/panel/modes/mode_mark.h"
#include "views/panel/modes/mode_status.h"
#include "views/settings/settings_opener.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace {

// Scales the alpha the colour already has instead of replacing it, so a half-transparent tint at
// 0.24 ends at 0.12.
QColor modeHeroWithAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// Mixes each channel, alpha included, on a straight line: t = 0 gives `from`, t = 1 gives `to`. t
// is not clamped, so callers keep it within 0 and 1.
QColor modeHeroBlend(const QColor& from, const QColor& to, qreal t)
{
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

void editMode(const QUuid& id)
{
    SettingsOpener::open(SettingsSection::modes, false, id);
}

// Follows the modes' run flags and the list itself for one view.
template <class View>
void modeHeroFollow(View* view)
{
    Modes& modes = Modes::shared();
    // The view is the connection's context object, so Qt drops the connections when it is
    // destroyed. refresh() looks up the run state by the mode's id; a changed name or tint reaches
    // a view through setMode() instead.
    for (auto signal : {&Modes::sessionsChanged, &Modes::workingChanged, &Modes::countingDownChanged})
        QObject::connect(&modes, signal, view, &View::refresh);
}

// The tile's chevron: "chevron.right" on a faint circle, shown under the pointer.
class TileChevron : public KitButton {
public:
    explicit TileChevron(QWidget* parent) : KitButton(parent)
    {
        setFixedSize(18, 18);
        setToolTip(L("What it does"));
        setAccessibleName(L("What it does"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::primary(isDark(), 0.12));
        painter.drawEllipse(QRectF(rect()));
        platform::drawSystemSymbol(painter, QStringLiteral("chevron.right"), QRectF(rect()), 9,
                                   platform::SymbolWeight::bold, Theme::secondary(isDark()));
    }
};

} // namespace

QString modeTitle(const Mode& mode)
{
    // The recording mode gets a localized title whatever its stored name is. ModeTile does not go
    // through here and draws mode.name.
    return mode.id == Mode::recordingID() ? L("Recording Mode") : mode.name;
}

// The three flags are looked up independently, so working and countingDown can both be set; the
// showsSpinner() methods therefore test the two together.
ModeRun ModeRun::of(const QUuid& id)
{
    const Modes& modes = Modes::shared();
    return {modes.session(id).has_value(), modes.working().contains(id), modes.countingDown() == id};
}

// --- ModeActionButton ------------------------------------------------------------------------------------

ModeActionButton::ModeActionButton(const QColor& tint, QWidget* parent)
    : KitButton(parent), tint_(tint), spinner_(new Spinner(14, this))
{
    spinner_->hide();
    setShortcut(platform::commandKey(Qt::Key_R));
    setFont(Theme::font(12.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Applies the idle state through the same path as later changes, which also sets the first
    // accessible name.
    setRun({});
}

void ModeActionButton::setRun(const ModeRun& run)
{
    run_ = run;
    // A disabled button also ignores its shortcut, so neither a click nor Command-R can toggle the
    // mode again while it is working.
    setEnabled(!run.working);
    spinner_->setVisible(showsSpinner());
    // The title is drawn here; a button text would replace the Command-R shortcut with a mnemonic.
    setAccessibleName(title());
    // Start and Restore differ in width, and sizeHint() follows the title, so the layout has to
    // ask again.
    updateGeometry();
    update();
}

void ModeActionButton::setTint(const QColor& tint)
{
    tint_ = tint;
    update();
}

QString ModeActionButton::title() const
{
    return run_.isOn ? L("Restore") : L("Start");
}

// While the mode counts down the title stays in place of the spinner, even if setRun() has
// disabled the button.
bool ModeActionButton::showsSpinner() const
{
    return run_.working && !run_.countingDown;
}

QSize ModeActionButton::sizeHint() const
{
    // The 8 extra points are the 4 on either side that paintEvent() keeps free. A title 50 points
    // wide needs 58 and gets the minimum of 62; one of 70.2 needs 78.2 and is rounded up to 79.
    const qreal width = QFontMetricsF(font()).horizontalAdvance(title()) + 8;
    return {int(std::ceil(std::max(62.0, width))), 28};
}

void ModeActionButton::resizeEvent(QResizeEvent* event)
{
    KitButton::resizeEvent(event);
    // No layout manages the spinner, so it is centred again on each resize.
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void ModeActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = capsule(box);
    // Waiting while the mode starts or stops.
    if (!isEnabled())
        painter.setOpacity(0.55);
    // Layers go from the capsule to the hover veil to the title. The opacity set above dims all
    // three, but not the spinner, which is a child widget and paints itself.
    if (run_.isOn)
        painter.fillPath(shape, Theme::primary(isDark(), 0.12));
    else
        painter.fillPath(shape, badgeGradient(tint_, box));
    if (hoverFraction() > 0)
        painter.fillPath(shape, modeHeroWithAlpha(QColor(255, 255, 255), 0.08 * hoverFraction()));
    // The spinner sits where the title would be, so the title is left out.
    if (showsSpinner())
        return;
    painter.setFont(font());
    painter.setPen(run_.isOn ? Theme::primary(isDark()) : QColor(Qt::white));
    painter.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignCenter, title());
}

// --- ModeHero --------------------------------------------------------------------------------------------

ModeHero::ModeHero(const Mode& mode, std::function<void()> open, QWidget* parent)
    : QWidget(parent), mode_(mode), open_(std::move(open))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 11, 10, 11);
    row->setSpacing(12);
    // An empty placeholder that makes the layout keep 40 by 40 points free. paintEvent() draws the
    // mark there on the card itself, so the glow can spread past the slot without being clipped by
    // a child widget.
    markSlot_ = new QWidget(this);
    markSlot_->setFixedSize(40, 40);
    // Clicks on the mark, and on the title below, fall through to the card and open the page.
    markSlot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(markSlot_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new TextView(modeTitle(mode_), Theme::font(14, QFont::DemiBold), TextView::Style::primary, false, this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title_);
    status_ = new ModeStatus(mode_, true, Theme::font(11.5, QFont::Normal), this);
    texts->addWidget(status_);
    row->addLayout(texts, 1);

    action_ = new ModeActionButton(color(mode_.tint), this);
    connect(action_, &QAbstractButton::clicked, this, [this] { Modes::shared().toggle(mode_.id); });
    row->addWidget(action_);
    chevron_ = new GlyphButton(QStringLiteral("chevron.right"), L("What it does"), this);
    connect(chevron_, &QAbstractButton::clicked, this, [this] {
        if (open_)
            open_();
    });
    row->addWidget(chevron_);

    PointerHover::install(this, std::nullopt, [this](bool hovered) {
        Motion::easeOut(this, "hover", 0.15, hover_, hovered ? 1.0 : 0.0, [this](const QVariant& value) {
            hover_ = value.toReal();
            update();
        });
    });
    setAccessibleName(modeTitle(mode_));
    modeHeroFollow(this);
    // refresh() hands the run state to action_, so it must come after the children are created.
    refresh();
    lit_ = run_.isOn ? 1 : 0;
}

// Meant for the same mode with changed details: the run state is not read again here, so run_ and
// lit_ keep their values until the next refresh().
void ModeHero::setMode(const Mode& mode)
{
    mode_ = mode;
    title_->setText(modeTitle(mode_));
    setAccessibleName(modeTitle(mode_));
    action_->setTint(color(mode_.tint));
    status_->setMode(mode_);
    update();
}

QString ModeHero::title() const
{
    return title_->text();
}

void ModeHero::refresh()
{
    const ModeRun run = ModeRun::of(mode_.id);
    // Compared before run_ is overwritten. Only a flip of isOn moves the mark; a change of working
    // or countingDown just goes on to the button.
    const bool turned = run.isOn != run_.isOn;
    run_ = run;
    action_->setRun(run_);
    if (turned) {
        // Starts from the current lit_, so a mode stopped halfway through lighting up fades back
        // from there without a jump.
        Motion::easeOut(this, "lit", 0.25, lit_, run_.isOn ? 1.0 : 0.0, [this](const QVariant& value) {
            lit_ = value.toReal();
            update();
        });
    }
    update();
}

void ModeHero::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    paintCardSurface(painter, card, 16, false, this);
    // The hovered surface is laid over the normal one at opacity hover_, which cross-fades the two
    // as the pointer comes and goes.
    if (hover_ > 0) {
        painter.save();
        painter.setOpacity(hover_);
        paintCardSurface(painter, card, 16, true, this);
        painter.restore();
    }
    paintModeMark(painter, QRectF(markSlot_->geometry()), mode_, lit_);
}

void ModeHero::mouseReleaseEvent(QMouseEvent* event)
{
    // The page opens on release, and only inside the card, so dragging off before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_)
        open_();
}

// --- ModeTile --------------------------------------------------------------------------------------------

namespace {
constexpr qreal tileRadius = 16;
constexpr qreal tileMark = 38;
constexpr qreal tileHeight = 68;

// Layout and nameRect() measure at scale 1; paintEvent() alone passes a smaller scale, for long
// names.
QFont modeHeroNameFont(qreal scale = 1)
{
    return Theme::font(14 * scale, QFont::Bold);
}
} // namespace

ModeTile::ModeTile(const Mode& mode, std::function<void()> open, QWidget* parent)
    : QWidget(parent), mode_(mode), open_(std::move(open))
{
    setFixedHeight(int(tileHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lets the keyboard reach the tile, which keyPressEvent() relies on, while a mouse click does
    // not take the focus.
    setFocusPolicy(Qt::TabFocus);

    const qreal nameHeight = std::ceil(QFontMetricsF(modeHeroNameFont()).height());
    status_ = new ModeStatus(mode_, false, Theme::font(11, QFont::Normal), this);
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    // The left margin is 12 + 38 + 11 = 61 points: the inset, the painted mark and the gap after
    // it. nameRect() and paintEvent() repeat these numbers, so they have to change together.
    row->setContentsMargins(12 + int(tileMark) + 11, 0, 10, 0);
    row->setSpacing(0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch(1);
    // The name has no widget. This blank strip, one line high, keeps room for it above status_,
    // and nameRect() works out its place from where status_ lands.
    texts->addSpacing(int(nameHeight));
    texts->addWidget(status_);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    spinner_ = new Spinner(12, this);
    spinner_->hide();
    row->addWidget(spinner_);

    // Kept out of the layout so that showing it does not push the texts aside; setHovered() places
    // it.
    chevron_ = new TileChevron(this);
    chevron_->hide();
    connect(chevron_, &QAbstractButton::clicked, this, [this] {
        if (open_)
            open_();
    });

    hoverTracker_ = PointerHover::install(this, std::nullopt, [this](bool hovered) { setHovered(hovered); });
    modeHeroFollow(this);
    refresh();
    lit_ = run_.isOn ? 1 : 0;
}

ModeTile::~ModeTile()
{
    // The leave event of the tile's own teardown must not reach a tile that is half gone.
    delete hoverTracker_;
}

void ModeTile::setMode(const Mode& mode)
{
    mode_ = mode;
    status_->setMode(mode_);
    // Reads the run state again, so the tile may be handed a different mode. It also renews the
    // accessible name and repaints.
    refresh();
}

void ModeTile::refresh()
{
    const ModeRun run = ModeRun::of(mode_.id);
    const bool turned = run.isOn != run_.isOn;
    run_ = run;
    // Needs the new run_, and comes before the repaint because nameRect() gives the name less room
    // while the spinner is visible.
    spinner_->setVisible(showsSpinner());
    if (turned) {
        Motion::easeOut(this, "lit", 0.18, lit_, run_.isOn ? 1.0 : 0.0, [this](const QVariant& value) {
            lit_ = value.toReal();
            update();
        });
    }
    setAccessibleName(mode_.name);
    Accessibility::describe(this, QAccessible::Button, run_.isOn ? L("On") : L("Off"));
    update();
}

bool ModeTile::showsSpinner() const
{
    return run_.working && !run_.countingDown;
}

QSize ModeTile::sizeHint() const
{
    return {200, int(tileHeight)};
}

// Both ends are translucent, so what lies behind the tile shows through. With an opaque tint the
// lit end has alpha 0.20 in a window and 0.24 elsewhere, and lit_ moves the fill between the ends.
QColor ModeTile::fill() const
{
    const bool window = Environment::panelContext(this) == PanelContext::window;
    const bool dark = Environment::isDark(this);
    const QColor off = Theme::primary(dark, window ? 0.06 : 0.07);
    const QColor on = modeHeroWithAlpha(color(mode_.tint), window ? 0.20 : 0.24);
    return modeHeroBlend(off, on, lit_);
}

void ModeTile::setHovered(bool hovered)
{
    // The hover tracker and the closing context menu both report here, so a repeated state must
    // not restart the animation.
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    chevron_->setVisible(hovered);
    if (hovered) {
        // On a tile 200 points wide the 18-point chevron goes to x = 200 - 8 - 18 = 174 and y =
        // (68 - 18) / 2 = 25. It is raised because the spinner uses the same edge.
        chevron_->move(width() - 8 - chevron_->width(), (height() - chevron_->height()) / 2);
        chevron_->raise();
    }
    Motion::easeOut(this, "hover", 0.12, hover_, hovered ? 1.0 : 0.0, [this](const QVariant& value) {
        hover_ = value.toReal();
        update();
    });
}

void ModeTile::setPressed(bool pressed)
{
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    Motion::easeOut(this, "press", 0.1, pressScale_, pressed ? 0.97 : 1.0, [this](const QVariant& value) {
        pressScale_ = value.toReal();
        update();
    });
}

// Valid once the layout has placed status_, since the name hangs from its top edge. Without the
// spinner a 200-point tile gives 61 to 190, a width of 129; the lower bound of 0 keeps a very
// narrow tile from yielding a negative width.
QRectF ModeTile::nameRect() const
{
    const qreal nameHeight = std::ceil(QFontMetricsF(modeHeroNameFont()).height());
    const QRect statusBox = status_->geometry();
    const qreal left = 12 + tileMark + 11;
    const qreal right = spinner_->isVisible() ? spinner_->geometry().left() - 4 : width() - 10;
    return {left, statusBox.top() - 4 - nameHeight, std::max(0.0, right - left), nameHeight};
}

void ModeTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (pressScale_ < 1) {
        // Moving the origin to the centre and back makes the tile shrink towards its middle. This
        // affects what is painted here, while the status and the spinner are child widgets and
        // keep their size.
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(pressScale_, pressScale_);
        painter.translate(-centre);
    }
    const bool dark = Environment::isDark(this);
    const QRectF box(rect());
    const QPainterPath shape = continuousRect(box, tileRadius);
    painter.fillPath(shape, fill());
    // Hovering strengthens only the unlit border, from 0.06 to 0.14. At lit_ = 1 the blend is
    // entirely onBorder, so a running mode's border does not react.
    const QColor offBorder = Theme::primary(dark, 0.06 + 0.08 * hover_);
    const QColor onBorder = modeHeroWithAlpha(color(mode_.tint), 0.45);
    painter.setPen(QPen(modeHeroBlend(offBorder, onBorder, lit_), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a point of inset keeps the 1-point stroke inside the tile, and the radius shrinks by
    // the same half so the curves stay parallel.
    painter.drawPath(continuousRect(box.adjusted(0.5, 0.5, -0.5, -0.5), tileRadius - 0.5));

    const QRectF mark(12, (height() - tileMark) / 2, tileMark, tileMark);
    paintModeMark(painter, mark, mode_, lit_);

    // The name shrinks to 85 % of its size before it is cut.
    const QRectF name = nameRect();
    const qreal full = QFontMetricsF(modeHeroNameFont()).horizontalAdvance(mode_.name);
    // In 129 points, a name 150 wide is scaled to 0.86 and fits whole; one 172 wide would need
    // 0.75, stops at 0.85 and is then elided.
    const qreal scale = full > name.width() && full > 0 ? std::max(0.85, name.width() / full) : 1.0;
    const QFont font = modeHeroNameFont(scale);
    painter.setFont(font);
    painter.setPen(Theme::primary(dark));
    const QString shown = QFontMetricsF(font).elidedText(mode_.name, Qt::ElideRight, name.width());
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void ModeTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !run_.working)
        setPressed(true);
    // Accepted even when the press does nothing, so it does not travel on to the parent widget.
    event->accept();
}

void ModeTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Comes before the early return, so a tile held while its mode begins working still springs
    // back.
    setPressed(false);
    if (event->button() != Qt::LeftButton || run_.working)
        return;
    // Tested against the rounded shape, so a release in a cut-off corner or outside the tile does
    // not toggle.
    if (continuousRect(QRectF(rect()), tileRadius).contains(event->position()))
        Modes::shared().toggle(mode_.id);
}

void ModeTile::keyPressEvent(QKeyEvent* event)
{
    // While the mode is working these keys go to the base class, like any other key.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && !run_.working) {
        Modes::shared().toggle(mode_.id);
        return;
    }
    QWidget::keyPressEvent(event);
}

QMenu* ModeTile::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The actions capture copies of the id and the callback, not the tile, so the menu works under
    // any parent. The Start or Stop label is fixed when the menu is built, whereas toggle() acts
    // on the mode when chosen.
    const QUuid id = mode_.id;
    menu->addAction(run_.isOn ? L("Stop") : L("Start"), menu, [id] { Modes::shared().toggle(id); });
    menu->addSeparator();
    const auto open = open_;
    menu->addAction(L("What It Does…"), menu, [open] {
        if (open)
            open();
    });
    menu->addAction(L("Edit…"), menu, [id] { editMode(id); });
    return menu;
}

void ModeTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // popup() returns at once, so nobody is left here to delete the menu; it frees itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AnchoredPanel::holdWhileShown(menu, this);
    // The pointer may have moved while the menu had the mouse, so hover is worked out afresh from
    // the cursor's position when the menu hides.
    connect(menu, &QMenu::aboutToHide, this,
            [this] { setHovered(rect().contains(mapFromGlobal(QCursor::pos())) && isVisible()); });
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace tumblers
