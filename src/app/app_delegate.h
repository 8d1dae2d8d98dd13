#pragma once

#include "support/clock.h"

#include "platform/apps/application.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

namespace tumblers {

// Start-up, reopening, links and shut-down of the app.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // What start-up and shut-down call, in the words of the parts they reach; tests record them.
    struct Steps {
        std::function<bool()> stopBackgroundSounds;
        std::function<void()> applyAppearance;
        std::function<void()> startStatusItem;
        std::function<void()> startHotkeys;
        std::function<bool()> updaterConfigured;
        std::function<void()> startUpdater;
        std::function<void()> startKeptApps;
        std::function<QCoro::Task<>()> recoverModes;
        std::function<QCoro::Task<>()> resumeMenuBar;
        std::function<void()> watchSharing;
        std::function<void()> startRules;
        std::function<void()> warmUp;
        std::function<void()> openPanel;
        std::function<void(const QUrl&)> handleLink;
        std::function<bool()> modesRunning;
        std::function<QCoro::Task<>()> stopAllModes;
        // The onboarding: its window opens by itself at a launch until the welcome page was seen; a
        // tour that noted tumblers puts them back before the app quits.
        std::function<void()> welcomeNewUser;
        std::function<bool()> tourNoted;
        std::function<QCoro::Task<>()> putBackTour;
        // What a tour of an earlier run left changed (the app ended mid-tour) goes back before the
        // welcome window opens.
        std::function<bool()> tourLeftNoted;
        std::function<QCoro::Task<>()> recoverTour;
    };
    // How long quitting waits for the put-backs; then the commands still running are ended and the
    // journals keep the rest for the next launch.
    static constexpr std::chrono::seconds quitWait{3};
    static Steps standardSteps();

    explicit AppDelegate(Steps steps = standardSteps());
    // Ends the launch task's wait, so that nothing of it outlives the delegate.
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Opens the panel; always false: the platform does nothing more.
    bool applicationShouldHandleReopen();
    void openURLs(const QList<QUrl>& urls);
    platform::Application::TerminateReply applicationShouldTerminate();
    void applicationWillTerminate();

private:
    Steps steps_;
    CancelToken lifetime_;
    // Counts quit requests, so that a bounded wait ends only the quit it began with.
    int quits_ = 0;
};

} // namespace tumblers
