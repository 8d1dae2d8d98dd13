#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace tumblers {

class AppDelegate;

// The app's entry type: one instance per simulated Mac. A second launch hands its tumblers: links
// to the running instance (or asks it to reopen) and ends.
class TumblersApp : public QObject {
    Q_OBJECT
public:
    TumblersApp();
    ~TumblersApp() override;

    // Becomes the running instance, or hands `arguments` to the one already running.
    // Returns false when this process should end (the other instance took over).
    bool claimInstance(const QStringList& arguments);

    // Called once the event loop runs: finishes launching and opens the links of this launch.
    void finishLaunching(const QStringList& arguments);

    static QList<QUrl> linksIn(const QStringList& arguments);

private:
    void readMessage(class QLocalSocket* socket);
    void quitOnSignals();

    std::unique_ptr<AppDelegate> delegate_;
    QLocalServer server_;
};

} // namespace tumblers
