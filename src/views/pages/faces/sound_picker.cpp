/*
 * Shows a face for picking one sound from a grid of tiles, with the current choice in a header, a
 * moving bar meter and a volume slider. A click on a tile runs choose(), which passes the sound to
 * BackgroundSounds and switches the tumbler on through the store if it is off. The playing state
 * itself comes in through setOn(). Both end in follow(), which copies chosen_ and on_ into the
 * widgets and decides whether the meter's timer runs, so a change to either field needs a follow()
 * after it to be seen. appear() reads selection and volume back from the system, at construction
 * and on each show.
 */
#include "views/pages/faces/sound_picker.h"

#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/kit/capsule_level.h"
#include "views/pages/kit/stage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimeZone>

#include <cmath>

namespace tumblers {

namespace {
const TumblerID& soundsID()
{
    return TumblerID::backgroundSounds;
}

// Seconds since 1 January 2001, within the hour.
double meterTime()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Wrapping at one hour keeps the sine arguments in bars() small: 3601.5 seconds become 1.5.
    return std::fmod(epoch.msecsTo(Clock::now()) / 1000.0, 3600.0);
}

// Holds no state of its own: each paint asks the face for its state, colour and volume, so an
// update() is enough to bring it up to date.
class Meter : public QWidget {
public:
    explicit Meter(SoundPicker* face) : QWidget(face), face_(face)
    {
        setFixedSize(96, 34);
        Accessibility::describe(this, QAccessible::NoRole);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = face_->isOn();
        const QColor color = on ? face_->faceColor() : QColor(255, 255, 255, 56);
        for (const QRectF& bar : SoundPicker::bars(width(), height(), meterTime(), face_->volume() / 100, on))
            painter.fillPath(continuousRect(bar, 2), color);
    }

private:
    // Kept apart from the parent, since adding the meter to the header's row makes the header its
    // parent instead of the face.
    SoundPicker* face_;
};
} // namespace

// --- SoundTile -------------------------------------------------------------------------------------------

SoundTile::SoundTile(BackgroundSounds::Sound sound, QWidget* parent) : QAbstractButton(parent), sound_(std::move(sound))
{
    setFixedHeight(70);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(10);
    setText(sound_.name);
    setAccessibleName(sound_.name);
    Accessibility::describe(this, QAccessible::Button);
    Accessibility::setSelected(this, false);
    // Only an unchosen tile looks different under the pointer; a chosen one is painted the same
    // either way.
    PointerHover::install(this, Qt::PointingHandCursor, [this](bool hovered) {
        hovered_ = hovered;
        update();
    });
}

void SoundTile::setChosen(bool chosen)
{
    chosen_ = chosen;
    Accessibility::setSelected(this, chosen);
    update();
    // The glow lies outside this tile's own area, so without repainting the grid it would stay
    // behind on a tile no longer chosen.
    if (parentWidget())
        parentWidget()->update();
}

void SoundTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor c = sound_.color();
    // An unchosen card shrinks about its centre while the widget keeps its size: 70 high is
    // painted as 67.2, so choosing a tile never moves the layout.
    const qreal scale = chosen_ ? 1.0 : 0.96;
    QRectF card(rect());
    card = QRectF(card.center() - QPointF(card.width() * scale / 2, card.height() * scale / 2), card.size() * scale);
    const QPainterPath shape = continuousRect(card, 14);
    // The chosen tile's glow reaches past the tile: the grid paints it (TileGrid).
    QLinearGradient ground(card.topLeft(), card.bottomLeft());
    if (chosen_) {
        ground.setColorAt(0, mixed(c, 1, 0.2));
        ground.setColorAt(1, mixed(c, 0, 0.15));
    } else {
        ground.setColorAt(0, mixed(c, 0, hovered_ ? 0.12 : 0.26));
        ground.setColorAt(1, mixed(c, 0, hovered_ ? 0.46 : 0.60));
    }
    painter.fillPath(shape, ground);
    QLinearGradient sheen(card.topLeft(), QPointF(card.left(), card.center().y()));
    sheen.setColorAt(0, QColor(255, 255, 255, chosen_ ? 56 : 26));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(shape, sheen);
    if (chosen_) {
        // A 2 wide stroke reaches 1 to each side of its path, so the inset of 1 keeps the ring
        // inside the card; the corner radius drops by the same 1, from 14 to 13.
        painter.strokePath(continuousRect(card.adjusted(1, 1, -1, -1), 13), QPen(QColor(255, 255, 255, 230), 2));
    } else {
        QLinearGradient rim(card.topLeft(), card.bottomLeft());
        rim.setColorAt(0, QColor(255, 255, 255, 56));
        rim.setColorAt(1, QColor(255, 255, 255, 10));
        painter.strokePath(continuousRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 13.5), QPen(QBrush(rim), 1));
    }

    // Symbol above the name, centred.
    const qreal top = card.center().y() - (23 + 6 + 14) / 2.0;
    const QRectF symbolBox(card.center().x() - 11.5, top, 23, 23);
    // The shadow is the same glyph 1 lower and has to be painted first to lie under the white one.
    // The name below is drawn in two passes for the same reason.
    Glyphs::paint(painter, symbolBox.translated(0, 1), sound_.symbol(), QColor(0, 0, 0, 77), 0.4);
    Glyphs::paint(painter, symbolBox, sound_.symbol(), Qt::white, 0.4);
    QFont font = Theme::font(11, QFont::Bold);
    const qreal room = card.width() - 10;
    // One line, shrinking to at most 70 % before it is cut short; the measured width at a size is not
    // quite proportional to it, so the size steps down until the name fits.
    for (qreal size = 11; QFontMetricsF(font).horizontalAdvance(sound_.name) > room && size > 11 * 0.7;) {
        size = std::max(11 * 0.7, size - 0.25);
        font.setPointSizeF(size);
    }
    painter.setFont(font);
    // Changes the name only if it is still too wide after the shrinking above.
    const QString name = QFontMetricsF(font).elidedText(sound_.name, Qt::ElideRight, room);
    const QRectF nameBox(card.left() + 5, top + 23 + 6, room, 14);
    painter.setPen(QColor(0, 0, 0, 89));
    painter.drawText(nameBox.translated(0, 1), Qt::AlignCenter, name);
    painter.setPen(QColor(255, 255, 255, chosen_ ? 255 : 235));
    painter.drawText(nameBox, Qt::AlignCenter, name);
}

// --- SoundPicker ---------------------------------------------------------------------------------------

namespace {

// The tiles' grid: paints the chosen tile's glow under the tiles, where the tile itself cannot reach.
class TileGrid : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A parent is painted before its children, which puts the glow beneath every tile, neighbours
    // included. Tile geometry is already in the grid's coordinates and needs no mapping.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const SoundTile* tile : findChildren<SoundTile*>(Qt::FindDirectChildrenOnly)) {
            if (!tile->isChosen() || !tile->isVisible())
                continue;
            QColor glow = tile->sound().color();
            glow.setAlphaF(0.65f);
            paintGlow(painter, QRectF(tile->geometry()), 14, glow, 8, {0, 2});
        }
    }
};

} // namespace

double SoundPicker::volumeReading(double systemVolume)
{
    // A volume that is not a finite number gives 60, the value volume_ starts with.
    if (!std::isfinite(systemVolume))
        return 60;
    // Counts in steps of 5: 0.62 gives 12.4 steps, rounded to 12, so 60; 0.63 gives 12.6, rounded
    // to 13, so 65.
    return std::round(systemVolume * 100 / 5) * 5;
}

QList<QRectF> SoundPicker::bars(qreal width, qreal height, double t, double level, bool isOn)
{
    // The 14 bars of width 4 take 56, and the rest is shared by the 13 gaps. At width 96 the step
    // is about 7.08, so the last bar starts at 92 and ends on the right edge.
    const qreal step = (width - 56) / 13 + 4;
    // Level 0 still leaves a gain of 0.4, so the bars keep moving at zero volume.
    const double gain = level * 0.6 + 0.4;
    QList<QRectF> all;
    for (int i = 0; i < 14; ++i) {
        const qreal x = i * step;
        if (!isOn) {
            all.append(QRectF(x, (height - 4) / 2, 4, 4));
            continue;
        }
        // The weights add up to 1, so v stays within -1 to 1 and no bar is taller than height *
        // gain for levels up to 1. At height 34 and level 0 that is at most 13.6, and the
        // smallest, 2.72, is raised to 4.
        const double v = 0.5 * std::sin(0.7 * i + 1.5 * t) + 0.3 * std::sin(0.33 * i + 0.8 * t) +
                         0.2 * std::sin(1.1 * i + 2.3 * t);
        const qreal h = std::max((std::abs(v) * 0.8 + 0.2) * height * gain, 4.0);
        all.append(QRectF(x, (height - h) / 2, 4, h));
    }
    return all;
}

SoundPicker::SoundPicker(bool isOn, QWidget* parent) : QWidget(parent), on_(isOn)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stage_ = new Stage(16, 16, this);
    layout->addWidget(stage_);

    auto* header = new QWidget(stage_);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    markHolder_ = new QWidget(header);
    markHolder_->setFixedSize(48, 48);
    row->addWidget(markHolder_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    name_ = new TextView(QString(), Theme::font(17, QFont::Bold), TextView::Style::primary, false, header);
    name_->setColor(Qt::white);
    status_ = new TextView(QString(), Theme::font(12, QFont::DemiBold), TextView::Style::primary, false, header);
    texts->addWidget(name_);
    texts->addWidget(status_);
    row->addLayout(texts, 1);
    row->addSpacing(6);
    meter_ = new Meter(this);
    row->addWidget(meter_);
    stage_->add(header, {});

    auto* grid = new TileGrid(stage_);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(8);
    const QList<BackgroundSounds::Sound> sounds = BackgroundSounds::sounds();
    for (int i = 0; i < sounds.size(); ++i) {
        auto* tile = new SoundTile(sounds[i], grid);
        connect(tile, &QAbstractButton::clicked, this, [this, tile] { choose(tile->sound()); });
        // Fills rows of four from the left: index 5 goes to row 1, column 1.
        cells->addWidget(tile, i / 4, i % 4);
        tiles_.append(tile);
    }
    for (int column = 0; column < 4; ++column)
        cells->setColumnStretch(column, 1);
    stage_->add(grid, {});

    // The slider keeps no volume for the face: it reads volume_ and writes through setVolume().
    // chosen_ is still empty here, so the colour is the tumbler's tint until follow() sets the
    // real one.
    level_ = new CapsuleLevel(L("Volume"), QStringLiteral("speaker.wave.2.fill"),
                              {[this] { return volume_; }, [this](const double& v) { setVolume(v); }}, {0, 100}, 5,
                              faceColor(), [](double v) { return QStringLiteral("%1%").arg(qint64(std::trunc(v))); }, 34,
                              stage_);
    stage_->add(level_, {});

    meterTimer_.setInterval(50);
    connect(&meterTimer_, &QTimer::timeout, meter_, qOverload<>(&QWidget::update));
    // Has to come last, since it reaches the meter, the slider, the tiles and the texts made
    // above. The face is not visible yet, so the timer stays stopped until the first show.
    appear();
}

QColor SoundPicker::faceColor() const
{
    return chosen_ ? chosen_->color() : soundsID().tint();
}

QString SoundPicker::statusText() const
{
    return on_ ? L("Playing") : L("Off");
}

void SoundPicker::setVolume(double volume)
{
    // An unchanged value ends here, so reading the same volume again in appear() writes nothing
    // back to the system.
    if (volume == volume_)
        return;
    volume_ = volume;
    BackgroundSounds::setVolume(volume_ / 100);
    level_->refresh();
    meter_->update();
}

void SoundPicker::appear()
{
    chosen_ = BackgroundSounds::selected();
    setVolume(volumeReading(BackgroundSounds::volume()));
    follow();
}

void SoundPicker::setOn(bool on)
{
    on_ = on;
    follow();
}

void SoundPicker::choose(const BackgroundSounds::Sound& sound)
{
    chosen_ = sound;
    BackgroundSounds::select(sound);
    // The store offers a toggle, so the state is checked first; otherwise picking another sound
    // during playback would turn it off. A missing entry counts as off. The selection is made
    // before this, so it is in place when the tumbler turns on.
    if (!TumblerStore::shared().states().value(soundsID(), false))
        TumblerStore::shared().toggle(soundsID());
    follow();
}

void SoundPicker::follow()
{
    const QColor color = faceColor();
    const QString symbol = chosen_ ? chosen_->symbol() : QStringLiteral("waveform");
    // The mark is replaced only when its symbol or colour differs, not on each call. Its colour is
    // stored as a dynamic property for this comparison.
    if (!mark_ || mark_->symbol() != symbol || mark_->property("color").value<QColor>() != color) {
        discard(mark_);
        mark_ = new StageMark(symbol, color, 48, markHolder_);
        mark_->setProperty("color", color);
        mark_->setGeometry(0, 0, 48, 48);
        // A child created after its parent was shown stays hidden until it is shown itself.
        mark_->show();
    }
    name_->setText(chosen_ ? chosen_->name : QString());
    status_->setText(statusText());
    status_->setColor(on_ ? color : QColor(255, 255, 255, 115));
    for (SoundTile* tile : tiles_)
        tile->setChosen(chosen_ && tile->sound().id == chosen_->id);
    // The slider wears the face colour.
    level_->setTint(color);
    // The meter animates only while playing and on screen. Otherwise the single update() below
    // paints its resting state.
    if (on_ && isVisible())
        meterTimer_.start();
    else
        meterTimer_.stop();
    meter_->update();
}

void SoundPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    appear();
}

void SoundPicker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // on_ is left alone, so the appear() of the next show can start the timer again.
    meterTimer_.stop();
}

} // namespace tumblers
