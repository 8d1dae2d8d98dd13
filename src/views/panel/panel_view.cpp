/*
 * Builds the drop-down panel as one column of header, scrolling page area, review row and footer,
 * and moves it from page to page. Navigation goes through setPage(), which rebuilds the parts for
 * the new page, has relayout() measure them and cap the page area, then slides between a picture
 * taken before the rebuild and one taken after. Changes of preferences, review state and mode
 * arrive as signals and lay the panel out again or redraw it. Three helper widgets float over the
 * page area: the slide, the bottom fade and the scroll indicator.
 */
#include "views/panel/panel_view.h"

#include "model/app/preferences.h"
#include "model/catalog/mode_tint.h"
#include "model/feedback/review_prompt.h"
#include "model/modes/modes.h"
#include "model/search/panel_search.h"
#include "platform/screens/appearance.h"
#include "platform/screens/screens.h"
#include "platform/screens/window_effects.h"
#include "support/clock.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "views/feedback/review_ask_row.h"
#include "views/kit/discard.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/kit/tooltip.h"
#include "views/pages/mode_page.h"
#include "views/pages/page_header.h"
#include "views/pages/tumbler_page.h"
#include "views/panel/home_footer.h"
#include "views/panel/home_page.h"
#include "views/panel/surface.h"
#include "views/search/hairline.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace tumblers {

namespace {
// maxHeight() subtracts these two fixed heights rather than measuring the footer and the review
// row, so a change to the height of either widget has to be repeated here.
constexpr qreal footerHeight = 48;
constexpr qreal reviewHeight = 37;
constexpr qreal fadeBand = 18;

} // namespace

// Paints the page going out and the page coming in while they slide past each other.
class PanelView::Slide : public QWidget {
public:
    explicit Slide(QWidget* parent) : QWidget(parent)
    {
        // Clicks fall through to the real page underneath, which stays in place while only its
        // picture moves.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // Covers the whole page area and drives progress_ from 0 to 1. The caller keeps the real page
    // invisible meanwhile and shows it again in `done`, so `done` has to be called on every way
    // out.
    void run(QPixmap from, QPixmap to, bool forward, std::function<void()> done)
    {
        from_ = std::move(from);
        to_ = std::move(to);
        forward_ = forward;
        progress_ = 0;
        setGeometry(parentWidget()->rect());
        show();
        raise();
        auto* animation = Motion::spring(this, "slide", Theme::pageSlide(), 0.0, 1.0, [this](const QVariant& value) {
            progress_ = value.toReal();
            update();
        });
        // With no animation there is no finished signal to wait for, and the real page would stay
        // invisible.
        if (!animation) {
            finish(done);
            return;
        }
        connect(animation, &QAbstractAnimation::finished, this, [this, done] { finish(done); });
    }

    bool isRunning() const { return isVisible(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const qreal shift = width() * (forward_ ? 1 : -1);
        // The spring may overshoot, so positions follow it up to 1.2 while the opacities stop at
        // 1. Going forward at a width of 440, p = 0.25 puts the old page at -110 with opacity 0.75
        // and the new one at 330 with 0.25; p = 1.2 puts the new one at -88, a little past its
        // resting place.
        const qreal p = std::clamp(progress_, 0.0, 1.2);
        // The page going out leaves to the leading side when going in, to the trailing side when going back.
        painter.setOpacity(std::clamp(1 - p, 0.0, 1.0));
        painter.drawPixmap(QPointF(-shift * p, 0), from_);
        painter.setOpacity(std::clamp(p, 0.0, 1.0));
        painter.drawPixmap(QPointF(shift * (1 - p), 0), to_);
    }

private:
    // Drops the pictures at once, as each holds a whole page and not just the part in view.
    void finish(const std::function<void()>& done)
    {
        hide();
        from_ = {};
        to_ = {};
        done();
    }

    QPixmap from_;
    QPixmap to_;
    bool forward_ = true;
    qreal progress_ = 0;
};

// The thin scroll indicator along the right edge of a page area that scrolls.
class PanelView::Indicator : public QWidget {
public:
    // A child of the area and not of the scrolled widget, so it stays put while the page moves
    // beneath it. The area's own scroll bars are switched off, but the vertical one still keeps
    // the value and range drawn here.
    explicit Indicator(QScrollArea* area) : QWidget(area), area_(area)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
        connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { update(); });
    }

    void place()
    {
        setGeometry(area_->width() - 8, 2, 6, area_->height() - 4);
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QScrollBar* bar = area_->verticalScrollBar();
        // The range ends one view short of the content, so adding the page step gives the
        // content's full height.
        const qreal total = bar->maximum() + bar->pageStep();
        // Nothing to scroll means nothing to draw, and the position below divides by the maximum.
        if (bar->maximum() <= 0 || total <= 0)
            return;
        const qreal track = height();
        // The thumb takes the visible share of the track but stays at least 24 high. For a page of
        // 600 in a view of 300 the track is 296 and the thumb 148; at value 150 of 300 the thumb
        // starts at 74.
        const qreal thumb = std::max(24.0, track * bar->pageStep() / total);
        const qreal top = (track - thumb) * bar->value() / bar->maximum();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsule(QRectF(1, top, 4, thumb)), Theme::primary(Environment::isDark(this), 0.28));
    }

private:
    QScrollArea* area_;
};

// The bottom band of a page that scrolls fades out: over the band the page keeps a share of itself
// that falls from all to none, and the panel's background takes the rest. Drawn over the page area
// instead of rendering the whole page offscreen through an opacity mask, with the same result: the
// band is scaled by the share, then the background, scaled by the rest, is added.
class PanelView::Fade : public QWidget {
public:
    Fade(PanelView* panel, QScrollArea* area) : QWidget(area), panel_(panel), area_(area)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // Reads the area's height, so relayout() calls it after that height has been fixed.
    void place()
    {
        const int band = int(std::ceil(fadeBand));
        setGeometry(0, area_->height() - band, area_->width(), band);
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal top = height() - fadeBand;
        QLinearGradient kept(0, top, 0, height());
        kept.setColorAt(0, Qt::black);
        kept.setColorAt(1, Qt::transparent);
        QLinearGradient rest(0, top, 0, height());
        rest.setColorAt(0, Qt::transparent);
        rest.setColorAt(1, Qt::black);

        const qreal ratio = devicePixelRatioF();
        // Built in device pixels with the ratio set on the image, so the background stays as sharp
        // as the page on a dense screen.
        QImage ground(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        ground.setDevicePixelRatio(ratio);
        ground.fill(Qt::transparent);
        {
            QPainter painter(&ground);
            // Shifts the painter so that the panel's background lands where the band lies in the
            // panel; without it the band would show the top of the panel, glow included.
            painter.translate(-mapTo(panel_, QPoint()));
            panel_->paintBackground(painter);
            // The gradients are in the band's own coordinates, so the shift has to go before the
            // mask is applied.
            painter.resetTransform();
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(rect(), rest);
        }
        QPainter painter(this);
        // DestinationIn multiplies what is already painted by the mask's alpha, and Plus then adds
        // the scaled background. At 9 of 18 down the page keeps 0.5 and the background brings 0.5,
        // so opaque pixels add up to opaque again.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(rect(), kept);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.drawImage(QPointF(0, 0), ground);
    }

private:
    PanelView* panel_;
    QScrollArea* area_;
};

PanelView::PanelView(QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)), header_(new QWidget(this)), scroll_(new QScrollArea(this)),
      pages_(new QWidget)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Tumblers"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The panel takes exactly the size its column asks for, so changing the fixed height of the
    // page area in relayout() is what resizes the panel.
    column_->setSizeConstraint(QLayout::SetFixedSize);

    auto* headerLayout = new QVBoxLayout(header_);
    headerLayout->setContentsMargins(14, 14, 14, 6);
    headerLayout->setSpacing(0);
    header_->setFixedWidth(panelWidth);
    column_->addWidget(header_);

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden bars take no width from the page, which is measured at the full panel width; the
    // Indicator stands in for the vertical one.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFixedWidth(panelWidth);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* pagesLayout = new QVBoxLayout(pages_);
    pagesLayout->setContentsMargins(14, 8, 14, 16);
    pagesLayout->setSpacing(0);
    pages_->setAutoFillBackground(false);
    scroll_->setWidget(pages_);
    // eventFilter() listens for layout requests here, so a page or header that changes its height
    // by itself gets the panel laid out again.
    pages_->installEventFilter(this);
    header_->installEventFilter(this);
    column_->addWidget(scroll_);

    // The slide lives in the viewport and is clipped to it; the fade and the indicator are
    // children of the area and lie above the viewport.
    slide_ = new Slide(scroll_->viewport());
    fade_ = new Fade(this, scroll_);
    indicator_ = new Indicator(scroll_);

    auto& center = NotificationCenter::defaultCenter();
    center.observe(NotificationName::panelWillOpen, this, [this](const Notification&) {
        // Starts at home without a slide, since the panel is only about to open. If the page
        // really changes, setPage() has already rebuilt the foot, and the check below finds
        // nothing left to do.
        setPage(PanelPage::home(), false);
        PanelSearch::dropdown().setText(QString());
        ReviewPrompt::shared().startClock(Clock::now());
        // The review row may have come due while the panel was closed.
        if (asksForReview() != (reviewBox_ != nullptr))
            rebuildFoot();
        relayout();
    });
    center.observe(NotificationName::showPanelPage, this, [this](const Notification& note) {
        const QVariant page = note.userInfo.value(QStringLiteral("page"));
        // A notification without a page, or with a value of another type, is ignored.
        if (page.metaType() != QMetaType::fromType<PanelPage>())
            return;
        // The slide reads forward_ when it starts, so the direction has to be set before the page.
        forward_ = true;
        setPage(page.value<PanelPage>(), true);
    });

    // "Not now" or a sent review hides the row at once; queued, as the row's own click may be the cause.
    connect(&ReviewPrompt::shared(), &ReviewPrompt::revisionChanged, this, [this] {
        rebuildFoot();
        relayout();
    }, Qt::QueuedConnection);
    connect(&Preferences::shared(), &Preferences::appearanceChanged, this, &PanelView::applyEnvironment);
    connect(&Preferences::shared(), &Preferences::glassChanged, this, &PanelView::applyEnvironment);
    connect(&platform::Appearance::shared(), &platform::Appearance::changed, this, &PanelView::applyEnvironment);
    connect(&Modes::shared(), &Modes::sessionsChanged, this, &PanelView::followMode);
    connect(&Modes::shared(), &Modes::modesChanged, this, &PanelView::followMode);

    // A mode that already runs gets its glow at full strength, as glowMix_ starts at 1. With its
    // id recorded, followMode() sees no change and starts no fade.
    if (const auto mode = Modes::shared().current()) {
        glowMode_ = mode->id;
        glowIn_ = color(mode->tint);
    }
    applyEnvironment();
    rebuildHeader();
    rebuildPage();
    rebuildFoot();
    relayout();
}

PanelView::~PanelView() = default;

void PanelView::open(const PanelPage& page)
{
    forward_ = true;
    setPage(page, true);
}

// With forward_ false the slide's shift is negative: the old page leaves to the right and home
// comes in from the left.
void PanelView::back()
{
    forward_ = false;
    setPage(PanelPage::home(), true);
}

// Goes home when the panel closes rather than when it opens, without a slide as nobody sees it.
// Repeated calls with the same value do nothing.
void PanelView::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    if (!shown && !page_.isHome())
        setPage(PanelPage::home(), false);
}

// Every page change ends here. The order matters: picture of the old page, rebuild, layout,
// signal, picture of the new page, slide. Asking for the page already shown does nothing, so it
// neither rebuilds nor emits pageChanged().
void PanelView::setPage(const PanelPage& page, bool animated)
{
    if (page == page_)
        return;
    const bool slides = animated && isVisible() && !Motion::reduced() && pageWidget_;
    QPixmap from;
    if (slides)
        from = pages_->grab();
    // The footer and the review row belong to the home page alone, so going from one inner page to
    // another leaves the foot as it is.
    const bool footChanges = page.isHome() != page_.isHome();
    page_ = page;
    rebuildHeader();
    rebuildPage();
    if (footChanges)
        rebuildFoot();
    relayout();
    // Sent after the layout, so a listener reads the new page together with its new heights.
    Q_EMIT pageChanged();
    if (!slides)
        return;
    // Taken after relayout(), so the page has its final size, and before the effect below, which
    // would make the picture blank.
    const QPixmap to = pages_->grab();
    // Opacity 0 instead of hide() keeps the page in the scroll area with its size and layout.
    // Setting the effect to null at the end deletes it and shows the page.
    auto* hidden = new QGraphicsOpacityEffect(pages_);
    hidden->setOpacity(0);
    pages_->setGraphicsEffect(hidden);
    slide_->run(from, to, forward_, [this] { pages_->setGraphicsEffect(nullptr); });
}

void PanelView::rebuildHeader()
{
    // A page's own control may be what asks for the change: the old header and page go once its
    // event has returned.
    discard(headerContent_);
    const auto open = [this](const PanelPage& page) { this->open(page); };
    if (page_.isHome())
        headerContent_ = new HomePage(HomePage::Part::top, open, header_);
    else
        headerContent_ = new PageHeader([this] { back(); }, header_);
    header_->layout()->addWidget(headerContent_);
}

// Empties the page layout and puts in one new widget picked by the page's kind; a page with
// neither a tumbler's nor a mode's id is home.
void PanelView::rebuildPage()
{
    discardItems(pages_->layout());
    const auto back = [this] { this->back(); };
    if (const TumblerID* id = page_.tumblerID())
        pageWidget_ = new TumblerPage(*id, back, false, pages_);
    else if (const QUuid* id = page_.modeID())
        pageWidget_ = new ModePage(*id, back, false, pages_);
    else
        pageWidget_ = new HomePage(HomePage::Part::list, [this](const PanelPage& page) { open(page); }, pages_);
    pages_->layout()->addWidget(pageWidget_);
    // The new page starts at its top, not at the offset the previous one was left at.
    scroll_->verticalScrollBar()->setValue(0);
}

// Builds the review row anew on each call but keeps an existing footer while home stays the page.
// Callers follow it with relayout(), since the heights change.
void PanelView::rebuildFoot()
{
    discard(reviewBox_);
    reviewBox_ = nullptr;
    review_ = nullptr;
    if (asksForReview()) {
        reviewBox_ = new QWidget(this);
        reviewBox_->setFixedWidth(panelWidth);
        auto* box = new QVBoxLayout(reviewBox_);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        auto* line = new QVBoxLayout;
        line->setContentsMargins(14, 0, 14, 0);
        line->addWidget(new Hairline(reviewBox_));
        box->addLayout(line);
        review_ = new ReviewAskRow(reviewBox_);
        auto* row = new QVBoxLayout;
        row->setContentsMargins(8, 2, 8, 2);
        row->addWidget(review_);
        box->addLayout(row);
        // Index 2 is just below the header (0) and the page area (1). A footer may already be in
        // the column, so appending would put the row beneath it.
        column_->insertWidget(2, reviewBox_);
    }
    if (page_.isHome() && !footer_) {
        footer_ = new HomeFooter(false, this);
        connect(footer_, &HomeFooter::settingsRequested, this, &PanelView::settingsRequested);
        connect(footer_, &HomeFooter::quitRequested, this, &PanelView::quitRequested);
        column_->addWidget(footer_);
    } else if (!page_.isHome() && footer_) {
        discard(footer_);
        footer_ = nullptr;
    }
}

// A panel may take 80 % of the first screen's visible height, less the header, footer and review
// row. With 900 visible, a header of 70 and the footer the cap is 720 - 70 - 48 = 602, or 565 with
// the review row. Without a screen 720 stands in for the 80 %. The result never falls below 320,
// even if the panel then grows past its share.
qreal PanelView::maxHeight() const
{
    const QList<platform::ScreenInfo> screens = platform::Screens::list();
    qreal available = screens.isEmpty() ? 720 : 0.8 * screens.first().visibleFrame.height();
    available -= topHeight_;
    if (page_.isHome())
        available -= footerHeight;
    if (asksForReview())
        available -= reviewHeight;
    return std::max(available, 320.0);
}

bool PanelView::asksForReview() const
{
    return page_.isHome() && ReviewPrompt::shared().isDue(Clock::now());
}

// Measures the header first, because maxHeight() subtracts topHeight_, then the page, and only
// then decides whether it scrolls. Safe to repeat: it derives everything from the current widgets.
void PanelView::relayout()
{
    // Wrapped texts make heights depend on the width: measure at the panel's width.
    QLayout* top = header_->layout();
    top->activate();
    topHeight_ = top->hasHeightForWidth() ? top->totalHeightForWidth(panelWidth) : top->totalSizeHint().height();
    header_->setFixedHeight(int(std::ceil(topHeight_)));
    QLayout* layout = pages_->layout();
    layout->activate();
    contentHeight_ = layout->hasHeightForWidth() ? layout->totalHeightForWidth(panelWidth) : layout->totalSizeHint().height();
    const bool scrolling = scrolls();
    // Rounded up, so that a fraction of a point does not cut off the last line.
    scroll_->setFixedHeight(int(std::ceil(std::min(maxHeight(), contentHeight_))));
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The last 18 pt of a page that scrolls fade out.
    fade_->setVisible(scrolling);
    if (scrolling)
        fade_->place();
    scroll_->viewport()->setAttribute(Qt::WA_NoMousePropagation, false);
    scroll_->verticalScrollBar()->setEnabled(scrolling);
    // A page that has shrunk to fit must not stay scrolled away from its top.
    if (!scrolling)
        scroll_->verticalScrollBar()->setValue(0);
    indicator_->setVisible(scrolling);
    indicator_->place();
    // The footer is told `true` for a review row above it as well as for a page that scrolls.
    if (footer_)
        footer_->setScrolls(scrolling || asksForReview());
    column_->activate();
    adjustSize();
    updateGeometry();
}

bool PanelView::eventFilter(QObject* watched, QEvent* event)
{
    // Queued, so the layout request is finished before relayout() measures and sets new sizes. The
    // event itself is passed on.
    if ((watched == pages_ || watched == header_) && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &PanelView::relayout, Qt::QueuedConnection);
    if (watched == pages_ && event->type() == QEvent::Wheel && !scrolls())
        return true; // scrolling is off while the page fits
    return QWidget::eventFilter(watched, event);
}

// Hands the appearance preference down to the widgets and redraws them. Following the system is
// passed on as no value, which differs from a fixed light or dark.
void PanelView::applyEnvironment()
{
    const auto appearance = Preferences::shared().appearance();
    using A = Preferences::Appearance;
    Environment::setDark(this, appearance == A::system ? std::nullopt : std::optional<bool>(appearance == A::dark));
    Environment::setPanelContext(this, appearance == A::dark ? PanelContext::black : PanelContext::window);
    // In the constructor the window may have no handle yet; showEvent() sets the blur for that
    // case.
    if (QWindow* handle = window()->windowHandle(); handle && window()->isVisible())
        platform::setBlurBehind(handle, Preferences::shared().glass());
    update();
    // Widgets such as Hairline look up the scheme while painting, so each descendant is asked to
    // paint again.
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}

// Two signals lead here, and only a change of the mode's id starts a fade; other changes return
// early.
void PanelView::followMode()
{
    const auto mode = Modes::shared().current();
    const std::optional<QUuid> id = mode ? std::optional(mode->id) : std::nullopt;
    if (id == glowMode_)
        return;
    glowMode_ = id;
    // The old glow fades out while the new one fades in.
    glowOut_ = glowMix_ >= 0.5 ? glowIn_ : glowOut_;
    // With no mode running this is an invalid colour, which glow() skips, so the old glow just
    // fades away.
    glowIn_ = mode ? color(mode->tint) : QColor();
    glowMix_ = 0;
    Motion::easeOut(this, "glow", 0.4, 0.0, 1.0, [this](const QVariant& value) {
        glowMix_ = value.toReal();
        update();
    });
    update();
}

// Defined here because turning a Fade pointer into a QWidget pointer needs the full class, which
// the header only declares.
QWidget* PanelView::pageFade() const
{
    return fade_;
}

std::optional<QColor> PanelView::glowColor() const
{
    if (!glowMode_ || !glowIn_.isValid())
        return std::nullopt;
    return glowIn_;
}

void PanelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        ReviewPrompt::shared().startClock(Clock::now());
    }
    // By now the window has its native handle, which the blur needs.
    if (QWindow* handle = window()->windowHandle())
        platform::setBlurBehind(handle, Preferences::shared().glass());
    shapeWindow(window(), cornerRadius);
}

void PanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
}

// Draws from the bottom up: surface, glow, outline. Besides paintEvent() the Fade calls it with a
// shifted painter, so it works in panel coordinates and restores the painter's state.
void PanelView::paintBackground(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath shape = windowOutline(this, bounds, cornerRadius);
    Surface::paint(painter, bounds, cornerRadius, this);

    // The glow of the running mode, from the top middle.
    painter.save();
    painter.setClipPath(shape);
    const auto glow = [&](QColor tint, qreal strength) {
        if (!tint.isValid() || strength <= 0)
            return;
        // The glow is a circle of radius 420 around the top middle. Its alpha falls from 0.34 to
        // 0.08 at 210 and to 0 at the rim, each times the strength: at glowMix_ 0.25 the old
        // colour starts at 0.255 and the new one at 0.085.
        QRadialGradient gradient(QPointF(bounds.center().x(), bounds.top()), 420);
        QColor c = tint;
        c.setAlphaF(0.34 * strength);
        gradient.setColorAt(0, c);
        c.setAlphaF(0.08 * strength);
        gradient.setColorAt(0.5, c);
        c.setAlphaF(0);
        gradient.setColorAt(1, c);
        painter.fillRect(bounds, gradient);
    };
    glow(glowOut_, 1 - glowMix_);
    if (glowMode_)
        glow(glowIn_, glowMix_);
    // Lifts the clip, which was meant for the glow only.
    painter.restore();

    // The outline, inside the border.
    const bool dark = Environment::isDark(this);
    QLinearGradient outline(bounds.topLeft(), bounds.bottomLeft());
    outline.setColorAt(0, Theme::primary(dark, 0.18));
    outline.setColorAt(1, Theme::primary(dark, 0.06));
    paintWindowEdge(painter, this, bounds, cornerRadius, QBrush(outline));
    painter.restore();
}

} // namespace tumblers
