#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>

class QNetworkAccessManager;

namespace tumblers::platform {

// A request that did not complete: no connection, a timeout or another transport error.
class HttpError : public std::exception {
public:
    explicit HttpError(QString description, bool timedOut = false);
    const QString& description() const { return description_; }
    bool timedOut() const { return timedOut_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString description_;
    QByteArray utf8_;
    bool timedOut_ = false;
};

// The reply of a request that completed; `status` is 0 when the reply was not HTTP. A body longer than
// the session's limit is not read: `body` is then empty and `bodyTooLarge` set.
struct HttpReply {
    QByteArray body;
    int status = 0;
    bool bodyTooLarge = false;
};

// An ephemeral HTTP session: no cookies, no cache and no stored credentials; a request that has not
// ended `timeout` after it began fails (on the app's clock), and one made while offline fails at once.
// A reply's body is read as it comes, up to `maximumBody` bytes.
class HttpSession {
public:
    explicit HttpSession(std::chrono::milliseconds timeout, qint64 maximumBody = qint64(1) << 20);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    std::chrono::milliseconds timeout() const { return timeout_; }
    qint64 maximumBody() const { return maximumBody_; }

    // Sends `body` to `url` with the method POST and the given headers; throws HttpError when the
    // request does not complete.
    QCoro::Task<HttpReply> post(QUrl url, QByteArray body, QList<QPair<QByteArray, QByteArray>> headers);

private:
    std::chrono::milliseconds timeout_;
    qint64 maximumBody_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace tumblers::platform
