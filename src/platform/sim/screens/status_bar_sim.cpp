// The simulated Mac's menu bar: the status items, the strip that draws them across the top of the
// main screen and, where the desktop has one, the system tray.

#include "platform/screens/status_bar.h"
#include "platform/sim/screens/status_bar_control.h"

#include "platform/screens/appearance.h"
#include "platform/input/event_monitors.h"
#include "platform/sim/input/qt_keys.h"
#include "platform/screens/screens.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/input/event_taps_control.h"
#include "platform/sim/mac_start.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "platform/sim/screens/screens_control.h"
#include "support/clock.h"
#include "support/shared.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tumblers::platform {

namespace {

// The gap between the right edge of the bar and its first item, in points.
constexpr double rightMargin = 10;
// Added on both sides of an item whose width follows its content.
constexpr double padding = 6;

// The click being delivered. performClick sets it around the clicked signal, and
// StatusItem::currentClick reads it from a handler.
std::optional<StatusClick>& statusBarCurrent()
{
    static std::optional<StatusClick> click;
    return click;
}

// A template image in the given colour (its alpha kept).
QImage statusBarTinted(const QImage& image, const QColor& color)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceIn scales the fill by the alpha already in the image: a half-opaque pixel gets half of
    // the colour and a clear one stays clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    painter.end();
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

// The item of this app that the left or right button went down on, until it goes up.
QPointer<StatusItem>& pressedItem()
{
    // A QPointer, so that an item deleted between press and release reads as null instead of
    // dangling.
    static QPointer<StatusItem> item;
    return item;
}

// The window that draws the menu bar. It holds no layout of its own: places, widths and opacities
// are asked of the bar and its items at each paint or hit test. Its mouse events go out through
// sim::inject, and deliverMouse acts on them.
class Strip : public QWidget {
public:
    explicit Strip(StatusBar* bar)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus),
          bar_(bar)
    {
        setAttribute(Qt::WA_X11NetWmWindowTypeDock);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("MenuBarStrip"));
        setWindowTitle(QStringLiteral("Menu Bar"));
        sim::drawForAnotherProcess(this);
        setMouseTracking(true);
        connect(&Appearance::shared(), &Appearance::changed, this, [this] { update(); });
        fading_.setInterval(16);
        connect(&fading_, &QTimer::timeout, this, [this] {
            // The repaint is asked for before the check, so the tick that finds the fade over
            // still paints the final opacity.
            update();
            if (!bar_->fading())
                fading_.stop();
        });
        place();
    }

    // Repaints while an item's opacity animates.
    void fade()
    {
        // A running timer is left alone, since starting it again would put off the next repaint.
        if (!fading_.isActive())
            fading_.start();
    }

    // Must run after the screens or the items change, as the strip keeps the geometry it was last
    // given. The update covers changes that leave the geometry as it was.
    void place()
    {
        setGeometry(Screens::windowGeometry(bar_->frame()));
        update();
    }

    // The item's rectangle in the strip.
    QRectF rectOf(const StatusItem* item) const
    {
        // Both frames go through the same flip and rounding before one is taken from the other, so
        // the result is in the strip's own downward coordinates.
        const QRectF frame(Screens::windowGeometry(item->buttonFrame()));
        return frame.translated(-QPointF(Screens::windowGeometry(bar_->frame()).topLeft()));
    }

    StatusItem* itemAt(const QPointF& position) const
    {
        for (StatusItem* item : bar_->items()) {
            if (item->isShown() && rectOf(item).contains(position))
                return item;
        }
        return nullptr;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = bar_->isDark();
        painter.fillRect(rect(), dark ? QColor(36, 36, 38) : QColor(236, 236, 238));
        painter.fillRect(QRectF(0, height() - 1, width(), 1), dark ? QColor(0, 0, 0, 120) : QColor(0, 0, 0, 30));
        const QColor label = dark ? QColor(255, 255, 255, 235) : QColor(0, 0, 0, 217);
        for (StatusItem* item : bar_->items()) {
            if (!item->isShown())
                continue;
            const QRectF box = rectOf(item);
            // Holds for the highlight, the image and the title of this item; the next shown item
            // sets its own.
            painter.setOpacity(item->presentedAlpha());
            if (item == pressedItem()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(dark ? QColor(255, 255, 255, 50) : QColor(0, 0, 0, 40));
                painter.drawRoundedRect(box.adjusted(0, 2, 0, -2), 4, 4);
            }
            const StatusTitle& title = item->title();
            const bool hasTitle = !title.text.isEmpty() && item->imagePosition() != StatusItem::ImagePosition::imageOnly;
            const QSizeF imageSize = item->image().size();
            double contentWidth = imageSize.width();
            if (hasTitle)
                contentWidth += QFontMetricsF(title.font).horizontalAdvance(title.text);
            // Image and title are centred as one block: content 18 wide in a box centred at 100
            // starts at 91. The sum must match the one in StatusItem::width, or the content of a
            // self-sizing item would not fit its box.
            double x = box.center().x() - contentWidth / 2;
            if (!item->image().isNull()) {
                const QImage image =
                    item->image().isTemplate ? statusBarTinted(item->image().image, label) : item->image().image;
                const QRectF target(x, box.center().y() - imageSize.height() / 2, imageSize.width(), imageSize.height());
                painter.drawImage(target, image);
                // The title starts right where the image ends; without an image it starts at the
                // left of the block.
                x += imageSize.width();
            }
            if (hasTitle) {
                painter.setFont(title.font);
                painter.setPen(title.color.isValid() ? title.color : label);
                painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                                 title.text);
            }
        }
    }

    // Presses and releases pass the session's taps first, like any other app's: one a tap swallows
    // does nothing here.
    void mousePressEvent(QMouseEvent* event) override { send(event, true); }
    void mouseReleaseEvent(QMouseEvent* event) override { send(event, false); }

    // Nothing changes here, not even the highlight: that follows once deliverMouse has the event.
    // Buttons other than left and right are dropped.
    void send(QMouseEvent* event, bool down)
    {
        quint32 type = 0;
        if (event->button() == Qt::LeftButton)
            type = down ? eventType::leftMouseDown : eventType::leftMouseUp;
        else if (event->button() == Qt::RightButton)
            type = down ? eventType::rightMouseDown : eventType::rightMouseUp;
        else
            return;
        // The position stays in Qt's global coordinates; deliverMouse flips it.
        sim::inject(InputEvent::mouse(type, event->globalPosition(), macFlags(event->modifiers())));
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            // Between items, or over one without a tool tip, a tip still showing from an earlier
            // item is hidden.
            if (StatusItem* item = itemAt(help->pos()); item && !item->toolTip().isEmpty())
                QToolTip::showText(help->globalPos(), item->toolTip(), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

private:
    StatusBar* bar_;
    QTimer fading_;
};

} // namespace

// The size in points, not pixels: 36 pixels at a ratio of 2 give 18. A null image has an invalid
// size here, so callers that draw test the image first.
QSizeF StatusImage::size() const
{
    if (image.isNull())
        return {};
    return QSizeF(image.size()) / image.devicePixelRatio();
}

// --- StatusItem ---------------------------------------------------------------------------------

StatusItem::StatusItem(StatusBar* bar, QString owner)
    : QObject(bar), bar_(bar), owner_(std::move(owner)),
      actionMask_(eventMaskBit(eventType::leftMouseUp) | eventMaskBit(eventType::rightMouseUp))
{
}

// The opacity at this moment, worked out from the clock with no timer of its own. A fade from 1 to
// 0 over 200 ms gives 1 + (0 - 1) × 0.25 = 0.75 after 50 ms.
double StatusItem::presentedAlpha() const
{
    const qint64 elapsed = Clock::uptimeMs() - alphaStart_;
    // At the end the target itself is returned, not a computed value near it, because
    // StatusBar::fading compares the two exactly. A duration of zero or less jumps straight there.
    if (alphaDuration_ <= 0 || elapsed >= alphaDuration_)
        return alpha_;
    const double progress = std::max<double>(elapsed, 0) / double(alphaDuration_);
    return alphaFrom_ + (alpha_ - alphaFrom_) * progress;
}

void StatusItem::setAlphaValue(double alpha, std::chrono::milliseconds duration)
{
    // Read before the other fields are overwritten: a fade begun in the middle of another goes on
    // from the opacity on screen instead of jumping.
    alphaFrom_ = presentedAlpha();
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    alphaStart_ = Clock::uptimeMs();
    alphaDuration_ = duration.count();
    if (bar_->strip_)
        static_cast<Strip*>(bar_->strip_.data())->fade();
    Q_EMIT changed();
}

std::optional<QRectF> StatusItem::windowFrame() const
{
    // Before the strip exists there is no window to have a frame, even for a shown item. Asking
    // does not create one, while buttonWindow does.
    if (!shown_ || !bar_->strip_)
        return std::nullopt;
    return buttonFrame();
}

void StatusItem::setLength(double length)
{
    // The same length again sends no signals and lays nothing out.
    if (length_ == length)
        return;
    length_ = length;
    bar_->relayout();
}

void StatusItem::setImage(const StatusImage& image)
{
    image_ = image;
    bar_->relayout();
}

void StatusItem::setImagePosition(ImagePosition position)
{
    imagePosition_ = position;
    bar_->relayout();
}

void StatusItem::setTitle(const StatusTitle& title)
{
    title_ = title;
    bar_->relayout();
}

void StatusItem::setToolTip(const QString& toolTip)
{
    toolTip_ = toolTip;
    // A tool tip changes no width, so there is no relayout. The strip reads the text when the
    // pointer rests on the item.
    bar_->updateTray();
}

// A square item is as wide as the bar is thick, and a length of zero or more is taken as it is.
// Otherwise the content decides: an 18-point image without a title gives 18 + 2 × 6 = 30.
double StatusItem::width() const
{
    const double thickness = bar_->thickness();
    if (length_ == squareLength)
        return thickness;
    if (length_ >= 0)
        return length_;
    double content = image_.size().width();
    if (!title_.text.isEmpty() && imagePosition_ != ImagePosition::imageOnly)
        content += QFontMetricsF(title_.font).horizontalAdvance(title_.text);
    return std::ceil(content + 2 * padding);
}

// Items are laid from right to left in the order they were added, hidden ones taking no room. With
// the bar's right edge at 1440, a first item 30 wide spans 1400 to 1430, and a second one 50 wide
// spans 1350 to 1400.
QRectF StatusItem::buttonFrame() const
{
    // Set while a click from the tray is handled; it comes before the layout and even before the
    // shown check, so a menu or panel opens by the tray icon.
    if (clickFrame_)
        return *clickFrame_;
    const QRectF bar = bar_->frame();
    double right = bar.right() - rightMargin;
    if (!shown_)
        return {};
    for (const StatusItem* item : bar_->items_) {
        if (!item->shown_)
            continue;
        const double w = item->width();
        if (item == this)
            return QRectF(right - w, bar.y(), w, bar.height());
        right -= w;
    }
    return {};
}

QWidget* StatusItem::buttonWindow() const
{
    // This creates and shows the strip if there is none yet; without an application the result is
    // null.
    return bar_->strip();
}

std::optional<double> StatusItem::backingScale() const
{
    QWidget* window = buttonWindow();
    if (!window)
        return std::nullopt;
    return window->devicePixelRatioF();
}

namespace {

struct MenuState {
    std::function<void(QMenu*)> respond;
    QList<sim::ShownMenuItem> shown;
};

MenuState& menuState()
{
    return sim::freshState<MenuState>();
}

// Copies the values, submenus included, so that later changes to the menu do not alter what
// lastShownMenu returns. Qt marks section headers as separators too, and the text tells the two
// apart.
QList<sim::ShownMenuItem> snapshot(const QMenu* menu)
{
    QList<sim::ShownMenuItem> items;
    for (QAction* action : menu->actions()) {
        sim::ShownMenuItem item;
        item.title = action->text();
        item.separator = action->isSeparator() && action->text().isEmpty();
        item.section = action->isSeparator() && !action->text().isEmpty();
        item.enabled = action->isEnabled();
        item.checkable = action->isCheckable();
        item.checked = action->isChecked();
        item.data = action->data().toString();
        item.shortcut = action->shortcut();
        item.hasIcon = !action->icon().isNull();
        if (const QMenu* sub = action->menu())
            item.submenu = snapshot(sub);
        items << item;
    }
    return items;
}

// Counts the app's deactivations while it lives.
class Deactivations : public QObject {
public:
    // Needs an application object; performClick makes one of these only after drawsNothing has
    // ruled out its absence.
    Deactivations() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (receiver == qApp && event->type() == QEvent::ApplicationDeactivate)
            ++count;
        // The filter just watches: the event goes on to the application.
        return false;
    }
};

bool drawsNothing()
{
    return !qApp || QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

void StatusItem::performClick(const StatusClick& click)
{
    // The mask is tested for the button's release even though performClick may be called without a
    // mouse event. A click it leaves out opens no menu and sends no signal.
    if (!(actionMask_ & eventMaskBit(click.right ? eventType::rightMouseUp : eventType::leftMouseUp)))
        return;
    // An item with a menu opens it and does not emit clicked. The QPointer matters because the
    // menu may be deleted while it is open.
    if (QPointer<QMenu> menu = menu_) {
        if (drawsNothing()) {
            // Offscreen the menu is "open" while the test's responder runs.
            menuState().shown = snapshot(menu);
            // A copy is called, so a responder may set another one while it runs without
            // destroying itself.
            if (const auto respond = menuState().respond)
                respond(menu);
        } else {
            // The frame is in the Mac's upward coordinates: the menu opens under the button on screen.
            const QRect button = Screens::windowGeometry(buttonFrame());
            // The open menu takes the keyboard focus. A window of the app that went away just before
            // (the panel fading out after the click before) leaves the app without a focused window a
            // moment later, and the app then closes its menus: one closed that way, with nothing
            // chosen, opens again.
            Deactivations deactivations;
            // At most three openings, so that an app which keeps losing its focus cannot hold this
            // loop forever.
            for (int opened = 0; opened < 3 && menu; ++opened) {
                // exec blocks until the menu closes, so the activation is queued to run inside its
                // event loop, when the menu is up. The menu as context drops the call if it is
                // deleted first.
                QTimer::singleShot(0, menu, [menu] {
                    if (menu && menu->isVisible())
                        menu->activateWindow();
                });
                // Counted afresh for each opening; a deactivation from the last one would
                // otherwise make a plain dismissal look like a lost focus.
                deactivations.count = 0;
                // Ends on a choice, or on a close without a deactivation, which is the user's own
                // dismissal. QRect's bottom is the last row inside, so a button 25 tall at the top
                // ends at 24 and the menu starts at 25.
                if (menu->exec(QPoint(button.left(), button.bottom() + 1)) || deactivations.count == 0)
                    break;
            }
        }
        return;
    }
    // Kept and put back, so that a click performed from within a clicked handler leaves the outer
    // handler its own click afterwards.
    const std::optional<StatusClick> outer = statusBarCurrent();
    statusBarCurrent() = click;
    Q_EMIT clicked();
    statusBarCurrent() = outer;
}

std::optional<StatusClick> StatusItem::currentClick()
{
    return statusBarCurrent();
}

// --- StatusBar ----------------------------------------------------------------------------------

StatusBar& StatusBar::system()
{
    return Shared::instance<StatusBar>();
}

StatusBar::StatusBar() = default;

StatusBar::~StatusBar()
{
    // The strip is a top-level widget without a parent, so nothing else here deletes it. The
    // pointer is null if it was never made.
    delete strip_.data();
}

StatusItem* StatusBar::statusItem(double length)
{
    // The Mac's own items are there before an app adds one, which then goes to their left.
    sim::startMac();
    auto* item = new StatusItem(this, {});
    // Set directly rather than through setLength, which would lay out and announce the bar before
    // the item is in its list.
    item->length_ = length;
    items_.append(item);
    relayout();
    return item;
}

// The owner tells another app's item from this app's, which has an empty one: the tray passes over
// it, and a press opens its menu through openItemMenu.
StatusItem* StatusBar::addOtherAppItem(const QString& owner, const StatusImage& image)
{
    auto* item = new StatusItem(this, owner);
    item->image_ = image;
    items_.append(item);
    relayout();
    return item;
}

void StatusBar::removeStatusItem(StatusItem* item)
{
    // An item not in the list, such as one removed before, is ignored. Deletion waits for the
    // event loop, so a handler of the item's own signal can remove it and still return through it.
    if (items_.removeOne(item)) {
        item->deleteLater();
        relayout();
    }
}

double StatusBar::thickness() const
{
    if (const auto main = Screens::main()) {
        // In upward coordinates QRectF's bottom, y plus height, is the upper edge: 900 - 875 = 25.
        // With no screen, or one without a menu bar, the thickness is 24.
        const double height = main->frame.bottom() - main->visibleFrame.bottom();
        if (height > 0)
            return height;
    }
    return 24;
}

// The band along the top of the main screen, in upward coordinates: (0, 875, 1440, 25) on the
// starting screen.
QRectF StatusBar::frame() const
{
    const auto main = Screens::main();
    const QRectF screen = main ? main->frame : QRectF(0, 0, 1440, 900);
    const double height = thickness();
    return QRectF(screen.x(), screen.bottom() - height, screen.width(), height);
}

bool StatusBar::isDark() const
{
    // The menu bar follows the system's appearance, not the app's.
    return Appearance::shared().systemIsDark();
}

QWidget* StatusBar::strip()
{
    // Made on first use, because a widget needs the application object. Should the strip be
    // deleted elsewhere, the pointer turns null and the next call makes a new one.
    if (!strip_ && qApp) {
        strip_ = new Strip(this);
        strip_->show();
    }
    return strip_;
}

void StatusBar::relayout()
{
    // The strip and the tray are brought up to date before the signals, so listeners find them in
    // place. The items are told one by one because a new width moves those to the left of it.
    if (strip_)
        static_cast<Strip*>(strip_.data())->place();
    updateTray();
    Q_EMIT itemsChanged();
    for (StatusItem* item : items_)
        Q_EMIT item->changed();
}

void StatusBar::updateTray()
{
    if (!qApp || QGuiApplication::platformName() == QLatin1String("offscreen") ||
        !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The first of this app's items shows in the tray too.
    StatusItem* ours = nullptr;
    for (StatusItem* item : items_) {
        if (item->owner().isEmpty()) {
            ours = item;
            break;
        }
    }
    auto* tray = static_cast<QSystemTrayIcon*>(tray_);
    if (!ours) {
        // With none of this app's items left the icon goes as well, and the pointer is cleared so
        // that a later item makes a new one.
        delete tray;
        tray_ = nullptr;
        return;
    }
    if (!tray) {
        tray = new QSystemTrayIcon(this);
        tray_ = tray;
        connect(tray, &QSystemTrayIcon::activated, this, [this, tray](QSystemTrayIcon::ActivationReason reason) {
            StatusItem* item = nullptr;
            // Looked up again at each activation: the icon outlives the item it was made for, and
            // the first of this app's items may be another by now.
            for (StatusItem* candidate : items_) {
                if (candidate->owner().isEmpty()) {
                    item = candidate;
                    break;
                }
            }
            if (!item || (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context))
                return;
            // The panel opens under the tray icon: the click comes from there.
            QRectF frame = tray->geometry();
            const QPointF pointer = Pointer::location();
            // Some desktops give no geometry for the icon; a square of 24 around the pointer then
            // stands for it. Pointer::location is upward already, so the tray's own rectangle
            // alone is flipped.
            frame = frame.isEmpty() ? QRectF(pointer.x() - 12, pointer.y() - 12, 24, 24) : Screens::fromQt(frame);
            // Holds just during the click. Left set, it would keep buttonFrame at the tray icon
            // and put the item in the wrong place on the strip.
            item->clickFrame_ = frame;
            item->performClick({reason == QSystemTrayIcon::Context, 0});
            item->clickFrame_.reset();
        });
        tray->show();
    }
    // An item without an image leaves the icon as it was.
    if (!ours->image().isNull()) {
        const QImage image =
            ours->image().isTemplate ? statusBarTinted(ours->image().image, QColor(60, 60, 60)) : ours->image().image;
        tray->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    tray->setToolTip(ours->toolTip());
}

bool StatusBar::fading() const
{
    return std::any_of(items_.begin(), items_.end(),
                       [](const StatusItem* item) { return item->presentedAlpha() != item->alphaValue(); });
}

namespace sim {

void deliverMouse(const InputEvent& event)
{
    StatusBar& bar = StatusBar::system();
    // Events carry Qt's downward coordinates while buttonFrame is upward, so the point is flipped
    // before the comparison.
    const QPointF at = Screens::pointFromQt(event.location);
    StatusItem* item = nullptr;
    for (StatusItem* candidate : bar.items()) {
        if (candidate->isShown() && candidate->buttonFrame().contains(at)) {
            item = candidate;
            break;
        }
    }
    const bool right = event.type == eventType::rightMouseDown || event.type == eventType::rightMouseUp;
    if (event.type == eventType::leftMouseDown || event.type == eventType::rightMouseDown) {
        // A press on the item whose menu is open closes it; one on another item opens that one at once.
        const StatusItem* open = openMenuItem();
        // The open item was read before this call, so the test below compares with the menu that
        // was open when the press came.
        pressedAt(at);
        pressedItem() = nullptr;
        if (item && !item->owner().isEmpty() && item != open)
            openItemMenu(item);
        else
            pressedItem() = item;
    } else {
        // Cleared before the click is performed, since that may run a menu's event loop, where
        // another press or a repaint must not find the old item. A release elsewhere clears it
        // too, and nothing is clicked.
        QPointer<StatusItem> pressed = std::exchange(pressedItem(), nullptr);
        // The null test also covers a press and a release that both missed the items, where the
        // two pointers would be equal.
        if (pressed && pressed == item)
            item->performClick({right, event.flags});
    }
    // Shows or removes the highlight of the pressed item.
    if (bar.strip_)
        bar.strip_->update();
}

void setMenuResponder(std::function<void(QMenu*)> respond)
{
    menuState().respond = std::move(respond);
}

QList<ShownMenuItem> lastShownMenu()
{
    return menuState().shown;
}

// Walks one title per level: for "Switches", "Dark Mode" the first round finds the submenu and the
// second triggers the item. An empty path gives false.
bool pickMenuItem(QMenu* menu, const QStringList& path)
{
    for (qsizetype depth = 0; menu && depth < path.size(); ++depth) {
        QAction* found = nullptr;
        for (QAction* action : menu->actions()) {
            // The first match counts when titles repeat, and section headers are passed over
            // although they have text.
            if (!action->isSeparator() && action->text() == path[depth]) {
                found = action;
                break;
            }
        }
        // A disabled item on the way ends the walk too, as its submenu could not be opened.
        if (!found || !found->isEnabled())
            return false;
        if (depth + 1 == path.size()) {
            found->trigger();
            return true;
        }
        // Null for an item without a submenu, which ends the loop and gives false when titles are
        // left over.
        menu = found->menu();
    }
    return false;
}

} // namespace sim

} // namespace tumblers::platform
