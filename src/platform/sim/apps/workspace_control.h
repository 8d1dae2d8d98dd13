#pragma once

#include "platform/input/accessibility.h"
#include "support/clock.h"
#include "platform/apps/workspace.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace tumblers::platform::sim {

struct AppSpec {
    QString bundleID;
    QString name;
    ActivationPolicy policy = ActivationPolicy::regular;
    QString bundlePath;        // default "/Applications/<name>.app"
    bool refusesHide = false;  // its own hide request answers false
    bool refusesQuit = false;  // a polite terminate answers false
    bool finishedLaunching = true;
};

// Starts an app in the simulated Mac and returns its process id. It does not become active.
qint32 launchApp(const AppSpec& spec);
void activateApp(qint32 pid);
void quitApp(qint32 pid);
void setFinishedLaunching(qint32 pid, bool finished);
// Hides or shows an app whatever it would answer itself (what Accessibility's "AXHidden" does).
void setHidden(qint32 pid, bool hidden);

// Apps that the Mac relaunches by itself after they were killed (Finder, the Dock, Control Center),
// after this delay (default 300 ms on the clock).
void setRelaunchDelay(Duration delay);

// Ends every app whose name is `name` (what killall does); returns how many ended.
int killAppsNamed(const QString& name);

// The URLs the app opened, oldest first.
QList<QUrl> openedURLs();
// Whether the desktop opens web and mail addresses (has a browser, a mail app); none: ask the
// desktop, and offscreen count them as opened.
void setHostOpens(std::optional<bool> opens);

// An app bundle on the Mac's disk. Running apps are installed from their bundle path too.
struct InstalledApp {
    QString bundleID;          // empty: a bundle without an identifier
    QString path;              // "/Applications/Kite.app"
    QString displayName;       // default: the last path component ("Kite.app")
    QStringList urlSchemes;    // {"http", "https"}
    QStringList contentTypes;  // {"public.html"}
};
QUrl installApp(const InstalledApp& app);

// What the Finder shows for a path.
void setDisplayName(const QString& path, const QString& name);

// Sets the default handler of a URL scheme without asking. The web schemes "http" and "https" go
// together, here and when the app asks.
void setDefaultApplication(const QString& scheme, const QString& appPath);

// A change of the default web browser that the app asks for puts up a dialog of the system's agent
// ("com.apple.coreservices.uiagent") whose buttons read “Use “<new>”” and “Keep “<old>””: pressing
// one of them through Accessibility, or answerDefaultAppDialog, answers the app.
// Without asking, the change is made at once; refused, it fails at once.
void setDefaultAppChangesAsk(bool ask);
void setDefaultAppChangesRefused(bool refused);
// The dialog's window in the agent's accessibility tree; invalid when no dialog is up.
AXElement defaultAppDialog();
// The user's click on the dialog: true uses the new app, false keeps the old one.
void answerDefaultAppDialog(bool change);
// How many changes of a default handler the app asked for.
int defaultAppRequests();

struct VolumeSpec {
    QString name;              // mounted at "/Volumes/<name>" unless `path` says otherwise
    bool ejectable = true;
    bool removable = true;
    std::optional<bool> internal = false; // none: the volume does not say
    std::optional<bool> local = true;     // none: the volume does not say
    bool hidden = false;
    bool rootFileSystem = false;
    QString path;              // the mount point ("/System/Volumes/Data")
    bool unreadable = false;   // reading its properties fails
};
QUrl mountVolume(const VolumeSpec& spec);
// A busy volume refuses to be ejected.
void setVolumeBusy(const QUrl& volume, bool busy);

// The desktop picture of a screen (an empty path: the desktop shows no picture file), and its options.
void setDesktopPicture(qint64 screenNumber, const QString& path, const QVariantMap& options = {});
// Setting a desktop picture fails with this error text (empty: it works).
void setDesktopPictureFailure(const QString& error);

} // namespace tumblers::platform::sim
