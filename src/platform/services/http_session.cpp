#include "platform/services/http_session.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace tumblers::platform {

HttpError::HttpError(QString description) : description_(std::move(description)), utf8_(description_.toUtf8()) {}

HttpSession::HttpSession(std::chrono::milliseconds timeout)
    : timeout_(timeout), manager_(std::make_unique<QNetworkAccessManager>())
{
    manager_->setCookieJar(nullptr);
    manager_->setCache(nullptr);
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpSession::~HttpSession() = default;

QCoro::Task<HttpReply> HttpSession::post(QUrl url, QByteArray body, QList<QPair<QByteArray, QByteArray>> headers)
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(int(timeout_.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // The session outlives no caller's wait: the reply belongs to this coroutine.
    std::unique_ptr<QNetworkReply> reply(manager_->post(request, body));
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
            throw HttpError(reply->errorString());
        co_return HttpReply{reply->readAll(), 0};
    }
    co_return HttpReply{reply->readAll(), status.toInt()};
}

} // namespace tumblers::platform
