#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace tumblers::testing {

// A feedback service on 127.0.0.1: records each request and answers with a fixed status and body.
class FakeService : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    FakeService();

    // The service's address, with an optional path.
    QUrl base(const QString& path = {}) const;
    // The answer to every following request; without `announceLength` the body's end is the
    // connection's close.
    void reply(int status, QByteArray body, QByteArray type = "application/json", bool announceLength = true);
    // Every following request is answered with a head that announces `length` bytes and with one
    // byte of the body; the rest comes one byte per call to trickle().
    void replySlowly(int status, qint64 length);
    void trickle();
    const QList<Request>& requests() const { return requests_; }

private:
    void answerWhenComplete(QTcpSocket* socket, const QByteArray& buffer);

    QTcpServer server_;
    int status_ = 200;
    QByteArray body_;
    QByteArray type_;
    bool announceLength_ = true;
    qint64 slowLength_ = -1;
    QList<QTcpSocket*> slow_;
    QList<Request> requests_;
};

} // namespace tumblers::testing
