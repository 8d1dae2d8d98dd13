/*
 * Sends each POST as a coroutine and watches its time and size while the caller waits. A timer and
 * two handlers on the reply's signals can abort it; they leave the reason in local flags, which
 * the code after the wait turns into an exception or a result. The reply stays owned by the
 * coroutine, so every way out, a throw included, releases it.
 */
#include "platform/services/http_session.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "support/clock.h"

namespace tumblers::platform {

// `utf8_` is made from the member, as the parameter has been moved from by then. This relies on
// `description_` being declared before `utf8_`.
HttpError::HttpError(QString description, bool timedOut)
    : description_(std::move(description)), utf8_(description_.toUtf8()), timedOut_(timedOut)
{
}

HttpSession::HttpSession(std::chrono::milliseconds timeout, qint64 maximumBody)
    : timeout_(timeout), maximumBody_(maximumBody), manager_(std::make_unique<QNetworkAccessManager>())
{
    manager_->setCookieJar(nullptr);
    manager_->setCache(nullptr);
    // Redirects are followed, except from https to http.
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpSession::~HttpSession() = default;

QCoro::Task<HttpReply> HttpSession::post(QUrl url, QByteArray body, QList<QPair<QByteArray, QByteArray>> headers)
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // The session outlives no caller's wait: the reply belongs to this coroutine. It goes later, as its
    // end may come inside one of its own signals (an abort).
    struct DeleteLater {
        void operator()(QNetworkReply* r) const { r->deleteLater(); }
    };
    std::unique_ptr<QNetworkReply, DeleteLater> reply(manager_->post(request, body));
    QNetworkReply* const running = reply.get();

    // The whole request, however slowly its bytes come, ends at the timeout.
    bool timedOut = false;
    Clock::after(timeout_, running, [running, &timedOut] {
        // A reply that has already ended is left alone, so a late timer cannot mark it as timed
        // out.
        if (running->isRunning()) {
            timedOut = true;
            running->abort();
        }
    });
    // The body is taken as it arrives and given up past the limit, announced or not.
    QByteArray data;
    bool tooLarge = false;
    int statusGivenUp = 0;
    const qint64 limit = maximumBody_;
    const auto giveUp = [running, &tooLarge, &data, &statusGivenUp] {
        if (tooLarge || !running->isRunning())
            return;
        // The flag goes up before abort(), whose signals may call the handlers again. The status
        // is also read before the abort, so the caller still gets it.
        tooLarge = true;
        data.clear();
        statusGivenUp = running->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        running->abort();
    };
    QObject::connect(running, &QNetworkReply::metaDataChanged, running, [running, limit, giveUp] {
        const QVariant length = running->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            giveUp();
    });
    QObject::connect(running, &QIODevice::readyRead, running, [running, limit, giveUp, &data, &tooLarge] {
        if (tooLarge)
            return;
        // One byte past the limit is enough to show that a body is too long. With a limit of
        // 1048576 and 1048000 bytes held, at most 577 more are read.
        data += running->read(limit + 1 - data.size());
        if (data.size() > limit)
            giveUp();
    });

    co_await running;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The flags are tested before the reply's error, since an abort made here also shows up there
    // as an error.
    if (timedOut)
        throw HttpError(QStringLiteral("The request timed out after %1 s.").arg(timeout_.count() / 1000.0), true);
    if (tooLarge)
        co_return HttpReply{{}, statusGivenUp, true};
    // A status means that the server answered: a 404 sets an error as well, yet is returned as a
    // reply.
    if (!status.isValid() && reply->error() != QNetworkReply::NoError)
        throw HttpError(reply->errorString());
    // Takes what is still buffered at the end, under the same limit.
    data += reply->read(limit + 1 - data.size());
    if (data.size() > limit)
        co_return HttpReply{{}, status.toInt(), true};
    co_return HttpReply{data, status.isValid() ? status.toInt() : 0};
}

} // namespace tumblers::platform
