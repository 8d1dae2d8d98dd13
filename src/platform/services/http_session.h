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
    explicit HttpError(QString description);
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString description_;
    QByteArray utf8_;
};

// The reply of a request that completed; `status` is 0 when the reply was not HTTP.
struct HttpReply {
    QByteArray body;
    int status = 0;
};

// An ephemeral HTTP session: no cookies, no cache and no stored credentials; a request that sees no
// data for `timeout` fails, and one made while offline fails at once.
class HttpSession {
public:
    explicit HttpSession(std::chrono::milliseconds timeout);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    std::chrono::milliseconds timeout() const { return timeout_; }

    // Sends `body` to `url` with the method POST and the given headers; throws HttpError when the
    // request does not complete.
    QCoro::Task<HttpReply> post(QUrl url, QByteArray body, QList<QPair<QByteArray, QByteArray>> headers);

private:
    std::chrono::milliseconds timeout_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace tumblers::platform
