/*
 * Runs a floating panel from opening to completed close. Both ways of opening work out a position
 * and share one presentation step, which shows the window, fades it in, and starts the event
 * monitors and the size check. Clicks elsewhere, Escape or another window coming forward lead to a
 * close, which stops the monitors first, fades out, and hides the window in a queued step. A
 * generation counter lets a new opening cancel that last step. Typed characters are collected and
 * handed to the search in one go.
 */
#include "views/menubar/anchored_panel.h"

#include "model/search/panel_search.h"
#include "platform/input/event_taps.h"
#include "platform/screens/status_bar.h"
#include "support/clock.h"
#include "support/tasks.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <memory>

namespace tumblers {

namespace {

constexpr int fadeInMs = 160;
constexpr int fadeOutMs = 120;

// The window: borderless, above ordinary windows, able to take the keyboard.
class KeyPanel : public QWidget {
public:
    KeyPanel()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("AnchoredPanel"));
        setWindowTitle(QStringLiteral("Tumblers"));
    }
};

// Whether a window is a menu, a pop-up list or a file dialog of the app (not another app's menu).
bool isMenuLike(const QWidget* window)
{
    if (platform::WindowServer::isAnotherProcesses(window))
        return false;
    const QString name = QString::fromLatin1(window->metaObject()->className());
    // The class name is checked too, since a menu or list may be a custom widget whose window type
    // is not a pop-up.
    return window->windowType() == Qt::Popup || name.contains(QLatin1String("Menu")) ||
           name.contains(QLatin1String("Popup")) || qobject_cast<const QFileDialog*>(window);
}

} // namespace

void PanelVisibility::setShown(bool shown)
{
    if (isShown_ == shown)
        return;
    isShown_ = shown;
    Q_EMIT isShownChanged(shown);
}

AnchoredPanel::AnchoredPanel(QWidget* root, PanelSearch& search) : search_(search)
{
    // The window has no parent, so the destructor deletes it; the layout makes the root its child,
    // which goes with it.
    panel_ = new KeyPanel;
    root_ = root;
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout must not impose a size of its own, as setFrame decides the window's size.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(root_);
    root_->setProperty("panelVisibility", QVariant::fromValue(static_cast<QObject*>(&visibility_)));
    // The static lookup in around reads this property back from the window.
    panel_->setProperty("anchoredPanel", QVariant::fromValue(static_cast<QObject*>(this)));

    fade_ = new QVariantAnimation(this);
    connect(fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { panel_->setWindowOpacity(value.toDouble()); });
    // The end of a fade-in arrives here as well; only a fade-out has closing_ set.
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        if (!closing_)
            return;
        closing_ = false;
        // The completion runs as its own task; an opening in between wins.
        const quint64 generation = generation_;
        // If close was called at generation 3 and the panel opens again before this task runs, the
        // counter is 4 and the task leaves the window on screen.
        QPointer<AnchoredPanel> weak = this;
        QMetaObject::invokeMethod(
            this,
            [weak, generation] {
                if (!weak || weak->generation_ != generation)
                    return;
                weak->panel_->hide();
                weak->visibility_.setShown(false);
                if (weak->onClose)
                    weak->onClose();
            },
            Qt::QueuedConnection);
    });
    // Every change of the content's size leads to one fit after the current layout pass.
    root_->installEventFilter(this);
    // This reports focus changes for the whole application; the slot sorts out which ones matter.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &AnchoredPanel::otherWindowCameForward);
}

AnchoredPanel::~AnchoredPanel()
{
    removeMonitors();
    delete panel_;
}

AnchoredPanel* AnchoredPanel::around(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // A window without the property yields a null object, and the cast passes that on as null.
    return qobject_cast<AnchoredPanel*>(widget->window()->property("anchoredPanel").value<QObject*>());
}

void AnchoredPanel::holdWhileShown(QMenu* menu, const QWidget* inside)
{
    QPointer<AnchoredPanel> panel = around(inside);
    if (!panel)
        return;
    // The three handlers share this flag, so a menu adds at most one hold and gives it back once.
    // A menu that hides and is then destroyed lowers the count on hiding only.
    auto held = std::make_shared<bool>(false);
    connect(menu, &QMenu::aboutToShow, panel, [panel, held] {
        if (*held)
            return;
        *held = true;
        panel->setHolds(panel->holds() + 1);
    });
    connect(menu, &QMenu::aboutToHide, panel, [panel, held] {
        if (!*held)
            return;
        *held = false;
        panel->setHolds(std::max(0, panel->holds() - 1));
    });
    // A menu that goes away while shown lets go too.
    connect(menu, &QObject::destroyed, panel, [panel, held] {
        if (*held && panel)
            panel->setHolds(std::max(0, panel->holds() - 1));
        *held = false;
    });
}

bool AnchoredPanel::isVisible() const
{
    return panel_->isVisible();
}

QRectF AnchoredPanel::frame() const
{
    return frame_;
}

QSize AnchoredPanel::fittingSize() const
{
    // Polishing and activating the layout first make the hints reflect the current style and
    // pending changes. The maximum is applied last and wins: a hint of 300 by 400 with a maximum
    // height of 350 gives 300 by 350.
    root_->ensurePolished();
    if (QLayout* layout = root_->layout())
        layout->activate();
    return root_->sizeHint()
        .expandedTo(root_->minimumSizeHint())
        .expandedTo(root_->minimumSize())
        .boundedTo(root_->maximumSize());
}

void AnchoredPanel::open(platform::StatusItem* under)
{
    if (!under || !under->buttonWindow())
        return;
    anchor_ = under;
    const QSizeF size = fittingSize();
    const double w = size.width();
    const double h = size.height();

    // In these coordinates y grows upwards: rect.y() is the button's lower edge, and
    // QRectF::bottom(), which is y plus height, is the upper edge.
    QRectF rect = under->buttonFrame();
    const auto screens = platform::Screens::list();
    std::optional<platform::ScreenInfo> target;
    // The button's screen: the one whose frame holds the button, else the main screen.
    for (const auto& screen : screens) {
        if (screen.frame.intersects(rect)) {
            target = screen;
            break;
        }
    }
    if (!target)
        target = platform::Screens::main();

    // A click in the menu bar of another screen than the button's: under the pointer there.
    const QPointF pointer = platform::Pointer::location();
    for (const auto& screen : screens) {
        if (!screen.frame.contains(pointer))
            continue;
        if (!screen.frame.intersects(rect)) {
            // The bar is at least as high as the gap above the visible frame. With a frame up to
            // 900, a visible frame up to 875 and a thickness of 22, it is 25 high, and a pointer
            // from 873 upwards counts as in the bar.
            const double bar = std::max(platform::StatusBar::system().thickness(),
                                        screen.frame.bottom() - screen.visibleFrame.bottom());
            if (pointer.y() >= screen.frame.bottom() - bar - 2) {
                rect = QRectF(pointer.x() - rect.width() / 2, screen.frame.bottom() - bar, rect.width(), bar);
                target = screen;
            }
        }
        break;
    }
    // Kept so that clickedOutside can ignore clicks on the place the panel hangs from.
    anchorRect_ = rect;

    double x = rect.center().x() - w / 2;
    // The panel's top lies 6 below the button: with the button at 875 and a height of 400, y is
    // 469 and the top 869.
    double y = rect.y() - h - 6;
    if (target) {
        const QRectF visible = target->visibleFrame;
        // The right limit is applied after the left one, so a panel too wide for the screen keeps
        // its right margin. The lower limit may lift a tall panel towards the button.
        x = std::max(x, visible.x() + 8);
        x = std::min(x, visible.x() + visible.width() - w - 8);
        y = std::max(y, visible.y() + 8);
    }
    present(QPointF(x, y), size);
}

void AnchoredPanel::open(std::optional<platform::ScreenInfo> centeredOn)
{
    // A centred panel has no button, so the anchor of an earlier opening must not shield clicks
    // from closing it.
    anchor_ = nullptr;
    anchorRect_.reset();
    const QSizeF size = fittingSize();
    const auto screen = centeredOn ? centeredOn : platform::Screens::main();
    if (!screen)
        return;
    const QRectF visible = screen->visibleFrame;
    const double x = std::round(visible.center().x() - size.width() / 2);
    // The top edge sits a fifth of the visible height below its top. For a visible height of 900
    // from 0 and a panel of 300, y is 420 and the top 720.
    const double y = std::round(visible.y() + visible.height() - 0.2 * visible.height() - size.height());
    present(QPointF(x, y), size);
}

void AnchoredPanel::present(const QPointF& origin, const QSizeF& size)
{
    // Raising the counter and clearing closing_ come first, so that a fade-out still running or
    // just finished cannot hide the panel being opened.
    ++generation_;
    closing_ = false;
    visibility_.setShown(true);
    setFrame(QRectF(origin, size));
    fade_->stop();
    // Opacity drops to 0 before the window shows, or it would flash at full strength before the
    // fade.
    panel_->setWindowOpacity(0);
    panel_->show();
    panel_->raise();
    // The window is set to show without activating, so the keyboard has to be asked for
    // explicitly.
    panel_->activateWindow();
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setDuration(fadeInMs);
    fade_->start();
    installMonitors();
    followSize();
}

void AnchoredPanel::setFrame(const QRectF& frame)
{
    // frame() returns this stored value; only the window itself gets the converted geometry.
    frame_ = frame;
    panel_->setGeometry(platform::Screens::windowGeometry(frame));
}

void AnchoredPanel::close()
{
    // The window stays visible until the fade-out has completed, so isVisible() is still true
    // while it closes.
    if (!isVisible())
        return;
    removeMonitors();
    stopFollowing();
    fade_->stop();
    closing_ = true;
    // Starting from the present opacity avoids a jump: closing at 0.4 during the fade-in goes from
    // 0.4 to 0.
    fade_->setStartValue(panel_->windowOpacity());
    fade_->setEndValue(0.0);
    fade_->setDuration(fadeOutMs);
    fade_->start();
}

void AnchoredPanel::installMonitors()
{
    // Opening an already open panel comes through here again, and must not leave two sets of
    // monitors.
    removeMonitors();
    using platform::EventMonitors;
    using platform::MonitoredEvent;
    QPointer<AnchoredPanel> weak = this;
    const quint64 clicks = platform::eventMask::leftMouseDown | platform::eventMask::rightMouseDown;
    // The handlers only queue their work, because closing removes the very monitors that are
    // calling.
    monitors_.append(EventMonitors::addGlobal(clicks, [weak](const MonitoredEvent&) {
        QMetaObject::invokeMethod(
            qApp, [weak] { if (weak) weak->clickedOutside(); }, Qt::QueuedConnection);
    }));
    monitors_.append(EventMonitors::addLocal(clicks, [weak](const MonitoredEvent& event) {
        // The flag tells a click on no window from a click on a window that was deleted before the
        // task ran. The first counts as outside, the second is ignored.
        QPointer<QWidget> window = event.window;
        const bool hasWindow = event.window != nullptr;
        QMetaObject::invokeMethod(
            qApp,
            [weak, window, hasWindow] {
                if (!weak)
                    return;
                if (!hasWindow)
                    weak->clickedOutside();
                else if (window && !isMenuLike(window) && window != weak->panel_)
                    weak->clickedOutside(window);
            },
            Qt::QueuedConnection);
        return true;
    }));
    monitors_.append(EventMonitors::addLocal(platform::eventMask::keyDown,
                                             [weak](const MonitoredEvent& event) { return !weak || weak->keyDown(event); }));
}

void AnchoredPanel::removeMonitors()
{
    for (const auto token : monitors_)
        platform::EventMonitors::remove(token);
    monitors_.clear();
}

void AnchoredPanel::clickedOutside(const QWidget* window)
{
    if (!isVisible() || holds_ > 0)
        return;
    // While a menu or file dialog is open, a click is taken as meant for it, and the panel stays.
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown->isVisible() && isMenuLike(shown))
            return;
    }
    const QPointF pointer = platform::Pointer::location();
    // Within the panel's frame the click is the panel's, unless another of the app's windows lay over
    // it there and took the click.
    if (!window && frame().contains(pointer))
        return;
    if (anchorRect_ && anchorRect_->contains(pointer))
        return;
    // The button is asked for its current frame too, as it may have moved since opening or differ
    // from the stored rectangle.
    if (anchor_ && anchor_->buttonWindow() && anchor_->buttonFrame().contains(pointer))
        return;
    close();
}

void AnchoredPanel::otherWindowCameForward(QWindow* window)
{
    // A panel already fading is skipped, as closing again would restart its fade.
    if (!closesBehindOtherWindows_ || !window || !isVisible() || closing_)
        return;
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown->windowHandle() != window)
            continue;
        // An ordinary window or a dialog of the app, not the panel, its menus or a tooltip.
        const Qt::WindowType type = shown->windowType();
        if (shown != panel_ && !isMenuLike(shown) && (type == Qt::Window || type == Qt::Dialog))
            close();
        return;
    }
}

// Returns false for keys handled here and true for those left to their usual target.
bool AnchoredPanel::keyDown(const platform::MonitoredEvent& event)
{
    if (!isVisible())
        return true;
    QPointer<AnchoredPanel> weak = this;
    if (event.keyCode == 53) {
        QMetaObject::invokeMethod(
            qApp,
            [weak] {
                if (!weak)
                    return;
                // The first Escape clears an active search and the next one closes the panel. The
                // choice is made when the task runs, after search text queued earlier has arrived.
                if (weak->search_.isActive())
                    weak->search_.setText(QString());
                else
                    weak->close();
            },
            Qt::QueuedConnection);
        return false;
    }
    using namespace platform::eventFlag;
    // While typed characters wait for the search, the keys that follow wait behind them, white space
    // and deletions included, so that what is typed quickly arrives in its order.
    const bool waiting = !typed_.isEmpty();
    if (event.modifierFlags & (control | option | command))
        return true;
    // A focused search field receives its keys directly, so collecting them here is needed only
    // before it has the focus.
    if (!waiting && (!search_.isAvailable() || search_.isFocused()))
        return true;
    constexpr quint16 deleteKey = 51;
    // The deletion applies to text still waiting. Typing one letter and deleting it leaves
    // nothing, and the queued task then returns without touching the search.
    if (waiting && event.keyCode == deleteKey) {
        typed_.chop(1);
        return false;
    }
    // Counting code points and not QChars lets a character made of a surrogate pair pass as one.
    const QList<uint> scalars = event.characters.toUcs4();
    if (scalars.size() != 1)
        return true;
    const char32_t scalar = scalars.first();
    // Private-use and control characters are not text. White space cannot start a search, but is
    // taken between characters already waiting.
    if ((scalar >= 0xF700 && scalar <= 0xF8FF) || QChar::category(scalar) == QChar::Other_Control ||
        (QChar::isSpace(scalar) && !waiting))
        return true;
    typed_ += event.characters;
    // Only the first character queues a task. If "a" and "b" arrive before it runs, it finds "ab"
    // and delivers both at once.
    if (waiting)
        return false;
    QMetaObject::invokeMethod(
        qApp,
        [weak] {
            if (!weak)
                return;
            // The buffer is emptied before the search is called, so a key arriving from then on
            // starts a new batch.
            const QString typed = std::exchange(weak->typed_, {});
            if (typed.isEmpty())
                return;
            weak->search_.type(typed);
            weak->caretToEnd();
        },
        Qt::QueuedConnection);
    return false;
}

void AnchoredPanel::caretToEnd()
{
    // The caret is set three times because the field may not have the focus at the first try; a
    // focus widget that is not a line edit is passed over.
    for (const Duration delay : {20ms, 60ms, 140ms}) {
        Clock::after(delay, this, [this] {
            if (auto* field = qobject_cast<QLineEdit*>(panel_->focusWidget()))
                field->setCursorPosition(int(field->text().size()));
        });
    }
}

void AnchoredPanel::followSize()
{
    stopFollowing();
    QPointer<AnchoredPanel> weak = this;
    // The regular check catches size changes that reach the root without a layout request.
    sizing_ = Clock::every(250ms, this, [weak] {
        if (weak && weak->isVisible())
            weak->fit();
    });
}

void AnchoredPanel::stopFollowing()
{
    if (sizing_)
        sizing_->stop();
    sizing_ = nullptr;
}

bool AnchoredPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The fit is queued so that it measures after the layout has settled; one that finds the size
    // unchanged does nothing.
    if (watched == root_ && event->type() == QEvent::LayoutRequest) {
        QPointer<AnchoredPanel> weak = this;
        QMetaObject::invokeMethod(
            this, [weak] { if (weak) weak->fit(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void AnchoredPanel::fit()
{
    if (!isVisible())
        return;
    const QSize size = fittingSize();
    const QRectF current = frame();
    // An empty width is never applied, and an unchanged size ends here without moving the window.
    if (size.width() <= 0 || (qFuzzyCompare(current.width(), size.width()) && qFuzzyCompare(current.height(), size.height())))
        return;
    // The top and left edges stay: the panel grows and shrinks downwards.
    const double top = current.y() + current.height();
    // With y growing upwards, keeping the top means moving y: a panel at 469 with height 400 has
    // its top at 869, and shrinking to 300 puts y at 569.
    setFrame(QRectF(current.x(), top - size.height(), size.width(), size.height()));
}

} // namespace tumblers
