#pragma once

#include "platform/clock.h"
#include "platform/workspace.h"

#include <QList>
#include <QUrl>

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

QList<QUrl> openedURLs();

} // namespace tumblers::platform::sim
