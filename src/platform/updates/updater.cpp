/*
 * Runs the app's updates as a chain of sessions: a timer or the user starts one, runCheck() reads
 * the feed, download() fetches, verifies and unpacks the archive, and quitting() swaps the result
 * in. Coroutines carry their session's id and test it after an await, because the session may have
 * ended or been replaced meanwhile. The session and the window content last only as long as the
 * session, while pending_ outlives it until quit. setStep() is the one way to a new step, so
 * listeners and the window follow along; the content for a step has to be filled in before it.
 */
#include "platform/updates/updater.h"

#include "platform/apps/application.h"
#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "platform/preferences/preferences.h"
#include "platform/updates/relaunch.h"
#include "platform/updates/update_archive.h"
#include "platform/updates/update_fetch.h"
#include "platform/core/ed25519.h"
#include "support/localization.h"
#include "support/logging.h"
#include "support/tasks.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QTemporaryFile>
#include <QtConcurrent>

namespace tumblers::platform {

namespace {

// The updater's own keys in the app's defaults.
const QString checksKey = QStringLiteral("updates.checksAutomatically");
const QString downloadsKey = QStringLiteral("updates.downloadsAutomatically");
const QString lastCheckKey = QStringLiteral("updates.lastCheck");
const QString skippedKey = QStringLiteral("updates.skippedVersion");

constexpr qint64 day = 24 * 60 * 60;
// 1 << 20 is 1,048,576 bytes (1 MiB), given to fetch() as its limit, so a longer feed fails
// instead of filling memory.
constexpr qint64 largestFeed = 1 << 20;

std::unique_ptr<UpdateWindows>& installedWindows()
{
    static std::unique_ptr<UpdateWindows> windows;
    return windows;
}

// A value of another type counts as not set, so the caller's default applies: on for checking, off
// for downloading.
std::optional<bool> storedBool(const QString& key)
{
    const QVariant value = preferences::copyValue(key, appDomain());
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

QString currentVersion()
{
    return infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QString::fromLatin1(shortVersion));
}

QString currentBuild()
{
    return infoString(QStringLiteral("CFBundleVersion")).value_or(QString());
}

// The app is in front: the Mac's active app, or one of its windows has the focus.
bool appIsActive()
{
    if (Workspace::shared().currentApp().active)
        return true;
    // qGuiApp is null when no QGuiApplication runs, and then there is no focus window to ask for.
    return qGuiApp && QGuiApplication::focusWindow();
}

QString checkFailed()
{
    return L("Tumblers couldn’t check for updates.");
}

QString installFailed()
{
    return L("The update couldn’t be installed.");
}

} // namespace

UpdateWindows* UpdateWindows::installed()
{
    return installedWindows().get();
}

std::unique_ptr<UpdateWindows> UpdateWindows::install(std::unique_ptr<UpdateWindows> windows)
{
    // After the swap `windows` holds the previous window, which goes to the caller; installing
    // null leaves the updater without a window.
    std::swap(installedWindows(), windows);
    return windows;
}

// One run from a check to its end. The id tells a resumed coroutine whether this is still its
// session, and the token stops the session's fetch. userInitiated may turn true midway, when the
// user joins a background check.
struct UpdaterController::Session {
    quint64 id = 0;
    bool userInitiated = false;
    CancelToken cancel;
};

UpdaterController::UpdaterController(UpdaterDelegate* delegate, QObject* parent) : QObject(parent), delegate_(delegate)
{
    content_.currentVersion = currentVersion();
    // Connected here and not in startUpdater(), so an update the user fetched without scheduled
    // checks still goes in at quit.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { quitting(QCoreApplication::applicationPid()); });
}

UpdaterController::~UpdaterController()
{
    // Ends a fetch under way without the signal and delegate call of endSession(). Coroutines that
    // resume later find their QPointer null and return.
    if (session_)
        session_->cancel.cancel();
    if (shown_)
        if (UpdateWindows* windows = UpdateWindows::installed())
            windows->close();
}

void UpdaterController::startUpdater()
{
    if (started_)
        return;
    started_ = true;
    startedAt_ = Clock::now();
    updates::logFirstLaunchAfterUpdate();
    // checkForUpdates() works before the updater is started, so an update may already be waiting;
    // clearing the leftovers then would remove its staged folder.
    if (!pending_)
        updates::removeLeftovers(bundlePath());
    schedule();
}

std::optional<QDateTime> UpdaterController::lastCheck() const
{
    const QVariant value = preferences::copyValue(lastCheckKey, appDomain());
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

void UpdaterController::setLastCheck(const QDateTime& when)
{
    preferences::setValue(lastCheckKey, when, appDomain());
}

bool UpdaterController::automaticallyChecks() const
{
    return storedBool(checksKey).value_or(true);
}

void UpdaterController::setAutomaticallyChecks(bool on)
{
    preferences::setValue(checksKey, on, appDomain());
    schedule();
}

bool UpdaterController::automaticallyDownloads() const
{
    return storedBool(downloadsKey).value_or(false);
}

void UpdaterController::setAutomaticallyDownloads(bool on)
{
    preferences::setValue(downloadsKey, on, appDomain());
}

// Replaces the timer with one for the next due time. It is called after each change to what that
// time depends on: the start, the switch for checking and the date of the last check.
void UpdaterController::schedule()
{
    delete timer_.data();
    nextCheck_.reset();
    if (!started_ || !automaticallyChecks())
        return;
    const QDateTime now = Clock::now();
    const std::optional<QDateTime> last = lastCheck();
    QDateTime due = last ? last->addSecs(day) : now;
    // A clock set back never puts the next check more than a day away; a launch waits a minute.
    due = std::min(due, now.addSecs(day));
    // Example: the last check was 30 hours ago and the app started 10 seconds ago. The check was
    // due 6 hours ago, the start allows it in 50 seconds, so it waits 50 seconds. A last check
    // dated 3 days ahead would be due in 4 days and is brought back to one day by the line above.
    due = std::max({due, startedAt_.addSecs(60), now});
    nextCheck_ = due;
    auto* timer = new QObject(this);
    timer_ = timer;
    Clock::after(Duration(now.msecsTo(due)), timer, [this] {
        startTask([self = QPointer<UpdaterController>(this)]() -> QCoro::Task<> {
            if (self)
                co_await self->checkInBackground();
        });
    });
}

QNetworkAccessManager& UpdaterController::network()
{
    // Made on first use and owned by the controller as its child, so it needs no delete.
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    return *network_;
}

bool UpdaterController::isAnnouncedOnly() const
{
    return session_ && content_.step == UpdateStep::available && !shown_;
}

bool UpdaterController::isCurrent(quint64 session) const
{
    return session_ && session_->id == session;
}

// Replaces the session and resets the content, without cancelling the old session's token: callers
// do that first. Ids count up from 1 and are not used again, so a coroutine of an earlier session
// cannot take the new one for its own.
void UpdaterController::begin(bool userInitiated)
{
    session_ = std::make_unique<Session>();
    session_->id = ++sessions_;
    session_->userInitiated = userInitiated;
    shown_ = userInitiated;
    content_ = UpdateWindowContent{};
    content_.currentVersion = currentVersion();
}

void UpdaterController::setStep(UpdateStep step)
{
    content_.step = step;
    Q_EMIT contentChanged();
    if (shown_)
        showWindow();
}

void UpdaterController::showWindow()
{
    if (UpdateWindows* windows = UpdateWindows::installed())
        windows->show(content_, *this);
}

// A session out of the user's sight leaves only the log line and ends. One in the window stays at
// `failed`, with the reason, until it is dismissed.
void UpdaterController::fail(const QString& problem, const QString& detail)
{
    qCWarning(logUpdates).noquote() << problem << detail;
    if (!shown_) {
        endSession();
        return;
    }
    content_.problem = problem;
    content_.detail = detail;
    setStep(UpdateStep::failed);
}

// The session is reset before the signal, the window and the delegate are called, so a call back
// into endSession() from any of them, such as through dismiss(), returns at the first test.
// pending_ is left alone: an unpacked update still goes in at quit.
void UpdaterController::endSession()
{
    if (!session_)
        return;
    session_->cancel.cancel();
    session_.reset();
    const bool wasShown = shown_;
    shown_ = false;
    content_ = UpdateWindowContent{};
    content_.currentVersion = currentVersion();
    Q_EMIT contentChanged();
    if (wasShown)
        if (UpdateWindows* windows = UpdateWindows::installed())
            windows->close();
    if (delegate_)
        delegate_->sessionWillEnd();
}

void UpdaterController::checkForUpdates()
{
    if (session_) {
        if (!isAnnouncedOnly()) {
            // A session under way comes forward in the window.
            session_->userInitiated = true;
            shown_ = true;
            showWindow();
            // A check still reading the feed needs no call here: runCheck() looks at userInitiated
            // only after the fetch and then tells the delegate itself.
            if (content_.step == UpdateStep::available && delegate_)
                delegate_->userAttended(*content_.update);
            return;
        }
        // An update the app announced: the feed is read afresh, in the window this time.
        session_->cancel.cancel();
        session_.reset();
    }
    begin(true);
    // An update already unpacked is offered straight away, without reading the feed again.
    if (pending_) {
        content_.update = pending_;
        setStep(UpdateStep::ready);
        return;
    }
    setStep(UpdateStep::checking);
    startTask([self = QPointer<UpdaterController>(this), id = session_->id]() -> QCoro::Task<> {
        if (self)
            co_await self->runCheck(id);
    });
}

QCoro::Task<> UpdaterController::checkInBackground()
{
    // An update already on its way, or the user in the window, waits for the next day's check.
    if ((session_ && !isAnnouncedOnly()) || pending_) {
        // The date moves on although nothing was read. Otherwise the check would still be overdue,
        // and schedule() would fire it again at once, over and over.
        setLastCheck(Clock::now());
        schedule();
        co_return;
    }
    // An update the app announces is looked for afresh: the feed may name a newer one, or none.
    if (session_)
        session_->cancel.cancel();
    begin(false);
    setStep(UpdateStep::checking);
    co_await runCheck(session_->id);
}

QCoro::Task<> UpdaterController::runCheck(quint64 id)
{
    QPointer<UpdaterController> self(this);
    // Noted before the feed is read, so a check that fails also waits a day before the next
    // scheduled one.
    setLastCheck(Clock::now());
    schedule();

    const QUrl feed(infoString(updateFeedURLKey).value_or(QString()), QUrl::StrictMode);
    if (!updates::isFeedAddress(feed)) {
        fail(checkFailed(), L("This build names no update feed that Tumblers can read."));
        co_return;
    }
    // The key is needed only in download(), but a build that could not verify an archive should
    // not offer one.
    if (!ed25519::decodePublicKey(infoString(updatePublicKeyKey).value_or(QString()))) {
        fail(checkFailed(), L("This build’s update key is not an Ed25519 public key."));
        co_return;
    }
    // Arguments as named values: temporaries of a co_await expression are not kept safely by every compiler.
    const CancelToken cancel = session_->cancel;
    const updates::Fetched fetched = co_await updates::fetch(network(), feed, largestFeed, cancel);
    // `self` comes first, as the other tests read members. A session that was replaced or
    // cancelled must not touch the content, which may belong to a newer one.
    if (!self || !isCurrent(id) || fetched.cancelled)
        co_return;
    if (!fetched.problem.isEmpty()) {
        fail(checkFailed(), L("The update feed could not be read. %1").arg(fetched.problem));
        co_return;
    }
    const updates::ParsedFeed parsed = updates::parseFeed(fetched.data, feed);
    if (!parsed.update) {
        fail(checkFailed(), L("The update feed could not be read (%1).").arg(parsed.problem));
        co_return;
    }
    const AppUpdate& update = *parsed.update;
    // Read after the await, so a user who joined a background check meanwhile gets the answer in
    // the window.
    const bool user = session_->userInitiated;
    if (!updates::isNewer(update, currentVersion(), currentBuild())) {
        if (user)
            setStep(UpdateStep::upToDate);
        else
            endSession();
        co_return;
    }
    // Skipping holds for background checks only, and for that one version: with 1.2 skipped, 1.3
    // is still announced, and a check by the user shows 1.2 too.
    if (!user && preferences::copyValue(skippedKey, appDomain()).toString() == update.version) {
        endSession();
        co_return;
    }
    content_.update = update;
    if (!user && automaticallyDownloads()) {
        // Awaited rather than started as a task of its own, so checkInBackground() ends only when
        // the download has. shown_ stays false, which keeps it quiet.
        co_await download(id);
        co_return;
    }
    // The delegate is asked only about updates found in the background; the user's own check, or
    // having no delegate, shows the window.
    const bool shows = user || !delegate_ || delegate_->showsScheduledUpdate(update, appIsActive());
    // The delegate's answer may have ended the session. `update` refers to the local `parsed`, not
    // to content_, so it stays valid even then.
    if (!isCurrent(id))
        co_return;
    // Has to be set before setStep(), which brings up the window only when shown_ is true.
    shown_ = shows;
    if (delegate_)
        delegate_->willHandleUpdate(update, shows);
    setStep(UpdateStep::available);
    if (user && delegate_)
        delegate_->userAttended(update);
}

void UpdaterController::install()
{
    if (!session_ || content_.step != UpdateStep::available || !content_.update)
        return;
    session_->userInitiated = true;
    shown_ = true;
    if (delegate_)
        delegate_->userAttended(*content_.update);
    // The task carries the id of this session, so if the session ends before the task gets going,
    // download() returns at its first test.
    startTask([self = QPointer<UpdaterController>(this), id = session_->id]() -> QCoro::Task<> {
        if (self)
            co_await self->download(id);
    });
}

QCoro::Task<> UpdaterController::download(quint64 id)
{
    QPointer<UpdaterController> self(this);
    if (!isCurrent(id) || !content_.update)
        co_return;
    // A copy, because content_ is reset when the session ends, which can happen during any await
    // below.
    const AppUpdate update = *content_.update;
    const std::optional<QByteArray> key = ed25519::decodePublicKey(infoString(updatePublicKeyKey).value_or(QString()));
    if (!key) {
        fail(installFailed(), L("This build’s update key is not an Ed25519 public key."));
        co_return;
    }
    content_.received = 0;
    setStep(UpdateStep::downloading);
    const CancelToken cancel = session_->cancel;
    // Runs as bytes arrive, possibly after the session or the controller is gone, so it checks
    // both before it touches the content.
    const std::function<void(qint64)> progress = [self, id](qint64 received) {
        if (!self || !self->isCurrent(id))
            return;
        self->content_.received = received;
        Q_EMIT self->contentChanged();
        if (self->shown_)
            self->showWindow();
    };
    // The size the feed names is the limit. For 5,000 bytes, a 5,001st fails in fetch() and a
    // download of 4,999 fails at the size test below, so only the exact length goes on.
    const updates::Fetched fetched =
        co_await updates::fetch(network(), update.archiveURL, update.archiveSize, cancel, progress);
    if (!self || !isCurrent(id) || fetched.cancelled)
        co_return;
    if (!fetched.problem.isEmpty()) {
        fail(installFailed(), L("The download failed. %1").arg(fetched.problem));
        co_return;
    }
    if (fetched.data.size() != update.archiveSize) {
        const QLocale locale;
        fail(installFailed(), L("The download is %1 bytes, but the update feed says %2.")
                                  .arg(locale.toString(fetched.data.size()), locale.toString(update.archiveSize)));
        co_return;
    }

    // Nothing of the archive is unpacked, or even listed, before its signature holds.
    setStep(UpdateStep::verifying);
    // Verified on a pool thread so a large archive does not hold up the event loop. The lambda has
    // its own copies, which share the bytes, and so does not depend on this coroutine's variables.
    QFuture<bool> verification = QtConcurrent::run(
        [data = fetched.data, signature = update.signature, key = *key] { return ed25519::verify(data, signature, key); });
    const bool valid = co_await verification;
    if (!self || !isCurrent(id))
        co_return;
    if (!valid) {
        fail(installFailed(), L("Its signature doesn’t match this build’s key, so it may have been damaged or altered. "
                                "Nothing was installed."));
        co_return;
    }

    setStep(UpdateStep::unpacking);
    // The file goes away with this object on each way out of the coroutine, so it has to live
    // until unpack() is done with it.
    QTemporaryFile archive(QDir::temp().filePath(QStringLiteral("tumblers-update-XXXXXX")));
    // A full disk can show up as a short write or only when the buffer is flushed, so both are
    // tested.
    if (!archive.open() || archive.write(fetched.data) != fetched.data.size() || !archive.flush()) {
        fail(installFailed(), L("The download could not be saved."));
        co_return;
    }
    archive.close();
    const QString staged = updates::stagedPath(bundlePath());
    // unpack() wants a destination that does not exist, so a folder from an earlier attempt goes
    // first. isDir() follows links, hence the second test: a link's target is not emptied.
    if (QFileInfo(staged).isDir() && !QFileInfo(staged).isSymLink())
        QDir(staged).removeRecursively();
    const QString archiveFile = archive.fileName();
    const std::optional<QString> problem = co_await updates::unpack(archiveFile, staged);
    if (!self)
        co_return;
    if (!isCurrent(id)) {
        if (!problem)
            QDir(staged).removeRecursively();
        co_return;
    }
    if (problem) {
        fail(installFailed(), *problem);
        co_return;
    }
    // From here on the update no longer depends on the session: ending it leaves pending_ and the
    // staged folder for installPendingUpdate().
    pending_ = update;
    qCInfo(logUpdates).noquote() << "update" << update.version << "unpacked; it goes in at quit";
    setStep(UpdateStep::ready);
    // Downloaded by itself, the update goes in at quit without a word.
    if (!shown_)
        endSession();
}

void UpdaterController::skipThisVersion()
{
    if (content_.step != UpdateStep::available || !content_.update)
        return;
    // Stored before endSession(), which clears the content the version is read from.
    preferences::setValue(skippedKey, content_.update->version, appDomain());
    endSession();
}

void UpdaterController::quitAndInstall()
{
    if (!pending_)
        return;
    endSession();
    // Remembered for quitting(), which aboutToQuit calls; ending the session above does not clear
    // it.
    relaunch_ = true;
    Application::terminate();
}

void UpdaterController::dismiss()
{
    endSession();
}

bool UpdaterController::installPendingUpdate()
{
    if (!pending_)
        return false;
    const QString bundle = bundlePath();
    const bool installed = updates::swapIn(updates::stagedPath(bundle), bundle);
    if (installed) {
        qCInfo(logUpdates).noquote() << "update" << pending_->version << "installed";
        updates::noteInstalled(pending_->version, currentVersion());
    }
    // Cleared whether or not the swap worked, so a second call returns false and does not try
    // again.
    pending_.reset();
    return installed;
}

void UpdaterController::quitting(qint64 pid)
{
    // Taken and cleared first, so a second call does not start the app twice. The executable is
    // looked up only after the install, in whichever bundle is then in place.
    const bool relaunch = relaunch_;
    relaunch_ = false;
    installPendingUpdate();
    // Asked to quit and install, the app comes back: the new bundle's, or the old one's when the update
    // could not go in.
    if (relaunch)
        updates::relaunchAfter(pid, updates::bundleExecutable(bundlePath()));
}

} // namespace tumblers::platform
