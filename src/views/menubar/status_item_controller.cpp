/*
 * Runs the app's status item: its look, its clicks and the panel under it. start() creates the
 * item and connects the lock, the modes and the clocks to a queued observe(), which shows either a
 * still image or a dot with a time redrawn by a one-second tick. A click opens or closes the
 * panel, shows the status menu or toggles a mode. The item is held by a guarded pointer because it
 * can disappear first, so code that touches it tests it again, also after a wait.
 */
#include "views/menubar/status_item_controller.h"

#include "model/app/updater.h"
#include "model/clocks/clocks.h"
#include "model/feedback/diagnostic_report.h"
#include "model/modes/modes.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/application.h"
#include "platform/input/event_taps.h"
#include "platform/screens/status_bar.h"
#include "support/clock.h"
#include "support/localization.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "system/apps/default_browser.h"
#include "system/input/keyboard_lock.h"
#include "system/preferences/dock_prefs.h"
#include "views/kit/theme.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/menu_bar_glyph.h"
#include "views/menubar/status_menu.h"
#include "views/panel/panel_view.h"
#include "views/settings/about_settings.h"
#include "views/settings/settings_opener.h"

#include <QAction>
#include <QMenu>


namespace tumblers {

namespace {
StatusItemController::ContentFactory& contentFactory()
{
    // Starts out empty, which makeContent() reads as "use PanelView". A factory set after the
    // panel is built does not change that panel, since buildPanel() runs just while there is none.
    static StatusItemController::ContentFactory factory;
    return factory;
}
} // namespace

StatusItemController& StatusItemController::shared()
{
    return Shared::instance<StatusItemController>();
}

StatusItemController::StatusItemController() = default;

StatusItemController::~StatusItemController()
{
    // The bar may be gone already, and its items with it.
    if (item_)
        platform::StatusBar::system().removeStatusItem(item_);
}

void StatusItemController::setContentFactory(ContentFactory factory)
{
    contentFactory() = std::move(factory);
}

void StatusItemController::start()
{
    // A second call must not create another item or connect the signals twice.
    if (item_)
        return;
    platform::StatusItem* item = platform::StatusBar::system().statusItem(platform::StatusItem::squareLength);
    item->setAutosaveName(QStringLiteral("Tumblers.main"));
    item->setRemovalAllowed(false);
    connect(item, &platform::StatusItem::clicked, this, &StatusItemController::clicked);
    item->setToolTip(L("Tumblers"));
    // At least 2, also when the item reports no scale: 1 becomes 2, while 3 stays 3. It is read
    // once here, and observe() passes it to the asterisk.
    glyphScale_ = std::max(2.0, item->backingScale().value_or(2.0));
    item_ = item;

    // Everything the look reads; the first change redraws once, after the change is done.
    TumblerStore& store = TumblerStore::shared();
    connect(&store.keyboardLock(), &KeyboardLock::isOnChanged, this, &StatusItemController::scheduleObserve);
    connect(&Modes::shared(), &Modes::sessionsChanged, this, &StatusItemController::scheduleObserve);
    connect(&Modes::shared(), &Modes::modesChanged, this, &StatusItemController::scheduleObserve);
    connect(&Modes::shared(), &Modes::deadlinesChanged, this, &StatusItemController::scheduleObserve);
    connect(&Clocks::shared(), &Clocks::changed, this, &StatusItemController::scheduleObserve);
    // Draws the first look directly, without waiting for a change to be signalled.
    observe();
}

void StatusItemController::scheduleObserve()
{
    // Several signals before the event loop comes round collapse into the one pass already queued.
    if (observeQueued_)
        return;
    observeQueued_ = true;
    QPointer<StatusItemController> weak = this;
    QMetaObject::invokeMethod(
        this,
        [weak] {
            if (!weak)
                return;
            // Cleared before observe(), so that a change signalled during the pass queues another
            // one and is not lost.
            weak->observeQueued_ = false;
            weak->observe();
        },
        Qt::QueuedConnection);
}

void StatusItemController::observe()
{
    if (!item_)
        return;
    const bool locked = TumblerStore::shared().keyboardLock().isOn();
    const bool sessions = !Modes::shared().sessions().isEmpty();
    // A running session or clock takes precedence over the lock image; the lock shows when neither
    // is active.
    if (sessions || Clocks::shared().isRunning()) {
        // A tick already running is kept, so repeated changes do not restart its second. The draw
        // below shows the new state at once.
        if (!tick_)
            startTicking();
        drawMode(false);
        return;
    }
    if (tick_)
        tick_->stop();
    // isTicking() tests this pointer, so it is cleared along with stopping the repeater.
    tick_ = nullptr;
    // Undoes what drawMode() set: without these steps the idle image would keep the variable width
    // and the last time as its title.
    item_->setLength(platform::StatusItem::squareLength);
    item_->setImagePosition(platform::StatusItem::ImagePosition::imageOnly);
    item_->setTitle({});
    item_->setImage(locked ? MenuBarGlyph::lock() : MenuBarGlyph::image(glyphScale_));
}

void StatusItemController::drawMode(bool dimmed)
{
    if (!item_)
        return;
    QString text;
    ModeTint tint;
    const QDateTime now = Clock::nowToTheSecond();
    // A clock's reading wins over a mode session. Without one, the last session in the list
    // supplies the tint and the time.
    if (const auto reading = Clocks::shared().reading(now)) {
        text = reading->text;
        tint = reading->tint;
    } else {
        const Modes& modes = Modes::shared();
        if (modes.sessions().isEmpty())
            return;
        const Modes::Session session = modes.sessions().last();
        const auto mode = modes.mode(session.id);
        // A session whose mode cannot be found leaves the previous look in place.
        if (!mode)
            return;
        tint = mode->tint;
        // With a deadline the time counts down and stops at zero: 90 000 ms ahead gives a span of
        // 90 seconds, a passed deadline gives 0. Without one it counts up from the session's
        // start.
        if (const auto end = modes.deadlines().constFind(session.id); end != modes.deadlines().constEnd())
            text = Clock::span(std::max<double>(0, now.msecsTo(*end) / 1000.0));
        else
            text = Clock::span(session.startedAt.msecsTo(now) / 1000.0);
    }
    item_->setLength(platform::StatusItem::variableLength);
    item_->setImagePosition(platform::StatusItem::ImagePosition::imageLeading);
    item_->setImage(MenuBarGlyph::dot(tint, dimmed));
    item_->setTitle({QStringLiteral(" ") + text, Theme::font(12.5, QFont::Medium, Theme::Design::standard), QColor()});
}

void StatusItemController::startTicking()
{
    // observe() draws the dot bright straight after this, so the first tick flips to dimmed and
    // the dot then alternates each second.
    dimmed_ = false;
    QPointer<StatusItemController> weak = this;
    tick_ = Clock::everySecond(this, [weak] {
        if (!weak)
            return;
        weak->dimmed_ = !weak->dimmed_;
        weak->drawMode(weak->dimmed_);
    });
}

void StatusItemController::clicked()
{
    const auto click = platform::StatusItem::currentClick();
    // Tested before the modifiers, so a right click with Option held still shows the menu. With no
    // click to judge, the code falls through to the panel.
    if (click && click->right) {
        showMenu();
        return;
    }
    // Option-click toggles the current mode, or the first in the list when there is none. It
    // returns even when no mode exists, so the panel stays as it is.
    if (click && (click->modifierFlags & platform::eventFlag::option)) {
        Modes& modes = Modes::shared();
        if (const auto current = modes.current())
            modes.toggle(current->id);
        else if (!modes.modes().isEmpty())
            modes.toggle(modes.modes().first().id);
        return;
    }
    if (panel_ && panel_->isVisible())
        panel_->close();
    else
        open();
}

void StatusItemController::showMenu()
{
    if (!item_)
        return;
    QMenu* menu = StatusMenu::make(*this);
    item_->setMenu(menu);
    item_->performClick({});
    // The menu's actions can run during the click, so the item is tested again before its menu is
    // taken off.
    if (item_)
        item_->setMenu(nullptr);
    // Deferred deletion keeps the menu and its actions valid until control is back in the event
    // loop; the handlers receive a pointer to one of these actions.
    menu->deleteLater();
}

void StatusItemController::toggleMode(const QAction* sender)
{
    // A missing sender or unreadable text gives a null id, which is ignored.
    const QUuid id = QUuid::fromString(sender ? sender->data().toString() : QString());
    if (!id.isNull())
        Modes::shared().toggle(id);
}

void StatusItemController::throwSwitch(const QAction* sender)
{
    if (const auto id = TumblerID::fromRaw(sender ? sender->data().toString() : QString()))
        TumblerStore::shared().toggle(*id);
}

void StatusItemController::chooseBrowser(const QAction* sender)
{
    // The id is looked up again at the click, so a browser that can no longer be found does
    // nothing.
    const auto browser = DefaultBrowser::browser(sender ? sender->data().toString() : QString());
    if (!browser)
        return;
    startTask([browser = *browser]() -> QCoro::Task<> { co_await TumblerStore::shared().choose(browser); });
}

void StatusItemController::chooseDockEdge(const QAction* sender)
{
    const QString raw = sender ? sender->data().toString() : QString();
    for (const DockPrefs::Edge edge : {DockPrefs::Edge::left, DockPrefs::Edge::bottom, DockPrefs::Edge::right}) {
        // Compares with the same raw values that the menu stored; text that matches none of the
        // three edges ends the loop without effect.
        if (rawValue(edge) == raw) {
            startTask([edge]() -> QCoro::Task<> { co_await TumblerStore::shared().choose(edge); });
            return;
        }
    }
}

void StatusItemController::checkForUpdates()
{
    if (!Updater::isConfigured())
        return;
    if (panel_)
        panel_->close();
    platform::Application::activate(true);
    Updater::shared().controller().checkForUpdates();
}

void StatusItemController::copyReport()
{
    QPointer<StatusItemController> weak = this;
    startTask([weak]() -> QCoro::Task<> {
        // The controller or the item may go away during either wait, so both are tested after each
        // one. The confirming tooltip stays for eight seconds, then the usual one returns.
        co_await DiagnosticReport::copy();
        if (!weak || !weak->item_)
            co_return;
        weak->item_->setToolTip(L("Diagnostic report copied"));
        co_await Clock::sleep(8s);
        if (weak && weak->item_)
            weak->item_->setToolTip(L("Tumblers"));
    });
}

void StatusItemController::sendFeedback()
{
    if (AboutSettings::writeFeedback())
        return;
    // No mail app took it: the About pane says so under its feedback row.
    SettingsOpener::open(SettingsSection::about, [](QWidget* pane) {
        if (auto* about = qobject_cast<AboutSettings*>(pane))
            about->sayCouldNotWrite();
    });
}

void StatusItemController::openAbout()
{
    if (panel_)
        panel_->close();
    SettingsOpener::open(SettingsSection::about, false, std::nullopt);
}

void StatusItemController::openSettings()
{
    if (panel_)
        panel_->close();
    SettingsOpener::open(std::nullopt);
}

QWidget* StatusItemController::makeContent()
{
    return contentFactory() ? contentFactory()() : new PanelView;
}

void StatusItemController::buildPanel()
{
    QWidget* content = makeContent();
    panel_ = std::make_unique<AnchoredPanel>(content, PanelSearch::dropdown());
    // Just a PanelView gets these connections; a widget of another type from the factory is shown
    // without them. With root as the context, the last two end when the view is destroyed.
    if (auto* root = qobject_cast<PanelView*>(content)) {
        connect(&panel_->visibility(), &PanelVisibility::isShownChanged, root, &PanelView::setShown);
        connect(root, &PanelView::settingsRequested, root, [] { SettingsOpener::open(std::nullopt); });
        connect(root, &PanelView::quitRequested, root, [] { platform::Application::terminate(); });
    }
}

void StatusItemController::open()
{
    if (!item_)
        return;
    if (!panel_)
        buildPanel();
    // Posted once the panel exists and before it shows. The refresh that follows is started but
    // not awaited, so opening does not wait for it to finish.
    NotificationCenter::defaultCenter().post(NotificationName::panelWillOpen);
    startTask([]() -> QCoro::Task<> { co_await TumblerStore::shared().refresh(); });
    panel_->open(item_);
}

void StatusItemController::open(const PanelPage& page)
{
    open();
    // Sent after open(), because a panel built by that call could not have received it earlier.
    NotificationCenter::defaultCenter().post(NotificationName::showPanelPage, {},
                                             {{QStringLiteral("page"), QVariant::fromValue(page)}});
}

void StatusItemController::warmUp()
{
    if (panel_)
        return;
    // A later open() finds this panel and skips the build. The size is discarded; it is asked for
    // because measuring makes the layout happen now.
    buildPanel();
    (void)panel_->fittingSize();
}

} // namespace tumblers
