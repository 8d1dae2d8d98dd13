#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace tumblers {

// Start-up, reopening, links and shut-down of the app.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();

    void applicationDidFinishLaunching();
    void applicationShouldHandleReopen();
    void openURLs(const QList<QUrl>& urls);
    void applicationWillTerminate();
};

} // namespace tumblers
