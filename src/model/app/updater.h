#pragma once

#include "platform/updates/updater.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tumblers {

// The app's side of the updater: whether updating is configured, starting it, a check the user asks
// for, and the version of an update that the app announces itself because the updater leaves it so.
class Updater : public QObject, private platform::UpdaterDelegate {
    Q_OBJECT
public:
    static Updater& shared();
    Updater();
    ~Updater() override;

    // Whether the build names an update feed (a valid address) and the key that signs updates.
    static bool isConfigured();
    // Closes the panel before a check the user asked for; the app sets it.
    static inline std::function<void()> closePanel;

    // The updater, made without starting.
    platform::UpdaterController& controller() { return *controller_; }

    // Starts the updater, which then checks on its own schedule.
    void start();
    bool isStarted() const { return controller_->isStarted(); }

    // The display version of an update waiting to be announced; none when there is none or the
    // updater shows the update itself.
    const std::optional<QString>& availableVersion() const { return availableVersion_; }
    // The updater's notices: an update found (shown by itself or left to the app), and the user's
    // attention or the end of the update session.
    void found(const QString& version, bool shownByUpdater);
    void clear();

    // A check the user asked for: nothing when updating is not configured; else the panel closes, the
    // app comes to the front and the updater checks now, in its own windows.
    void checkForUpdates();

    // The updater's own switches, read and written by the About pane.
    bool automaticallyChecks() const { return controller_->automaticallyChecks(); }
    void setAutomaticallyChecks(bool on) { controller_->setAutomaticallyChecks(on); }
    bool automaticallyDownloads() const { return controller_->automaticallyDownloads(); }
    void setAutomaticallyDownloads(bool on) { controller_->setAutomaticallyDownloads(on); }

Q_SIGNALS:
    void availableVersionChanged();

private:
    bool showsScheduledUpdate(const platform::AppUpdate& update, bool inFocus) override;
    void willHandleUpdate(const platform::AppUpdate& update, bool shownByUpdater) override;
    void userAttended(const platform::AppUpdate& update) override;
    void sessionWillEnd() override;
    void setAvailableVersion(const std::optional<QString>& version);

    std::optional<QString> availableVersion_;
    std::unique_ptr<platform::UpdaterController> controller_;
};

} // namespace tumblers
