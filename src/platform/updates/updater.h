#pragma once

#include "platform/updates/app_update.h"
#include "support/clock.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tumblers::platform {

// The entries of the app's information property list that set updating up: the feed's address (file:
// or https:) and the public key that signs update archives (base64 of an Ed25519 key's 32 bytes).
// Empty or missing, the build has no updates.
inline const QString updateFeedURLKey = QStringLiteral("TumblersUpdateFeedURL");
inline const QString updatePublicKeyKey = QStringLiteral("TumblersUpdatePublicKey");

// What the updater asks and tells the app about an update it found.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // Whether the updater shows an update that a scheduled check found; `inFocus` when the app was
    // active then. Otherwise announcing it is left to the app.
    virtual bool showsScheduledUpdate(const AppUpdate& update, bool inFocus) = 0;
    // The updater takes the update up: shows it itself, or leaves it to the app to announce.
    virtual void willHandleUpdate(const AppUpdate& update, bool shownByUpdater) = 0;
    // The user turned to the update in the updater's window.
    virtual void userAttended(const AppUpdate& update) = 0;
    // The session around an update ends (installed at quit, skipped, put off, failed or cancelled).
    virtual void sessionWillEnd() = 0;
};

// What the updater's window shows.
enum class UpdateStep { idle, checking, upToDate, available, downloading, verifying, unpacking, ready, failed };

struct UpdateWindowContent {
    UpdateStep step = UpdateStep::idle;
    std::optional<AppUpdate> update; // from `available` on
    QString currentVersion;
    qint64 received = 0;             // downloading: bytes so far, of `update->archiveSize`
    QString problem;                 // failed: what failed, a headline
    QString detail;                  // failed: why, a sentence
};

class UpdaterController;

// The updater's window, which the views install; without it the updater works all the same and shows
// nothing.
class UpdateWindows {
public:
    virtual ~UpdateWindows() = default;
    // Shows the one window with this content, made on first use and changed in place after, in front.
    // Its buttons answer through the updater's user actions.
    virtual void show(const UpdateWindowContent& content, UpdaterController& updater) = 0;
    virtual void close() = 0;

    static UpdateWindows* installed();
    // Installs the window (tests: a stand-in) and returns the one installed before.
    static std::unique_ptr<UpdateWindows> install(std::unique_ptr<UpdateWindows> windows);
};

// The app's updater: reads the feed the build names, checks every day while checking automatically is
// on, and on the user's word (or by itself while downloading automatically is on) downloads the
// archive, checks its signature, unpacks it beside the bundle and puts it in the bundle's place when
// the app quits.
class UpdaterController : public QObject {
    Q_OBJECT
public:
    // Made without starting: nothing is checked until startUpdater().
    explicit UpdaterController(UpdaterDelegate* delegate = nullptr, QObject* parent = nullptr);
    ~UpdaterController() override;

    // Starts the scheduled checks (the first a day after the last one, and no sooner than a minute
    // from now) and clears what an earlier run left beside the bundle.
    void startUpdater();
    bool isStarted() const { return started_; }
    // When the next scheduled check is due; none while the updater is stopped or checking is off.
    std::optional<QDateTime> nextCheck() const { return nextCheck_; }
    std::optional<QDateTime> lastCheck() const;

    // A check the user asked for: the updater's window shows from the start, its progress and result.
    void checkForUpdates();
    // The scheduled check, now: quiet unless it finds an update, which it shows or leaves to the app
    // (or, downloading automatically, installs at quit). Ends when the check, and such a download, has.
    QCoro::Task<> checkInBackground();

    // The updater's own switches, kept in the app's defaults.
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);
    bool automaticallyDownloads() const;
    void setAutomaticallyDownloads(bool on);

    // What the window shows, or would: `idle` when no session runs.
    const UpdateWindowContent& content() const { return content_; }
    bool isWindowShown() const { return shown_; }

    // The user's answers in the window.
    void install();
    void skipThisVersion();
    void quitAndInstall();
    // Later, Cancel, OK or the window's close button: ends the session (a download under way is dropped;
    // an unpacked update still goes in at quit).
    void dismiss();

    // An update unpacked beside the bundle that takes the bundle's place at quit.
    std::optional<AppUpdate> pendingUpdate() const { return pending_; }
    // Puts it in the bundle's place (called at quit). False, the bundle untouched, when it cannot.
    bool installPendingUpdate();
    // What the updater does as the app quits: puts a pending update in and, after Quit and Install,
    // starts the app in the bundle again once the process `pid` (the quitting app) has ended.
    void quitting(qint64 pid);
    // Whether the app starts again after it quits (Quit and Install was chosen).
    bool relaunches() const { return relaunch_; }

Q_SIGNALS:
    void contentChanged();

private:
    struct Session;
    QCoro::Task<> runCheck(quint64 session);
    QCoro::Task<> download(quint64 session);
    bool isCurrent(quint64 session) const;
    // An update found by a scheduled check and left to the app to announce, not shown.
    bool isAnnouncedOnly() const;
    void begin(bool userInitiated);
    void setStep(UpdateStep step);
    void showWindow();
    void fail(const QString& problem, const QString& detail);
    void endSession();
    void schedule();
    void setLastCheck(const QDateTime& when);
    QNetworkAccessManager& network();

    UpdaterDelegate* delegate_;
    std::unique_ptr<Session> session_;
    quint64 sessions_ = 0;
    UpdateWindowContent content_;
    bool shown_ = false;
    bool started_ = false;
    QDateTime startedAt_;
    std::optional<QDateTime> nextCheck_;
    QPointer<QObject> timer_;
    std::optional<AppUpdate> pending_;
    bool relaunch_ = false;
    QNetworkAccessManager* network_ = nullptr;
};

} // namespace tumblers::platform
