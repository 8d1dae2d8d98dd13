#include "app/tumblers_app.h"

#include "app/app_delegate.h"
#include "app/hooks.h"
#include "model/hotkeys/tumblers_shortcuts.h"
#include "model/onboarding/welcome_keys.h"
#include "platform/runtime/intents.h"
#include "platform/apps/application.h"
#include "platform/core/home.h"
#include "platform/apps/process_info.h"
#include "support/logging.h"
#include "system/tools/command.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tumblers {

namespace {
// Whether a folder is this user's alone: a directory (not a link) that this user owns and nobody else
// may enter; `tighten` first takes the others' rights away from a folder of this user's.
bool isPrivateFolder(const QString& path, bool tighten)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    return tighten && ::chmod(encoded.constData(), 0700) == 0;
}

// Whether the other end of a local socket runs as this user.
bool isSameUser(QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t quitSignals = 0;

// The first quit signal starts the quit the event loop runs; a second one ends the app at once, as the
// signal's default would (the journals keep what was not put back for the next launch).
void onSignal(int signal)
{
    if (quitSignals != 0) {
        Command::killAllFromSignalHandler();
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    quitSignals = 1;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

constexpr qsizetype maximumMessage = 1 << 20;
constexpr std::chrono::seconds idleConnection{3};

void tumblersAppNote(const QString& message)
{
    qCInfo(logApp).noquote() << message;
}
} // namespace

TumblersApp::TumblersApp() = default;

TumblersApp::~TumblersApp()
{
    server_.close();
    if (folder_ >= 0)
        ::close(folder_);
}

QList<QUrl> TumblersApp::linksIn(const QStringList& arguments, QStringList* unread)
{
    QList<QUrl> links;
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String("tumblers"), Qt::CaseInsensitive) == 0)
            links.append(url);
        else if (unread && argument.startsWith(QLatin1String("tumblers:"), Qt::CaseInsensitive))
            unread->append(argument);
    }
    return links;
}

std::optional<QString> TumblersApp::instanceFolder()
{
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime, false)) {
        // One folder per simulated Mac, however its folder is reached.
        QDir().mkpath(platform::home());
        QString canonical = QFileInfo(platform::home()).canonicalFilePath();
        if (canonical.isEmpty())
            canonical = platform::home();
        const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256);
        candidates.append(runtime + QStringLiteral("/tumblers-") + QString::fromLatin1(digest.toHex().left(16)));
    }
    candidates.append(platform::home() + QStringLiteral("/.instance"));
    for (const QString& folder : candidates) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        if (isPrivateFolder(folder, true))
            return folder;
    }
    return std::nullopt;
}

QString TumblersApp::socketIn(const QString& folder)
{
    const QString path = folder + QStringLiteral("/socket");
    // The server binds in a temporary folder beside the path ("socket-XXXXXX/s") and renames it.
    constexpr qsizetype besides = 10;
    if (QFile::encodeName(path).size() + besides < qsizetype(sizeof(sockaddr_un::sun_path)))
        return path;
    // Too long for a socket's address: reach the folder through a descriptor held for the whole run.
    if (folder_ < 0)
        folder_ = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return QStringLiteral("/proc/self/fd/%1/socket").arg(folder_);
}

std::optional<int> TumblersApp::claimInstance(const QStringList& arguments)
{
    // A request that does not read ends here, as a tool's misuse does, before any instance hears of it.
    if (const auto problem = unreadableRequest(arguments)) {
        std::fprintf(stderr, "Tumblers: %s\n%s\n", qPrintable(*problem), usageLine());
        return 2;
    }
    const auto folder = instanceFolder();
    if (!folder) {
        std::fprintf(stderr, "Tumblers: no private folder for the single-instance socket in %s\n",
                     qPrintable(platform::home()));
        return 1;
    }
    const QString socketPath = socketIn(*folder);
    // The running instance holds the lock for as long as it runs; the system lets it go when it ends.
    lock_ = ::open(QFile::encodeName(*folder + QStringLiteral("/lock")).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        const bool otherRuns = lock_ >= 0 && errno == EWOULDBLOCK;
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
        // A launch that a request started for itself ends here when another won the race to run: the
        // request goes to the winner, and nothing asks it to reopen.
        if (otherRuns && arguments == QStringList{QString::fromLatin1(startedForRequest)})
            return 0;
        if (otherRuns)
            return handOver(socketPath, arguments);
        std::fprintf(stderr, "Tumblers: cannot lock %s/lock: %s\n", qPrintable(*folder), std::strerror(errno));
        return 1;
    }

    // An action for Shortcuts starts the app, as the system does, and is then handed to it.
    if (shortcutsRequest(arguments)) {
        ::close(lock_);
        lock_ = -1;
        // The app runs on its own: it keeps none of this launch's output streams open.
        QProcess app;
        app.setProgram(QCoreApplication::applicationFilePath());
        app.setArguments({QString::fromLatin1(startedForRequest)});
        app.setStandardInputFile(QProcess::nullDevice());
        app.setStandardOutputFile(QProcess::nullDevice());
        app.setStandardErrorFile(QProcess::nullDevice());
        if (!app.startDetached()) {
            std::fprintf(stderr, "Tumblers: could not start the app\n");
            return 1;
        }
        return handOver(socketPath, arguments);
    }

    // No instance runs: a socket left by a run that ended is stale.
    QLocalServer::removeServer(socketPath);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath))
        qCWarning(logApp).noquote()
            << QStringLiteral("could not listen for other launches: %1").arg(server_.errorString());
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            // Launches of this user only.
            if (!isSameUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
            // A launch sends its message at once; a connection that holds back is dropped.
            auto* idle = new QTimer(socket);
            idle->setObjectName(QStringLiteral("idle"));
            idle->setSingleShot(true);
            connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
            idle->start(idleConnection);
        }
    });

    installHooks();
    TumblersShortcuts::registerAll();
    delegate_ = std::make_unique<AppDelegate>();
    platform::Application::setTerminationHandler([this] { return delegate_->applicationShouldTerminate(); });
    quitOnSignals();
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delegate_->applicationWillTerminate(); });
    return std::nullopt;
}

const char* TumblersApp::usageLine()
{
    return "usage: Tumblers --intents | --intent <action> [name=value …] | --say \"<phrase>\"";
}

std::optional<int> TumblersApp::answerCommandLine(const QStringList& given)
{
    // Qt's own options, which the application object takes out of the arguments, and whether each takes
    // the argument after it.
    static const std::pair<const char*, bool> qtOptions[] = {
        {"-platform", true},  {"-platformpluginpath", true}, {"-platformtheme", true}, {"-plugin", true},
        {"-qwindowgeometry", true}, {"-qwindowicon", true},  {"-qwindowtitle", true},  {"-geometry", true},
        {"-icon", true},      {"-title", true},    {"-session", true},      {"-style", true},
        {"-stylesheet", true}, {"-display", true}, {"-name", true},         {"-visual", true},
        {"-reverse", false},  {"-testability", false}, {"-widgetcount", false}, {"-nograb", false},
        {"-dograb", false},   {"-qmljsdebugger", false},
    };
    QStringList arguments;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const auto qt = std::find_if(std::begin(qtOptions), std::end(qtOptions), [&](const auto& option) {
            const QLatin1String name(option.first);
            return given[i] == name || given[i].startsWith(name + QLatin1Char('='));
        });
        if (qt == std::end(qtOptions))
            arguments.append(given[i]);
        else if (qt->second && !given[i].contains(u'='))
            ++i;
    }
    // A request of Shortcuts takes the rest of the line as its own.
    if (shortcutsRequest(arguments) || unreadableRequest(arguments))
        return std::nullopt;
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::printf("usage: Tumblers [tumblers://<switch, mode or window>[/<action>][?<query>] …]\n"
                    "%s\n"
                    "       Tumblers --help | -h\n"
                    "\n"
                    "Starts Tumblers for the simulated Mac in TUMBLERS_HOME, or hands the links to the instance\n"
                    "already running there, e.g. tumblers://dark-mode/on, tumblers://palette or\n"
                    "tumblers://settings/general. --intents lists the Shortcuts actions with their values and\n"
                    "phrases, --intent runs one and prints its result (exit 0, 1 or 2), --say runs an app\n"
                    "shortcut by its phrase.\n",
                    QByteArray(usageLine()).replace("usage: ", "       ").constData());
        return 0;
    }
    for (const QString& argument : std::as_const(arguments)) {
        const bool known = argument.startsWith(QLatin1String("tumblers:"), Qt::CaseInsensitive) ||
                           argument == QLatin1String(startedForRequest) ||
                           argument == QLatin1String(WelcomeKeys::renderUIArgument);
        if (!known && argument.startsWith(u'-')) {
            std::fprintf(stderr, "Tumblers: unknown option \"%s\" (Tumblers --help lists what it takes).\n",
                         qPrintable(argument));
            return 2;
        }
    }
    return std::nullopt;
}

std::optional<QString> TumblersApp::unreadableRequest(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString& first = arguments.first();
    if (first == QLatin1String("--intents") && arguments.size() > 1)
        return QStringLiteral("--intents takes nothing after it.");
    if (first == QLatin1String("--intent")) {
        if (arguments.size() < 2 || arguments[1].trimmed().isEmpty() || arguments[1].startsWith(u'-'))
            return QStringLiteral("--intent needs an action.");
        QStringList names;
        for (const QString& argument : arguments.mid(2)) {
            const QString name = argument.section(u'=', 0, 0);
            if (argument.contains(u'=') && names.contains(name))
                return QStringLiteral("“%1” is given twice.").arg(name);
            names.append(name);
        }
    }
    if (first == QLatin1String("--say")) {
        if (arguments.size() < 2 || arguments[1].trimmed().isEmpty())
            return QStringLiteral("--say needs a phrase.");
        if (arguments.size() > 2)
            return QStringLiteral("--say takes one phrase: put it in quotes.");
    }
    return std::nullopt;
}

std::optional<QJsonObject> TumblersApp::shortcutsRequest(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString& first = arguments.first();
    if (first == QLatin1String("--intents"))
        return QJsonObject{{QStringLiteral("intents"), true}};
    if (first == QLatin1String("--intent") && arguments.size() >= 2)
        return QJsonObject{{QStringLiteral("intent"), arguments[1]},
                           {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments.mid(2))}};
    if (first == QLatin1String("--say") && arguments.size() == 2)
        return QJsonObject{{QStringLiteral("say"), arguments[1]}};
    return std::nullopt;
}

std::optional<int> TumblersApp::handOver(const QString& socketPath, const QStringList& arguments)
{
    QJsonArray urls;
    // Encoded, so that the receiver reads each link as this launch did; one that does not read goes as
    // written, for the receiver to log.
    QStringList unread;
    for (const QUrl& url : linksIn(arguments, &unread))
        urls.append(url.toString(QUrl::FullyEncoded));
    for (const QString& link : unread)
        urls.append(link);
    const std::optional<QJsonObject> request = shortcutsRequest(arguments);
    QJsonObject message;
    if (request)
        message = *request;
    else if (urls.isEmpty())
        message.insert(QStringLiteral("reopen"), true);
    else
        message.insert(QStringLiteral("urls"), urls);

    // The running instance may be starting, or busy: it gets 10 s to take the connection.
    QElapsedTimer waited;
    waited.start();
    bool said = false;
    for (;;) {
        QLocalSocket running;
        running.connectToServer(socketPath);
        if (running.waitForConnected(1000)) {
            if (!isSameUser(running)) {
                std::fprintf(stderr, "Tumblers: %s belongs to another user; nothing was handed over\n",
                             qPrintable(socketPath));
                return 1;
            }
            running.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
            running.waitForBytesWritten(3000);
            if (request) {
                // The answer comes once the action has run: its text and the status to end with.
                QElapsedTimer answering;
                answering.start();
                while (!running.canReadLine() && running.state() == QLocalSocket::ConnectedState &&
                       answering.elapsed() < 600'000)
                    running.waitForReadyRead(1000);
                const QJsonObject answer = QJsonDocument::fromJson(running.readLine()).object();
                running.disconnectFromServer();
                if (!answer.contains(QStringLiteral("status"))) {
                    std::fprintf(stderr, "Tumblers: the running instance did not answer\n");
                    return 1;
                }
                const QString text = answer.value(QStringLiteral("text")).toString();
                const int status = answer.value(QStringLiteral("status")).toInt();
                if (!text.isEmpty())
                    std::fprintf(status == 0 ? stdout : stderr, "%s\n", qPrintable(text));
                return status;
            }
            // The running instance answers once it has the message.
            const bool answered = running.waitForReadyRead(10'000) && running.readLine().trimmed() == "ok";
            running.disconnectFromServer();
            if (answered)
                return 0;
            std::fprintf(stderr, "Tumblers: the running instance did not answer\n");
            return 1;
        }
        if (waited.elapsed() > 10'000) {
            std::fprintf(stderr, "Tumblers: the running instance does not answer: %s\n",
                         qPrintable(running.errorString()));
            return 1;
        }
        if (!std::exchange(said, true))
            std::fprintf(stderr, "Tumblers: waiting for the running instance to answer\n");
        QThread::msleep(100);
    }
}

void TumblersApp::readMessage(QLocalSocket* socket)
{
    if (socket->bytesAvailable() > maximumMessage) {
        socket->abort();
        return;
    }
    if (!socket->canReadLine())
        return;
    if (auto* idle = socket->findChild<QTimer*>(QStringLiteral("idle"), Qt::FindDirectChildrenOnly))
        idle->stop();
    const QJsonObject message = QJsonDocument::fromJson(socket->readLine()).object();
    if (answerShortcuts(socket, message))
        return;
    socket->write("ok\n");
    // One message per connection: the answer ends it.
    socket->disconnectFromServer();
    if (message.value(QStringLiteral("reopen")).toBool()) {
        delegate_->applicationShouldHandleReopen();
        return;
    }
    QStringList urls;
    for (const QJsonValue& value : message.value(QStringLiteral("urls")).toArray())
        urls.append(value.toString());
    openLinks(urls);
}

void TumblersApp::openLinks(const QStringList& arguments)
{
    QStringList unread;
    const QList<QUrl> links = linksIn(arguments, &unread);
    for (const QString& link : unread)
        tumblersAppNote(QStringLiteral("a link that does not read was ignored: %1").arg(link));
    if (!links.isEmpty())
        delegate_->openURLs(links);
}

bool TumblersApp::answerShortcuts(QLocalSocket* socket, const QJsonObject& message)
{
    QPointer<QLocalSocket> asker = socket;
    auto answer = [asker](platform::Intents::Answer answer) {
        if (!asker)
            return;
        const QJsonObject reply{{QStringLiteral("status"), answer.status}, {QStringLiteral("text"), answer.text}};
        asker->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
        asker->flush();
    };
    if (message.value(QStringLiteral("intents")).toBool()) {
        platform::Intents::list(answer);
        return true;
    }
    if (message.contains(QStringLiteral("intent"))) {
        QStringList arguments;
        for (const QJsonValue& value : message.value(QStringLiteral("arguments")).toArray())
            arguments.append(value.toString());
        platform::Intents::run(message.value(QStringLiteral("intent")).toString(), arguments, answer);
        return true;
    }
    if (message.contains(QStringLiteral("say"))) {
        platform::Intents::say(message.value(QStringLiteral("say")).toString(), answer);
        return true;
    }
    return false;
}

void TumblersApp::finishLaunching(const QStringList& arguments)
{
    delegate_->applicationDidFinishLaunching();
    openLinks(arguments);
}

void TumblersApp::quitOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        [[maybe_unused]] auto read = ::read(signalPipe[0], &byte, 1);
        platform::Application::terminate();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace tumblers
