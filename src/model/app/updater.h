#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tumblers {

// The software updater: whether updating is configured, starting it, a check the user asks for and
// the version of an update that the app announces itself. The update framework itself comes later.
class Updater : public QObject {
    Q_OBJECT
public:
    static Updater& shared();
    // Whether the build names an update feed (a valid address) and the key that signs updates.
    static bool isConfigured();

    // Starts the updater, which then checks on its own schedule.
    void start();
    bool isStarted() const { return started_; }

    // The display version of an update waiting to be announced; none when there is none or the
    // framework shows the update itself.
    const std::optional<QString>& availableVersion() const { return availableVersion_; }
    // The framework's notices: an update found (shown by itself or left to the app), and the user's
    // attention or the end of the update session.
    void found(const QString& version, bool shownByFramework);
    void clear();

    // A check the user asked for; nothing when updating is not configured.
    void checkForUpdates();
    int userChecks() const { return userChecks_; }

    // The update facility's own switches, read and written by the About pane.
    bool automaticallyChecks() const { return automaticallyChecks_; }
    void setAutomaticallyChecks(bool on);
    bool automaticallyDownloads() const { return automaticallyDownloads_; }
    void setAutomaticallyDownloads(bool on);

Q_SIGNALS:
    void availableVersionChanged();

private:
    void setAvailableVersion(const std::optional<QString>& version);

    bool started_ = false;
    std::optional<QString> availableVersion_;
    int userChecks_ = 0;
    bool automaticallyChecks_ = true;
    bool automaticallyDownloads_ = false;
};

} // namespace tumblers
