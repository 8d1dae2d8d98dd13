/*
 * Draws the tiles and small controls for picking a look and ties them to their values. The tiles
 * share one base, which scales and clips the painter, has the derived class paint its content and
 * then strokes the ring on top. Tiles that show a look paint it straight away and repaint when its
 * swatch image arrives, which they ask for once shown. The dial and the slider row take their
 * value from a binding and write each change back to it, so a value changed elsewhere appears at
 * the dial's next repaint or the row's next refresh().
 */
#include "views/effects/look_tiles.h"

#include "support/localization.h"
#include "views/effects/look_preview.h"
#include "views/kit/accessibility.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include <cmath>

namespace tumblers {

namespace {

QFont systemFont(qreal points, QFont::Weight weight)
{
    return Theme::font(points, weight, Theme::Design::standard);
}

} // namespace

// Shared tile

PickTile::PickTile(qreal radius, bool grows, bool ring, const QColor& tint, QWidget* parent)
    : KitButton(parent), tint_(tint), radius_(radius), grows_(grows), ring_(ring)
{
    Accessibility::describe(this, QAccessible::Button);
}

void PickTile::setSelected(bool selected)
{
    // An unchanged state returns early, so callers can pass the current selection again without a
    // repaint or an accessibility update.
    if (selected_ == selected)
        return;
    selected_ = selected;
    Accessibility::setSelected(this, selected);
    update();
}

// Only an unselected tile that grows is enlarged: a hover fraction of 0.5 gives 1.03 and a full
// hover 1.06. Selecting it brings it back to 1 even under the pointer.
qreal PickTile::scale() const
{
    return grows_ && !selected_ ? 1 + 0.06 * hoverFraction() : 1.0;
}

// The test uses the rounded shape at its normal size, so a press in a cut-off corner does not
// count and the hover growth does not change the target.
bool PickTile::hitButton(const QPoint& pos) const
{
    return continuousRect(QRectF(rect()), radius_).contains(pos);
}

void PickTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const qreal s = scale();
    if (s != 1) {
        // Moving the origin to the centre, scaling and moving it back makes the tile grow evenly
        // on all sides instead of from its top left corner.
        painter.translate(box.center());
        painter.scale(s, s);
        painter.translate(-box.center());
    }
    const QPainterPath shape = continuousRect(box, radius_);
    // The clip is for the content alone. Restoring also undoes whatever pen, brush or font
    // paintContent left behind, while the scale set before the save stays in force for the ring.
    painter.save();
    painter.setClipPath(shape);
    paintContent(painter, box);
    painter.restore();
    if (!ring_)
        return;
    const bool dark = isDark();
    const qreal width = selected_ ? 2 : 1;
    // The unselected ring gets stronger with the hover: its opacity goes from 0.12 to 0.4, so 0.26
    // halfway.
    const QColor color = selected_ ? tint_ : Theme::primary(dark, 0.12 + (0.4 - 0.12) * hoverFraction());
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width to keep the whole line
    // inside the tile. A selected tile of radius 7 has a width of 2, an inset of 1 and a path
    // radius of 6.
    const qreal inset = width / 2;
    painter.drawPath(continuousRect(box.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius_ - inset)));
}

// Look tile

LookTile::LookTile(const Look& look, const QString& name, bool selected, const QColor& tint, qreal height,
                   QWidget* parent)
    : PickTile(7, true, true, tint, parent), look_(look), height_(height)
{
    setSelected(selected);
    setToolTip(name);
    setAccessibleName(name);
    setMinimumHeight(int(height));
    setMaximumHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LookTile::sizeHint() const
{
    return QSize(30, int(height_));
}

void LookTile::showEvent(QShowEvent* event)
{
    PickTile::showEvent(event);
    // Asks again on each show until an image has come, then keeps it. For a colour or gradient
    // prepare() does nothing, and the image stays null.
    if (image_.isNull())
        LookPreview::prepare(look_, this, [this](const QImage& image) {
            image_ = image;
            update();
        });
}

void LookTile::paintContent(QPainter& painter, const QRectF& rect)
{
    LookPreview::paint(painter, rect, look_, image_);
}

// Mix tile

MixTile::MixTile(std::optional<RGB> current, bool selected, const QColor& tint, QWidget* parent)
    : PickTile(7, true, true, tint, parent), current_(current)
{
    setSelected(selected);
    setToolTip(L("Mix a color"));
    setAccessibleName(L("Mix a color"));
    setFixedSize(44, 30);
}

void MixTile::setCurrent(std::optional<RGB> current)
{
    current_ = current;
    update();
}

QString MixTile::symbol() const
{
    return isSelected() ? QStringLiteral("slider.horizontal.3") : QStringLiteral("plus");
}

void MixTile::paintContent(QPainter& painter, const QRectF& rect)
{
    // Without a current colour the tile shows the wheel instead of a flat fill.
    if (current_) {
        painter.fillRect(rect, current_->color());
    } else {
        // The colour wheel: red, yellow, green, cyan, blue, purple and red, a little paler.
        QConicalGradient wheel(rect.center(), 0);
        // Red stands at both ends so the wheel closes without a seam. The seven stops are a sixth
        // of a turn apart: yellow, at index 1, lands at 1 - 1/6, about 0.83, which is 60°
        // clockwise from the right.
        const QList<QColor> stops{QColor(255, 59, 48),  QColor(255, 204, 0),  QColor(52, 199, 89), QColor(50, 173, 230),
                                  QColor(0, 122, 255),  QColor(175, 82, 222), QColor(255, 59, 48)};
        for (int i = 0; i < stops.size(); ++i) {
            QColor stop = stops[i].toHsv();
            // Qt reports a hue of -1 for a grey, which becomes 0 here. The alpha of 0.85 lets what
            // lies beneath show through.
            stop.setHsvF(stop.hsvHueF() < 0 ? 0 : stop.hsvHueF(), stop.hsvSaturationF() * 0.8f, stop.valueF(), 0.85f);
            // Qt's conical gradient runs anticlockwise; the wheel runs clockwise from the right.
            wheel.setColorAt(1.0 - double(i) / (stops.size() - 1), stop);
        }
        painter.fillRect(rect, wheel);
    }
    const QRectF box(rect.center() - QPointF(7, 7), QSizeF(14, 14));
    // A translucent black copy, half a pixel lower, goes down first so that the white symbol
    // stands out on pale colours too.
    Glyphs::paint(painter, box.translated(0, 0.5), symbol(), QColor(0, 0, 0, 102), 1.5);
    Glyphs::paint(painter, box, symbol(), Qt::white, 0);
}

// Well

Well::Well(const RGB& rgb, bool selected, const QColor& tint, QWidget* parent)
    : PickTile(8, false, true, tint, parent), rgb_(rgb)
{
    setSelected(selected);
    setAccessibleName(rgb.hex());
    setFixedSize(36, 36);
}

void Well::setRGB(const RGB& rgb)
{
    rgb_ = rgb;
    // The hex value is the well's accessible name, so it has to change together with the colour.
    setAccessibleName(rgb.hex());
    update();
}

void Well::paintContent(QPainter& painter, const QRectF& rect)
{
    painter.fillRect(rect, rgb_.color());
}

// Picture tile

PictureTile::PictureTile(const Look& look, const QString& title, const QString& symbol, bool selected,
                         const QColor& tint, QWidget* parent)
    : PickTile(9, false, true, tint, parent), look_(look), title_(title), symbol_(symbol)
{
    setSelected(selected);
    setToolTip(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureTile::setLook(const Look& look)
{
    if (look == look_)
        return;
    look_ = look;
    // A hidden tile waits for showEvent to load. Until the new image arrives, the new look is
    // painted with the image already held.
    if (isVisible())
        load();
    update();
}

void PictureTile::showEvent(QShowEvent* event)
{
    PickTile::showEvent(event);
    load();
}

void PictureTile::load()
{
    // Loads can overlap, since each show starts one as well. If load 1 finishes after load 2 has
    // begun, 1 no longer matches the counter and its image is dropped.
    const quint64 generation = ++generation_;
    LookPreview::prepare(look_, this, [this, generation](const QImage& image) {
        // A newer look has its own image on the way.
        if (generation != generation_)
            return;
        image_ = image;
        update();
    });
}

void PictureTile::paintContent(QPainter& painter, const QRectF& rect)
{
    LookPreview::paint(painter, rect, look_, image_);
    const QFont font = systemFont(10.5, QFont::DemiBold);
    const qreal lineHeight = QFontMetricsF(font).height();
    // The caption band is one line of text with 5 pixels above and below, so a line height of 13
    // makes it 23 high. It darkens towards the bottom to keep the white title readable on a bright
    // picture.
    const QRectF caption(rect.left(), rect.bottom() - lineHeight - 10, rect.width(), lineHeight + 10);
    QLinearGradient shade(caption.topLeft(), caption.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 140));
    painter.fillRect(caption, shade);
    qreal x = caption.left() + 7;
    if (!symbol_.isEmpty()) {
        const qreal side = 11;
        Glyphs::paint(painter, QRectF(x, caption.center().y() - side / 2, side, side), symbol_, Qt::white, 0);
        // With a symbol the title starts 22 pixels from the left edge instead of 7; the width left
        // for eliding shrinks to match.
        x += side + 4;
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF text(x, caption.top() + 5, caption.right() - 7 - x, lineHeight);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(title_, Qt::ElideRight, text.width()));
}

// Choose tile

ChooseTile::ChooseTile(QWidget* parent) : PickTile(9, false, false, QColor(), parent)
{
    setAccessibleName(L("Choose…"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The base was built without a ring, so it stops after the content and the dashed outline takes
// the ring's place. Its painter is gone by the time it returns, which matters because a widget can
// have only one active painter at a time.
void ChooseTile::paintEvent(QPaintEvent* event)
{
    PickTile::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen dashes(Theme::primary(isDark(), 0.2), 1);
    // Dash lengths are multiples of the pen width, here 1, so this is 4 pixels drawn and 3 left
    // out.
    dashes.setDashPattern({4, 3});
    painter.setPen(dashes);
    painter.drawPath(continuousRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8.5));
}

void ChooseTile::paintContent(QPainter& painter, const QRectF& rect)
{
    const bool dark = isDark();
    const qreal hover = hoverFraction();
    painter.fillRect(rect, Theme::primary(dark, 0.04 + 0.04 * hover));
    const QColor ink = hover > 0.5 ? Theme::primary(dark) : Theme::secondary(dark);
    const QFont font = systemFont(10.5, QFont::DemiBold);
    const qreal textHeight = QFontMetricsF(font).height();
    const qreal side = 18;
    // Symbol, gap and text are centred as one block: a text height of 14 makes it 18 + 4 + 14 = 36
    // high, starting 18 above the centre.
    const qreal top = rect.center().y() - (side + 4 + textHeight) / 2;
    Glyphs::paint(painter, QRectF(rect.center().x() - side / 2, top, side, side), QStringLiteral("photo.badge.plus"), ink,
                  0);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(rect.left(), top + side + 4, rect.width(), textHeight), Qt::AlignCenter, L("Choose…"));
}

// Angle dial

AngleDial::AngleDial(Binding<int> angle, const QColor& tint, QWidget* parent)
    : QWidget(parent), angle_(std::move(angle)), tint_(tint)
{
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    setToolTip(L("Direction"));
    setAccessibleName(L("Direction"));
    Accessibility::describe(this, QAccessible::Dial);
    // Adding 345 is one step of 15° back without going below zero: 0 becomes 345, and 15 becomes
    // 360 % 360 = 0.
    Accessibility::adjustable(
        this, [this] { angle_.set((angle_.get() + 15) % 360); update(); },
        [this] { angle_.set((angle_.get() + 345) % 360); update(); });
}

// Takes degrees from -180 to 180, as atan2 gives them, and returns a multiple of 15 from 0 to 345.
// The last modulo folds a full turn back to 0: -5 becomes 355, rounds to step 24, which is 360,
// and ends as 0.
int AngleDial::snapped(double degrees)
{
    if (degrees < 0)
        degrees += 360;
    const long k = std::lround(degrees / 15);
    return int((k * 15) % 360);
}

// Measured from the centre of the 36 pixel square. Widget y grows downwards, so angles run
// clockwise from the right: a point straight below the centre gives 90.
int AngleDial::angleAt(const QPointF& point)
{
    return snapped(std::atan2(point.y() - 18, point.x() - 18) * 180 / M_PI);
}

void AngleDial::mousePressEvent(QMouseEvent* event)
{
    // A press in a corner outside the disc goes to the base class, which ignores it so that the
    // parent can have it.
    if (QLineF(QPointF(18, 18), event->position()).length() > 18)
        return QWidget::mousePressEvent(event);
    angle_.set(angleAt(event->position()));
    update();
}

void AngleDial::mouseMoveEvent(QMouseEvent* event)
{
    // A drag is not held to the disc, as only the direction from the centre counts; the pointer
    // may leave the dial and still turn it.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    angle_.set(angleAt(event->position()));
    update();
}

void AngleDial::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    const QRectF disc(0, 0, 36, 36);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::primary(dark, 0.06));
    painter.drawEllipse(disc);
    painter.setPen(QPen(Theme::primary(dark, 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    const double theta = angle_.get() * M_PI / 180;
    // The same clockwise convention as angleAt(), so the hand points where the pointer was, to the
    // nearest step: 90 puts its end at (18, 29). The knob reaches 11 + 3.5 = 14.5 from the centre,
    // inside the radius of 18.
    const QPointF end(18 + 11 * std::cos(theta), 18 + 11 * std::sin(theta));
    QColor hand = tint_;
    hand.setAlphaF(0.5f);
    painter.setPen(QPen(hand, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawLine(QPointF(18, 18), end);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint_);
    painter.drawEllipse(end, 3.5, 3.5);
    // Done while painting, so the spoken value follows any change that causes a repaint.
    Accessibility::setValue(this, QStringLiteral("%1°").arg(angle_.get()));
}

// Slider row

SliderRow::SliderRow(const QString& label, Binding<double> value, const QColor& tint, QWidget* parent)
    : QWidget(parent), value_(std::move(value))
{
    setMinimumHeight(26);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* title = new TextView(L(label), systemFont(13, QFont::Normal), TextView::Style::primary, false, this);
    title->setFixedWidth(36);
    row->addWidget(title);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, 100);
    slider_->setSingleStep(5);
    slider_->setPageStep(5);
    slider_->setAccessibleName(L(label));
    slider_->setCursor(Qt::PointingHandCursor);
    // Dark or light is read once, here, and goes into both the stylesheet and the text palette.
    const bool dark = Environment::isDark(parent);
    // The groove colour is written with its alpha, since it is a faint 0.12 overlay that would
    // turn solid without it.
    slider_->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                       "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                       "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -5px 0; border-radius: 7px;"
                       " background: white; border: 1px solid rgba(0,0,0,0.18); }")
            .arg(Theme::primary(dark, 0.12).name(QColor::HexArgb), tint.name()));
    row->addWidget(slider_, 1);
    auto* text = new QLabel(this);
    QFont digits = Theme::font(11.5, QFont::Medium, Theme::Design::rounded);
    text->setFont(digits);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Theme::secondary(dark));
    text->setPalette(palette);
    text->setFixedWidth(36);
    text_ = text;
    row->addWidget(text);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        // Steps of 5, wherever the slider was let go.
        const int stepped = int(std::lround(position / 5.0) * 5);
        // Setting the slider runs this handler a second time with the stepped position, and that
        // inner call does the writing. Position 43 rounds to 45, and the call for 45 then passes
        // this test.
        if (stepped != position) {
            slider_->setValue(stepped);
            return;
        }
        // The stored value is cut to a whole number before comparing, so 45.7 counts as 45 and is
        // left as it is.
        if (int(value_.get()) != stepped)
            value_.set(stepped);
        refresh();
    });
    refresh();
}

QString SliderRow::valueText() const
{
    return L("%lld%").replace(QLatin1String("%lld"), QString::number(qint64(std::trunc(value_.get()))));
}

void SliderRow::refresh()
{
    // With signals blocked, following the binding never writes to it: a stored 43 is shown as 43
    // and not snapped to 45. The slider holds its position within 0 to 100, while the text shows
    // the stored number even beyond that.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(std::trunc(value_.get())));
    text_->setText(valueText());
}

} // namespace tumblers
