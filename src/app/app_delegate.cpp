/*
 * Carries the app through launch, reopening, links and quitting by calling a set of replaceable
 * steps, which standardSteps binds to the app's shared objects. Launch runs the immediate steps in
 * order, then leaves the ones that must be awaited to a task. Quitting either goes ahead at once
 * or is held while one task puts things back and another limits the wait. Tasks can outlive the
 * call that started them, so they carry copies of the steps or the lifetime token, which the
 * destructor cancels.
 */
#include "app/app_delegate.h"

#include "model/app/preferences.h"
#include "model/app/updater.h"
#include "model/feedback/diagnostic_report.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/links/tumbler_links.h"
#include "model/modes/modes.h"
#include "model/onboarding/tour.h"
#include "model/onboarding/welcome_keys.h"
#include "model/rules/rules.h"
#include "model/store/tumbler_store.h"
#include "platform/preferences/preferences.h"
#include "platform/apps/process_info.h"
#include "support/clock.h"
#include "support/tasks.h"
#include "system/apps/kept_apps.h"
#include "system/audio/background_sounds.h"
#include "system/preferences/prefs.h"
#include "system/tools/command.h"
#include "views/menubar/status_item_controller.h"
#include "views/onboarding/welcome_opener.h"
#include "support/logging.h"

namespace tumblers {

namespace {
void appDelegateNote(const QString& message)
{
    qCInfo(logApp).noquote() << message;
}
} // namespace

AppDelegate::Steps AppDelegate::standardSteps()
{
    Steps steps;
    // The result matters on quitting: true there makes the quit wait.
    steps.stopBackgroundSounds = [] { return BackgroundSounds::stopIfStartedHere(); };
    steps.applyAppearance = [] { Preferences::shared().applyAppearance(); };
    steps.startStatusItem = [] { StatusItemController::shared().start(); };
    steps.startHotkeys = [] { HotkeyCenter::shared().start(); };
    steps.updaterConfigured = [] { return Updater::isConfigured(); };
    steps.startUpdater = [] { Updater::shared().start(); };
    steps.startKeptApps = [] { KeptApps::shared().start(); };
    steps.recoverModes = []() -> QCoro::Task<> { co_await Modes::shared().recoverIfNeeded(); };
    steps.resumeMenuBar = []() -> QCoro::Task<> { co_await TumblerStore::shared().resumeMenuBar(); };
    steps.watchSharing = [] { Modes::shared().watchSharing(); };
    steps.startRules = [] { Rules::shared().start(); };
    steps.warmUp = [] { StatusItemController::shared().warmUp(); };
    steps.openPanel = [] { StatusItemController::shared().open(); };
    steps.handleLink = [](const QUrl& url) { TumblerLinks::handle(url); };
    steps.modesRunning = [] { return !Modes::shared().sessions().isEmpty(); };
    steps.stopAllModes = []() -> QCoro::Task<> { co_await Modes::shared().stopAll(); };
    steps.welcomeNewUser = [] {
        if (!WelcomeKeys::isSet(WelcomeKeys::met))
            WelcomeOpener::open(false);
    };
    steps.tourNoted = [] { return Tour::shared().isReady(); };
    steps.putBackTour = []() -> QCoro::Task<> { co_await Tour::shared().putBack(); };
    steps.tourLeftNoted = [] { return Tour::hasLeftNotes(); };
    steps.recoverTour = []() -> QCoro::Task<> { co_await Tour::shared().recoverIfNeeded(); };
    return steps;
}

AppDelegate::~AppDelegate()
{
    // The quit timer uses this object after its sleep; cancelling makes it return before it does.
    lifetime_.cancel();
}

AppDelegate::AppDelegate(Steps steps) : steps_(std::move(steps))
{
    // The report's running time counts from here.
    DiagnosticReport::noteLaunch();
    // Scroll bars in every window of the app show only while scrolling.
    Prefs::set(QStringLiteral("AppleShowScrollBars"), QStringLiteral("WhenScrolling"), platform::appDomain());
}

void AppDelegate::applicationDidFinishLaunching()
{
    appDelegateNote(QStringLiteral("Tumblers started"));
    steps_.stopBackgroundSounds();
    steps_.applyAppearance();
    steps_.startStatusItem();
    steps_.startHotkeys();
    if (steps_.updaterConfigured())
        steps_.startUpdater();
    steps_.startKeptApps();
    // A tour that an earlier run left mid-way is put back first; the welcome window waits for it.
    const bool tourLeft = steps_.tourLeftNoted && steps_.recoverTour && steps_.tourLeftNoted();
    // This step and the tour steps may be left unset and are tested before use; the others must be
    // set.
    if (!tourLeft && steps_.welcomeNewUser)
        steps_.welcomeNewUser();
    // The task works on its own copy, since it may still be running when the delegate is gone.
    const Steps steps = steps_;
    startTask([steps, lifetime = lifetime_, tourLeft]() -> QCoro::Task<> {
        if (tourLeft) {
            co_await steps.recoverTour();
            // The delegate may have gone during the put-back; then the remaining launch steps are
            // dropped too, not just the welcome window.
            if (lifetime.isCancelled())
                co_return;
            if (steps.welcomeNewUser)
                steps.welcomeNewUser();
        }
        // Awaited one after the other: rules start only when the modes are recovered and the menu
        // bar is resumed.
        co_await steps.recoverModes();
        co_await steps.resumeMenuBar();
        steps.watchSharing();
        steps.startRules();
        co_await Clock::sleep(1200ms, lifetime);
        // The token is tested again because it may have been cancelled during the sleep.
        if (!lifetime.isCancelled())
            steps.warmUp();
    });
}

bool AppDelegate::applicationShouldHandleReopen()
{
    appDelegateNote(QStringLiteral("reopen"));
    steps_.openPanel();
    return false;
}

void AppDelegate::openURLs(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        appDelegateNote(QStringLiteral("open URL %1").arg(url.toString(QUrl::FullyEncoded)));
        steps_.handleLink(url);
    }
}

platform::Application::TerminateReply AppDelegate::applicationShouldTerminate()
{
    // Called ahead of the condition below, where a running mode would short-circuit it and leave
    // the sounds playing.
    const bool soundsStopped = steps_.stopBackgroundSounds();
    const bool touring = steps_.tourNoted && steps_.tourNoted();
    // The quit goes ahead at once only if no mode runs, no sound was stopped just now and no tour
    // is noted.
    if (!steps_.modesRunning() && !soundsStopped && !touring)
        return platform::Application::TerminateReply::now;
    const Steps steps = steps_;
    // Put-backs that hang (a tool that never ends) hold the quit a few seconds at most: then the app
    // quits, ending the commands still running, and the journals keep what is left for the next launch.
    const int quit = ++quits_;
    startTask([this, quit, lifetime = lifetime_]() -> QCoro::Task<> {
        co_await Clock::sleep(quitWait, lifetime);
        // The number ties the timer to its own quit. If quit 1 is called off and quit 2 begins
        // within the wait, the first timer finds quits_ at 2 and leaves, so the second quit gets
        // its full wait.
        if (lifetime.isCancelled() || quit != quits_ || !platform::Application::isTerminating())
            co_return;
        appDelegateNote(QStringLiteral("put-backs still running after %1 s; quitting without them").arg(quitWait.count()));
        platform::Application::replyToTermination(true);
    });
    startTask([steps, soundsStopped, touring]() -> QCoro::Task<> {
        // The tour first: a running demonstration ends through it.
        if (touring)
            co_await steps.putBackTour();
        // Asked afresh, since modes may have started or ended while the tour was put back.
        if (steps.modesRunning())
            co_await steps.stopAllModes();
        // Only a quit that stopped sounds takes this pause.
        if (soundsStopped)
            co_await Clock::sleep(400ms);
        platform::Application::replyToTermination(true);
    });
    // Holds the quit until one of the two tasks replies.
    return platform::Application::TerminateReply::later;
}

void AppDelegate::applicationWillTerminate()
{
    // Preference writes wait in memory for a turn of the event loop, which may not come again, so
    // they are written out now.
    platform::preferences::flush();
    // Ends commands that are still running, as when the timer won over a put-back that hangs.
    Command::endAll();
}

} // namespace tumblers
