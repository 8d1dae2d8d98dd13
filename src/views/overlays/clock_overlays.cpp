/*
 * Draws the clocks' overlays by hand and puts each in a top-level window of its own: a corner
 * clock, a notice, a full-screen clock and a microphone sign. The two clock views read Clocks
 * every second and whenever clocks or deadlines change, keep the result in members and paint from
 * those. Callers go through makeClockWindows(), whose object returns each window as a QObject
 * pointer and takes that pointer back to move, fade or close it. A notice starts fully
 * transparent, so it needs a fade() before it can be seen.
 */
#include "views/overlays/clock_overlays.h"

#include "model/catalog/mode_tint.h"
#include "model/clocks/clocks.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/app_windows.h"
#include "support/localization.h"
#include "system/overlays/mic_sign.h"
#include "views/kit/accessibility.h"
#include "views/kit/digit_roll.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/kit/tooltip.h"
#include "views/overlays/floating_panel.h"
#include "views/pages/kit/session_timer.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTextLayout>

namespace tumblers {

namespace {

// A symbol drawn at a font size takes about this much of a square.
qreal glyphBox(qreal points)
{
    // An 18-point symbol gets a square of 21.6.
    return points * 1.2;
}

QColor clockOverlaysWhite(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QColor clockOverlaysBlack(qreal opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

// A dark plate of corner radius `radius` over `box`, outlined inside its border.
void paintPlate(QPainter& p, const QRectF& box, qreal radius, const QColor& fill, const QColor& line)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(continuousRect(box, radius));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(line, 1));
    // A line is centred on its path, so the path moves in by half the line's width to stay inside
    // the box. The radius shrinks by the same half, which keeps the two curves parallel.
    p.drawPath(continuousRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
}

// The clocks' small panels: level 25, on every Space, never in the window cycle, left out of shares
// and recordings; `ignoresMouse` lets clicks through, otherwise they take clicks without activating.
void makeClockPanel(QWidget* window, bool ignoresMouse, qreal radius)
{
    makeFloatingPanel(window, ignoresMouse, false);
    platform::WindowAttributes attributes;
    attributes.level = 25;
    attributes.sharing = platform::WindowAttributes::Sharing::none;
    attributes.collection = platform::WindowAttributes::joinsAllSpaces | platform::WindowAttributes::stationary |
                            platform::WindowAttributes::ignoresCycle |
                            platform::WindowAttributes::fullScreenAuxiliary;
    attributes.ignoresMouse = ignoresMouse;
    attributes.nonActivating = true;
    attributes.apply(window);
    // The caller passes the radius that its view paints, 18 for the corner clock and 20 for the
    // notice, so a change has to be made in both places.
    shapeWindow(window, radius);
}

} // namespace

// BigClock

BigClock::BigClock(QWidget* parent)
    : QWidget(parent), roll_(new DigitRoll(QString(), [this] { update(); }, this))
{
    setFixedSize(188, 70);
    Accessibility::describe(this, QAccessible::StaticText);
    // A first reading is taken here so that the clock has content before the first second passes.
    tick();
    Clock::everySecond(this, [this] { tick(); });
    // A clock's end may come after the clock has started.
    connect(&Clocks::shared(), &Clocks::changed, this, &BigClock::tick);
    connect(&TumblerStore::shared(), &TumblerStore::deadlinesChanged, this, &BigClock::tick);
}

QString BigClock::text() const
{
    // The roll keeps its last text after a reading ends, so shown_ decides whether that text still
    // counts.
    return shown_ ? roll_->text() : QString();
}

void BigClock::tick()
{
    const auto reading = Clocks::shared().reading(Clock::nowToTheSecond());
    shown_ = reading.has_value();
    if (reading) {
        symbol_ = reading->symbol;
        tint_ = color(reading->tint);
        // The first figures appear without a roll, since there is nothing to roll from. The roll
        // is not emptied when a reading ends, so a later clock rolls on from the old figures.
        if (roll_->text().isEmpty())
            roll_->set(reading->text);
        else
            roll_->roll(reading->text, DigitRoll::Direction::down, Spring{0.35, 0.85});
    } else {
        symbol_.clear();
    }
    setAccessibleName(text());
    update();
}

void BigClock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a reading nothing is painted, not even the plate.
    if (!shown_)
        return;
    const QRectF box = QRectF(rect());
    paintPlate(p, box, 18, clockOverlaysBlack(0.78), clockOverlaysWhite(0.12));

    const QFont font = Theme::font(figureSize(roll_->text()), QFont::DemiBold, Theme::Design::rounded);
    const qreal textWidth = DigitRoll::width(roll_->text(), font);
    const qreal glyph = glyphBox(18);
    // The symbol, a gap of 10 and the figures are centred as one row. With figures 100 wide the
    // row is 131.6, so it starts at 28.2 in the width of 188 and the figures start at 59.8.
    const qreal rowWidth = glyph + 10 + textWidth;
    const qreal x = (box.width() - rowWidth) / 2;
    Glyphs::paint(p, QRectF(x, (box.height() - glyph) / 2, glyph, glyph), symbol_, tint_, 0.45);
    roll_->paint(p, QRectF(x + glyph + 10, 0, textWidth, box.height()), font, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
}

// NoticeView

NoticeView::NoticeView(const NoticeContent& content, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), content_(content), dismiss_(std::move(dismiss))
{
    // The second line is optional and adds 20 to the height. The window's geometry has to match
    // this fixed size.
    setFixedSize(380, content_.line ? 84 : 64);
    setCursor(Qt::ArrowCursor);
    // The title and the line are joined so that a screen reader gets the whole notice as one name.
    setAccessibleName(content_.line ? content_.title + QStringLiteral(", ") + *content_.line : content_.title);
    Accessibility::describe(this, QAccessible::Button);
}

void NoticeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    paintPlate(p, box, 20, clockOverlaysBlack(0.85), clockOverlaysWhite(0.12));

    // The symbol on its tinted circle.
    const QRectF circle(16, (box.height() - 40) / 2, 40, 40);
    QColor wash = content_.tint;
    wash.setAlphaF(0.16f);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawEllipse(circle);
    // The symbol's square of 24 sits centred in the circle of 40.
    const qreal glyph = glyphBox(20);
    Glyphs::paint(p, QRectF(circle.center().x() - glyph / 2, circle.center().y() - glyph / 2, glyph, glyph),
                  content_.symbol, content_.tint, 0.45);

    // The close mark at the far end.
    const qreal mark = glyphBox(11);
    // The mark's square is 13.2 wide, so in a width of 380 it starts at 350.8.
    const QRectF markBox(box.width() - 16 - mark, (box.height() - mark) / 2, mark, mark);
    Glyphs::paint(p, markBox, QStringLiteral("xmark"), clockOverlaysWhite(0.5), 0.45);

    // The title and the line, centred together beside the circle.
    const qreal left = circle.right() + 14;
    // The text takes what is left between the circle and the mark, less 14 on either side: from 70
    // to 336.8, a width of 266.8.
    const qreal width = markBox.left() - 14 - left;
    const QFont titleFont = Theme::font(15, QFont::DemiBold, Theme::Design::standard);
    const QFont lineFont = Theme::font(12.5, QFont::Normal, Theme::Design::standard);
    const QFontMetricsF titleMetrics(titleFont);
    const QRectF titleRect(left, 0, width, titleMetrics.height());
    QRectF lineRect;
    // The height of 1000 only gives the text room to wrap. The height that comes back places the
    // text below.
    if (content_.line)
        lineRect = QFontMetricsF(lineFont).boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap, *content_.line);
    const qreal total = titleRect.height() + (content_.line ? 3 + lineRect.height() : 0);
    qreal y = (box.height() - total) / 2;
    p.setFont(titleFont);
    p.setPen(Qt::white);
    // The title stays on one row and is cut with an ellipsis, while the line below may wrap.
    p.drawText(QRectF(left, y, width, titleRect.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(content_.title, Qt::ElideRight, width));
    if (content_.line) {
        y += titleRect.height() + 3;
        p.setFont(lineFont);
        p.setPen(clockOverlaysWhite(0.7));
        p.drawText(QRectF(left, y, width, lineRect.height()), Qt::AlignLeft | Qt::TextWordWrap, *content_.line);
    }
}

void NoticeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    // The view does not close its window; that is left to the callback, which may be empty.
    if (dismiss_)
        dismiss_();
}

// FlipCard and FullClockView

void FlipCard::paint(QPainter& p, const QPointF& origin, qreal width, const DigitRoll& roll)
{
    // Every measure but the outline follows from the width, so a card keeps its look at any size.
    // At a width of 100 it is 142 high with corners of 14, a figure of 108 points and a bar of
    // 2.2.
    const QRectF card(origin, QSizeF(width, 1.42 * width));
    const QPainterPath shape = continuousRect(card, 0.14 * width);
    QLinearGradient ground(card.topLeft(), card.bottomLeft());
    ground.setColorAt(0, QColor(42, 42, 46));
    ground.setColorAt(1, QColor(22, 22, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawPath(shape);
    p.save();
    // The clip cuts off a rolling figure at the card's rounded edge. It is lifted again before the
    // bar and the outline are drawn.
    p.setClipPath(shape);
    roll.paint(p, card, Theme::font(1.08 * width, QFont::Bold, Theme::Design::rounded), Qt::white);
    p.restore();
    // The bar keeps at least 2 in height on cards narrower than about 91.
    const qreal bar = std::max(0.022 * width, 2.0);
    // Drawn after the figure, so the bar crosses in front of it like the split of a flip clock.
    p.fillRect(QRectF(card.left(), card.center().y() - bar / 2, width, bar), clockOverlaysBlack(0.85));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(clockOverlaysWhite(0.08), 1));
    p.drawPath(continuousRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 0.14 * width - 0.5));
}

FullClockView::FullClockView(std::function<void()> close, QWidget* parent) : QWidget(parent), close_(std::move(close))
{
    // This promises Qt that each paint covers the whole widget, so the black fill in paintEvent()
    // has to stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Accessibility::describe(this, QAccessible::StaticText);
    tick();
    Clock::everySecond(this, [this] { tick(); });
    connect(&Clocks::shared(), &Clocks::changed, this, &FullClockView::tick);
    connect(&TumblerStore::shared(), &TumblerStore::deadlinesChanged, this, &FullClockView::tick);
    // The hint about closing fades out after four seconds. Once hint_ reaches 0, paintEvent()
    // leaves the text out.
    Clock::after(4s, this, [this] {
        Motion::easeOut(this, "hint", 0.6, hint_, 0.0, [this](const QVariant& value) {
            hint_ = value.toReal();
            update();
        });
    });
}

QString FullClockView::timeOfDay(const QDateTime& date)
{
    const QTime time = date.toLocalTime().time();
    int hour = time.hour();
    // On the 12-hour clock 13 becomes 1, and both 0 and 12 show as 12. Five past midnight is
    // "12:05:00" there and "0:05:00" on the 24-hour clock.
    if (!SessionTimer::uses24Hours()) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    // The hour has no leading zero, so the text grows from seven characters to eight between
    // 9:59:59 and 10:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

qreal FullClockView::cellWidth(const QString& text, const QSizeF& container)
{
    // Counts the row in cell widths: 1 for a figure, 0.36 for a colon and 0.1 for each gap.
    // Starting at -0.1 takes off the gap after the last character. "12:34:56" comes to 7.42.
    qreal units = -0.1;
    for (const QChar c : text)
        units += (c == QLatin1Char(':') ? 0.36 : 1.0) + 0.1;
    // The row may fill 80% of the width, and a cell at most 36% of the height. In 1920 by 1080,
    // "12:34:56" gets cells of about 207 from the width, while "5:00" would get about 420 and is
    // held to 388.8.
    return std::min(container.width() * 0.8 / units, container.height() * 0.36);
}

DigitRoll& FullClockView::rollAt(int index)
{
    // Asking for index 3 of an empty list makes four rolls. Each has the view as parent and is
    // deleted with it.
    while (rolls_.size() <= index)
        rolls_.append(new DigitRoll(QString(), [this] { update(); }, this));
    return *rolls_[index];
}

void FullClockView::tick()
{
    const QDateTime now = Clock::nowToTheSecond();
    const auto reading = Clocks::shared().reading(now);
    // With no clock running, the view shows the time of day and no symbol.
    text_ = reading ? reading->text : timeOfDay(now);
    symbol_ = reading ? reading->symbol : QString();
    tint_ = reading ? color(reading->tint) : QColor();
    // Figures are kept by their place, so a changing figure rolls inside its own card.
    for (int i = 0; i < text_.size(); ++i) {
        // Colons get a roll too, although they are painted as dots, so that a roll's index equals
        // the character's place. When the text gets shorter the spare rolls stay, but are not
        // painted.
        DigitRoll& roll = rollAt(i);
        const QString figure(text_[i]);
        if (roll.text().isEmpty())
            roll.set(figure);
        else
            roll.roll(figure, DigitRoll::Direction::down, Spring{0.35, 0.85});
    }
    setAccessibleName(text_);
    update();
}

void FullClockView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    const QSizeF size = QSizeF(this->size());
    const qreal cell = cellWidth(text_, size);
    const qreal gap = 0.1 * cell;
    // This repeats the sum in cellWidth(), now in real lengths. The shares of 0.36 and 0.1 must
    // agree in both, and with the steps of x below, or the row is no longer centred and may
    // outgrow its 80%.
    qreal rowWidth = -gap;
    for (const QChar c : std::as_const(text_))
        rowWidth += (c == QLatin1Char(':') ? 0.36 * cell : cell) + gap;
    const qreal cardHeight = 1.42 * cell;
    const qreal symbolSide = symbol_.isEmpty() ? 0 : glyphBox(0.2 * cell);
    // The symbol and the cards are centred as one column. With a cell of 200 the cards are 284
    // high, the symbol's square is 48 and the gap 32, which makes 364.
    const qreal columnHeight = cardHeight + (symbol_.isEmpty() ? 0 : symbolSide + 0.16 * cell);
    qreal y = (size.height() - columnHeight) / 2;
    if (!symbol_.isEmpty()) {
        Glyphs::paint(p, QRectF((size.width() - symbolSide) / 2, y, symbolSide, symbolSide), symbol_, tint_, 0.45);
        y += symbolSide + 0.16 * cell;
    }
    qreal x = (size.width() - rowWidth) / 2;
    for (int i = 0; i < text_.size(); ++i) {
        if (text_[i] == QLatin1Char(':')) {
            const qreal dot = 0.13 * cell;
            const qreal between = 0.3 * cell;
            // The two dots are centred on the card's height. With a cell of 200 they are 26 each
            // and 60 apart, 112 in all, so they start 86 below the card's top.
            const qreal top = y + (cardHeight - (2 * dot + between)) / 2;
            const qreal cx = x + 0.36 * cell / 2;
            p.setPen(Qt::NoPen);
            p.setBrush(clockOverlaysWhite(0.55));
            p.drawEllipse(QRectF(cx - dot / 2, top, dot, dot));
            p.drawEllipse(QRectF(cx - dot / 2, top + dot + between, dot, dot));
            x += 0.36 * cell + gap;
        } else {
            // The roll is the one that tick() filled for this place, so it draws the figure
            // mid-roll when one is under way.
            FlipCard::paint(p, QPointF(x, y), cell, rollAt(i));
            x += cell + gap;
        }
    }
    if (hint_ > 0) {
        const QFont font = Theme::font(13, QFont::Medium, Theme::Design::standard);
        const QFontMetricsF metrics(font);
        p.setFont(font);
        // The hint is half-opaque white at most, and hint_ scales that down as it fades.
        p.setPen(clockOverlaysWhite(0.5 * hint_));
        p.drawText(QRectF(0, size.height() - 36 - metrics.height(), size.width(), metrics.height()), Qt::AlignCenter,
                   L("Press Esc or click to close"));
    }
}

// Any mouse button closes the clock, unlike the notice, which answers only to the left one.
void FullClockView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (close_)
        close_();
}

// MicSignView

MicSignView::MicSignView(MicSignModel& model, QWidget* parent) : QWidget(parent), model_(&model), live_(model.live())
{
    // live_ starts at the model's present state, so the sign opens in its right colour without a
    // transition.
    setFixedSize(120, 30);
    Accessibility::describe(this, QAccessible::StaticText);
    setAccessibleName(title());
    connect(&model, &MicSignModel::liveChanged, this, [this] {
        setAccessibleName(title());
        // The colour starts from wherever live_ stands, so a quick switch back turns round without
        // a jump. The word and the symbol do not wait for it: they follow the model at the next
        // paint.
        Motion::easeOut(this, "live", 0.15, live_, model_ && model_->live() ? 1.0 : 0.0, [this](const QVariant& value) {
            live_ = value.toReal();
            update();
        });
    });
}

QString MicSignView::title() const
{
    // A missing model counts as muted, here and in symbol().
    return model_ && model_->live() ? L("Live") : L("Muted");
}

QString MicSignView::symbol() const
{
    return model_ && model_->live() ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill");
}

void MicSignView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = Theme::font(12.5, QFont::DemiBold, Theme::Design::standard);
    const QString text = title();
    const qreal glyph = glyphBox(12);
    // The pill fits its word but never exceeds the widget. A word 30 wide gives 12 + 14.4 + 6 + 30
    // + 12 = 74.4, which leaves 22.8 on either side of the 120.
    const qreal capsuleWidth = std::min(qreal(width()), 12 + glyph + 6 + QFontMetricsF(font).horizontalAdvance(text) + 12);
    const QRectF pill((width() - capsuleWidth) / 2, (height() - 26) / 2.0, capsuleWidth, 26);
    const QColor muted = Theme::recordRed();
    const QColor live = Theme::good();
    // Each channel is mixed on its own: live_ at 0 gives the muted red, 1 the live colour and 0.5
    // the point halfway.
    QColor tint = QColor::fromRgbF(float(muted.redF() + (live.redF() - muted.redF()) * live_),
                                   float(muted.greenF() + (live.greenF() - muted.greenF()) * live_),
                                   float(muted.blueF() + (live.blueF() - muted.blueF()) * live_), 0.92f);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawPath(capsule(pill));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(clockOverlaysWhite(0.18), 1));
    p.drawPath(capsule(pill.adjusted(0.5, 0.5, -0.5, -0.5)));
    Glyphs::paint(p, QRectF(pill.left() + 12, pill.center().y() - glyph / 2, glyph, glyph), symbol(), Qt::white, 0.45);
    p.setFont(font);
    p.setPen(Qt::white);
    // The -12 and +12 cancel out, so the text's box runs to the pill's right edge and takes in the
    // padding there.
    p.drawText(QRectF(pill.left() + 12 + glyph + 6, pill.top(), pill.right() - 12 - (pill.left() + 12 + glyph + 6) + 12,
                      pill.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text);
}

// The windows

namespace {

// A window that holds one clock view.
template <class View>
QWidget* host(View* view, const QRect& geometry)
{
    // The window has no parent and takes over the view as its child, so deleting the window
    // deletes both.
    auto* window = new QWidget;
    view->setParent(window);
    window->setGeometry(geometry);
    // A view with a fixed size keeps it whatever is asked here, so the caller's rectangle should
    // have the same size, such as 188 by 70 for the corner clock.
    view->setGeometry(0, 0, geometry.width(), geometry.height());
    return window;
}

// Holds no windows itself: the caller keeps each returned pointer and passes it back to move(),
// fade() or close().
class ClockWindowViews : public ClockWindows {
public:
    QObject* showCornerClock(const QRect& geometry) override
    {
        QWidget* window = host(new BigClock, geometry);
        makeClockPanel(window, true, 18);
        window->setObjectName(QStringLiteral("cornerClock"));
        fadeIn(window, 0);
        return window;
    }

    QObject* showNotice(const NoticeContent& content, const QRect& geometry, std::function<void()> dismiss) override
    {
        QWidget* window = host(new NoticeView(content, std::move(dismiss)), geometry);
        // The notice takes clicks, which its view needs for dismissal; the corner clock and the
        // microphone sign let them through.
        makeClockPanel(window, false, 20);
        window->setObjectName(QStringLiteral("notice"));
        // Shown but invisible: the caller brings it in with fade(), at a duration of its choice.
        window->setWindowOpacity(0);
        window->show();
        window->raise();
        return window;
    }

    QObject* showFullScreenClock(const QRect& geometry, std::function<void()> close) override
    {
        auto* window = new QWidget;
        window->setObjectName(QStringLiteral("fullScreenClock"));
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::NoDropShadowWindowHint);
        // Closing the window also deletes it, and the view with it, so the caller's pointer is no
        // longer valid after that.
        window->setAttribute(Qt::WA_DeleteOnClose);
        platform::WindowAttributes attributes;
        attributes.level = 1000;
        attributes.sharing = platform::WindowAttributes::Sharing::standard;
        attributes.collection = platform::WindowAttributes::joinsAllSpaces | platform::WindowAttributes::ignoresCycle |
                                platform::WindowAttributes::fullScreenAuxiliary;
        // This window may take the keyboard, which the small panels do not, and activateWindow()
        // below asks for it. It also differ in sharing: screen captures may include it.
        attributes.canBecomeKey = true;
        attributes.apply(window);
        auto* view = new FullClockView(std::move(close), window);
        window->setGeometry(geometry);
        view->setGeometry(0, 0, geometry.width(), geometry.height());
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }

    QObject* showMicSign(MicSignModel& model, const QRect& geometry) override
    {
        QWidget* window = host(new MicSignView(model), geometry);
        makeClockPanel(window, true, 15);
        window->setObjectName(QStringLiteral("micSign"));
        fadeIn(window, 0);
        return window;
    }

    void move(QObject* window, const QRect& geometry) override
    {
        // A null pointer or an object that is not a widget is ignored, here and in fade() and
        // close().
        if (auto* widget = qobject_cast<QWidget*>(window)) {
            widget->setGeometry(geometry);
            widget->update();
        }
    }

    void fade(QObject* window, qreal opacity, std::chrono::milliseconds duration) override
    {
        auto* widget = qobject_cast<QWidget*>(window);
        if (!widget)
            return;
        // With no duration or with reduced motion the final opacity is set at once.
        if (duration.count() <= 0 || Motion::reduced()) {
            widget->setWindowOpacity(opacity);
            return;
        }
        // No start value is set, so the fade begins at the window's opacity of the moment. The
        // window is also the animation's parent, so closing and deleting it mid-fade takes the
        // animation along.
        auto* animation = new QPropertyAnimation(widget, "windowOpacity", widget);
        animation->setDuration(int(duration.count()));
        animation->setEndValue(opacity);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void close(QObject* window) override
    {
        if (auto* widget = qobject_cast<QWidget*>(window))
            widget->close();
    }
};

} // namespace

// The only way to the windows from outside, as the class itself is local to this source. The
// caller owns the object.
std::unique_ptr<ClockWindows> makeClockWindows()
{
    return std::make_unique<ClockWindowViews>();
}

} // namespace tumblers
