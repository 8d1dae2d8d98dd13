/*
 * Answers HTTP requests on a local TCP server, so that a test can see what a client sent and
 * choose what it gets back. Each connection gathers its bytes in its own buffer until a whole
 * request is there; the request is then recorded and answered from the state that reply() or
 * replySlowly() last set. Everything runs on Qt signals, so an event loop must turn before a
 * request is seen.
 */
#include "kit/fake_feedback_service.h"

#include <QTcpSocket>

#include <memory>

namespace tumblers::testing {

FakeService::FakeService()
{
    // No port is given, so the system picks a free one, which base() reads back.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Shared with the handler below, so that a request arriving in pieces is kept between
            // reads.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                answerWhenComplete(socket, *buffer);
            });
        }
    });
}

QUrl FakeService::base(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void FakeService::reply(int status, QByteArray body, QByteArray type, bool announceLength)
{
    status_ = status;
    body_ = std::move(body);
    type_ = std::move(type);
    announceLength_ = announceLength;
    // Ends an earlier replySlowly(), which answerWhenComplete() would otherwise put first.
    slowLength_ = -1;
}

void FakeService::replySlowly(int status, qint64 length)
{
    status_ = status;
    type_ = "application/json";
    slowLength_ = length;
}

// After replySlowly(200, 3) a request holds one byte of its body, and two calls here complete it.
void FakeService::trickle()
{
    for (QTcpSocket* socket : std::as_const(slow_)) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->write(" ");
    }
}

void FakeService::answerWhenComplete(QTcpSocket* socket, const QByteArray& buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // With the blank line at 50 and a length of 10, the request is whole at 64 bytes. Without the
    // header the length is 0.
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    requests_.append(request);
    if (slowLength_ >= 0) {
        // The blank at the end is the body's first byte; the socket stays open for trickle().
        socket->write("HTTP/1.1 " + QByteArray::number(status_) + " Answer\r\nContent-Type: " + type_ +
                      "\r\nContent-Length: " + QByteArray::number(slowLength_) + "\r\n\r\n ");
        slow_.append(socket);
        return;
    }
    if (!announceLength_) {
        socket->write("HTTP/1.1 " + QByteArray::number(status_) + " Answer\r\nContent-Type: " + type_ +
                      "\r\nConnection: close\r\n\r\n" + body_);
        socket->disconnectFromHost();
        return;
    }
    socket->write("HTTP/1.1 " + QByteArray::number(status_) + " Answer\r\nContent-Type: " + type_ +
                  "\r\nContent-Length: " + QByteArray::number(body_.size()) +
                  "\r\nSet-Cookie: session=1\r\nConnection: close\r\n\r\n" + body_);
    socket->disconnectFromHost();
}

} // namespace tumblers::testing
