#pragma once

#include <QJsonObject>
#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace tumblers {

class AppDelegate;

// The app's entry type: one instance per simulated Mac. A second launch hands its tumblers: links
// to the running instance (or asks it to reopen) and ends.
class TumblersApp : public QObject {
    Q_OBJECT
public:
    TumblersApp();
    ~TumblersApp() override;

    // Becomes the running instance, or hands `arguments` to the one already running. Empty when this
    // process is the running instance; otherwise the status it ends with (0 once the other instance has
    // the arguments).
    std::optional<int> claimInstance(const QStringList& arguments);

    // Called once the event loop runs: finishes launching and opens the links of this launch.
    void finishLaunching(const QStringList& arguments);

    // The tumblers: links among `arguments`; those that do not read as a URL go to `unread`.
    static QList<QUrl> linksIn(const QStringList& arguments, QStringList* unread = nullptr);

    // The private folder (mode 0700, this user's) of the single-instance socket and lock of this
    // simulated Mac: under $XDG_RUNTIME_DIR when that is the user's own private folder, else in the
    // simulated Mac's folder. Empty when neither can be made private.
    static std::optional<QString> instanceFolder();

    // Why a request of Shortcuts among `arguments` does not read ("--intent" without an action, "--say"
    // without one phrase, a parameter given twice …); nothing when it reads or there is none.
    static std::optional<QString> unreadableRequest(const QStringList& arguments);
    // The line that says how a request of Shortcuts is written.
    static const char* usageLine();

    // What the command line alone answers, before the application object or anything of the simulated
    // Mac is made: "--help" or "-h" prints the forms the app takes and ends with 0; an option that
    // neither the app nor Qt knows is refused in one line and ends with 2. Nothing when the app goes on
    // (a request of Shortcuts is read by claimInstance). `given` is the whole command line after the
    // program's name, Qt's options included.
    static std::optional<int> answerCommandLine(const QStringList& given);

    // The one argument of an app that a request of Shortcuts started because none ran: when several
    // requests at once start several, those that find another running end without a word to it.
    static constexpr const char* startedForRequest = "--started-for-request";

private:
    // "--intents", "--intent <action> name=value…" or "--say <phrase>": a request of Shortcuts.
    static std::optional<QJsonObject> shortcutsRequest(const QStringList& arguments);
    std::optional<int> handOver(const QString& socketPath, const QStringList& arguments);
    void readMessage(class QLocalSocket* socket);
    void openLinks(const QStringList& arguments);
    // The single-instance socket's path in `folder`, short enough for a socket's address.
    QString socketIn(const QString& folder);
    // Hands a request of Shortcuts to the system's side and answers on the socket once it is done.
    bool answerShortcuts(class QLocalSocket* socket, const QJsonObject& message);
    void quitOnSignals();

    std::unique_ptr<AppDelegate> delegate_;
    QLocalServer server_;
    // Held for the whole run: whoever holds its lock is the running instance.
    int lock_ = -1;
    // The instance folder, open when its path is too long to name the socket.
    int folder_ = -1;
};

} // namespace tumblers
