#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tumblers::platform {

enum class ActivationPolicy { regular, accessory, prohibited };

// One running application of the Mac, as the workspace saw it when asked.
struct RunningApp {
    qint32 pid = 0;
    QString bundleID;          // empty for a process without a bundle
    QString name;              // localised name, also the process name that killall matches
    QString bundlePath;        // "/Applications/Safari.app"
    ActivationPolicy policy = ActivationPolicy::regular;
    bool finishedLaunching = true;
    bool hidden = false;
    bool active = false;
    QDateTime launchDate;

    bool isValid() const { return pid > 0; }
    bool operator==(const RunningApp& other) const { return pid == other.pid; }
};

// The running apps, the front app and their notifications; opening URLs.
class Workspace : public QObject {
    Q_OBJECT
public:
    static Workspace& shared();

    // In launch order.
    QList<RunningApp> runningApps() const;
    QList<RunningApp> runningApps(const QString& bundleID) const;
    std::optional<RunningApp> app(qint32 pid) const;
    std::optional<RunningApp> frontmostApp() const;
    // This app's own process in the Mac.
    RunningApp currentApp() const;

    // The app's own requests: false when the app refuses or is gone.
    bool hide(qint32 pid);
    bool unhide(qint32 pid);
    bool activate(qint32 pid);
    bool terminate(qint32 pid);
    bool forceTerminate(qint32 pid);

    // Opens a URL in its default handler; false when nothing can open it.
    bool openURL(const QUrl& url);

    // Whether the display should reduce motion (the Reduce motion accessibility setting).
    bool accessibilityDisplayShouldReduceMotion() const;

Q_SIGNALS:
    void didLaunchApplication(const tumblers::platform::RunningApp& app);
    void didActivateApplication(const tumblers::platform::RunningApp& app);
    void didDeactivateApplication(const tumblers::platform::RunningApp& app);
    void didHideApplication(const tumblers::platform::RunningApp& app);
    void didUnhideApplication(const tumblers::platform::RunningApp& app);
    void didTerminateApplication(const tumblers::platform::RunningApp& app);
};

} // namespace tumblers::platform
