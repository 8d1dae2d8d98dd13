#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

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

// A mounted volume and the properties that tell disks that can be ejected from the rest.
struct Volume {
    QUrl url;                    // "file:///Volumes/Backup/"
    QString name;
    bool hidden = false;         // not shown in the Finder
    bool ejectable = false;
    bool removable = false;
    std::optional<bool> internal = false; // none when the volume does not say
    std::optional<bool> local = true;     // none when the volume does not say
    bool rootFileSystem = false;
    bool propertiesReadable = true;       // false when reading the properties above fails
};

// The running apps, the front app and their notifications; opening URLs; the apps that open a kind
// of address or file; app lookup; mounted volumes.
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

    // Where the app with the bundle identifier is installed; none when it is not.
    std::optional<QUrl> urlForApplication(const QString& bundleID) const;
    // The bundle identifier of the app bundle at the URL; none when no bundle is there or it has none.
    std::optional<QString> bundleIdentifier(const QUrl& appURL) const;
    // The name the Finder shows for a path ("Safari.app", "Backup"). Safe on any thread.
    QString displayName(const QString& path) const;
    QIcon icon(const QString& filePath) const;
    QIcon icon(const RunningApp& app) const; // null when the app has none
    QIcon iconForContentType(const QString& contentType) const; // "public.application"

    // The app that would open the URL (the default handler of its scheme); none when no app can.
    std::optional<QUrl> urlForApplicationToOpen(const QUrl& url) const;
    // Every app that can open the URL, in the system's order.
    QList<QUrl> urlsForApplicationsToOpen(const QUrl& url) const;
    // Every app that can open files of the content type ("public.html"), in the system's order.
    QList<QUrl> urlsForApplicationsToOpenContentType(const QString& contentType) const;
    // Makes the app the default handler of a URL scheme. The system may ask the user first; the
    // answer is the system's error text, or none once the change is made.
    QCoro::Task<std::optional<QString>> setDefaultApplication(QUrl appURL, QString scheme);

    // The mounted volumes, hidden ones included. Safe on any thread.
    QList<Volume> mountedVolumes() const;
    // Unmounts the volume and ejects its device; false with the system's reason when it cannot.
    // Safe on any thread.
    bool unmountAndEject(const QUrl& volume, QString* error = nullptr);

    // The picture file of the desktop of the screen with that number; none when the desktop shows
    // no picture file. Paths are files of the machine the app runs on.
    std::optional<QUrl> desktopImageURL(qint64 screenNumber) const;
    // The options the picture is shown with (scaling, fill colour …); none when the screen has none.
    std::optional<QVariantMap> desktopImageOptions(qint64 screenNumber) const;
    // Shows the picture file on the screen's desktop with the options; false with the system's
    // error text when it cannot.
    bool setDesktopImageURL(const QUrl& url, qint64 screenNumber, const QVariantMap& options, QString* error = nullptr);

    // Whether the display should reduce motion (the Reduce motion accessibility setting).
    bool accessibilityDisplayShouldReduceMotion() const;

Q_SIGNALS:
    void didLaunchApplication(const tumblers::platform::RunningApp& app);
    void didActivateApplication(const tumblers::platform::RunningApp& app);
    void didDeactivateApplication(const tumblers::platform::RunningApp& app);
    void didHideApplication(const tumblers::platform::RunningApp& app);
    void didUnhideApplication(const tumblers::platform::RunningApp& app);
    void didTerminateApplication(const tumblers::platform::RunningApp& app);
    // The Mac woke from sleep.
    void didWake();
    // The displays went to sleep, or woke.
    void screensDidSleep();
    void screensDidWake();
    // The user's session was switched away from (fast user switching) or back to.
    void sessionDidResignActive();
    void sessionDidBecomeActive();
};

} // namespace tumblers::platform
