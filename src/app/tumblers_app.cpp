#include "app/tumblers_app.h"

#include "app/app_delegate.h"
#include "platform/application.h"
#include "platform/home.h"
#include "views/menubar/link_windows.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tumblers {

namespace {
// One server name per simulated Mac.
QString serverName()
{
    const QByteArray digest = QCryptographicHash::hash(platform::home().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("tumblers-") + QString::fromLatin1(digest.toHex().left(16));
}

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

constexpr qsizetype maximumMessage = 1 << 20;
} // namespace

TumblersApp::TumblersApp() = default;

TumblersApp::~TumblersApp() = default;

QList<QUrl> TumblersApp::linksIn(const QStringList& arguments)
{
    QList<QUrl> links;
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String("tumblers"), Qt::CaseInsensitive) == 0)
            links.append(url);
    }
    return links;
}

bool TumblersApp::claimInstance(const QStringList& arguments)
{
    const QString name = serverName();
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(1000)) {
        QJsonArray urls;
        for (const QUrl& url : linksIn(arguments))
            urls.append(url.toString());
        QJsonObject message;
        if (urls.isEmpty())
            message.insert(QStringLiteral("reopen"), true);
        else
            message.insert(QStringLiteral("urls"), urls);
        probe.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
        probe.waitForBytesWritten(3000);
        probe.waitForReadyRead(3000); // the running instance answers once it has the message
        probe.disconnectFromServer();
        return false;
    }

    // Nobody answers: a server file left by a crashed run is stale.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name))
        qWarning("Tumblers: could not listen for other launches: %s", qPrintable(server_.errorString()));
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        }
    });

    delegate_ = std::make_unique<AppDelegate>();
    installLinkWindows();
    platform::Application::setTerminationHandler([this] { return delegate_->applicationShouldTerminate(); });
    quitOnSignals();
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delegate_->applicationWillTerminate(); });
    return true;
}

void TumblersApp::readMessage(QLocalSocket* socket)
{
    if (socket->bytesAvailable() > maximumMessage) {
        socket->abort();
        return;
    }
    if (!socket->canReadLine())
        return;
    const QJsonObject message = QJsonDocument::fromJson(socket->readLine()).object();
    socket->write("ok\n");
    socket->flush();
    if (message.value(QStringLiteral("reopen")).toBool()) {
        delegate_->applicationShouldHandleReopen();
        return;
    }
    QStringList urls;
    for (const QJsonValue& value : message.value(QStringLiteral("urls")).toArray())
        urls.append(value.toString());
    const QList<QUrl> links = linksIn(urls);
    if (!links.isEmpty())
        delegate_->openURLs(links);
}

void TumblersApp::finishLaunching(const QStringList& arguments)
{
    delegate_->applicationDidFinishLaunching();
    const QList<QUrl> links = linksIn(arguments);
    if (!links.isEmpty())
        delegate_->openURLs(links);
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
}

} // namespace tumblers
