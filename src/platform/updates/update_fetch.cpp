/*
 * Reads a local file or an https: resource whole into memory under a byte limit, and hands
 * failures back as a sentence in the result. fetch() passes file: addresses to readFile() and
 * otherwise awaits one network reply, whose readyRead handler and the code after the await fill
 * the same buffer. Cancelling or passing the limit aborts the reply, which ends the wait; the
 * checks after it tell the cases apart.
 */
#include "platform/updates/update_fetch.h"

#include "support/bundle_identity.h"
#include "support/localization.h"

#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

namespace tumblers::platform::updates {

namespace {

Fetched readFile(const QUrl& url, qint64 limit)
{
    const QString path = url.toLocalFile();
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        return {{}, L("The file “%1” could not be read.").arg(name)};
    if (file.size() > limit)
        return {{}, L("The file “%1” is larger than expected.").arg(name)};
    Fetched fetched;
    // Asking for one byte past the limit shows up a file that grew after the size check: with a
    // limit of 10, an 11-byte result is refused.
    fetched.data = file.read(limit + 1);
    if (fetched.data.size() > limit)
        return {{}, L("The file “%1” is larger than expected.").arg(name)};
    return fetched;
}

} // namespace

QCoro::Task<Fetched> fetch(QNetworkAccessManager& network, QUrl url, qint64 limit, CancelToken cancel,
                           std::function<void(qint64)> progress)
{
    if (url.isLocalFile()) {
        Fetched fetched = readFile(url, limit);
        if (progress && fetched.problem.isEmpty())
            progress(fetched.data.size());
        co_return fetched;
    }
    if (url.scheme() != QLatin1String("https"))
        co_return Fetched{{}, L("Only file: and https: addresses are read.")};

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tumblers/%1").arg(QLatin1String(shortVersion)));
    request.setTransferTimeout(30'000);

    // abort() emits finished, so the coroutine may run to its end inside the readyRead handler;
    // deleting the reply at once would destroy it in the middle of its own signal.
    struct DeleteLater {
        void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
    };
    std::unique_ptr<QNetworkReply, DeleteLater> reply(network.get(request));
    auto data = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    QNetworkReply* raw = reply.get();
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, data, tooLarge, limit, progress] {
        // Takes at most one byte more than allowed: with a limit of 10 and 8 bytes held it reads
        // up to 3, and 11 bytes are enough to refuse.
        data->append(raw->read(limit + 1 - data->size()));
        if (data->size() > limit) {
            *tooLarge = true;
            raw->abort();
            return;
        }
        if (progress)
            progress(data->size());
    });
    const quint64 handler = cancel.onCancel([weak = QPointer<QNetworkReply>(raw)] {
        if (weak)
            weak->abort();
    });
    // A reply that has already finished emits the signal no more, so awaiting it would never
    // return.
    if (!raw->isFinished())
        co_await qCoro(raw, &QNetworkReply::finished);
    cancel.removeHandler(handler);

    // An aborted reply carries an error too, so cancelling and the limit are looked at before
    // error().
    if (cancel.isCancelled())
        co_return Fetched{{}, {}, true};
    if (*tooLarge)
        co_return Fetched{{}, L("The download is larger than expected.")};
    if (raw->error() != QNetworkReply::NoError)
        co_return Fetched{{}, raw->errorString()};
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        co_return Fetched{{}, L("The server answered %1.").arg(status)};
    // Picks up bytes still buffered that no readyRead took, under the same limit.
    data->append(raw->read(limit + 1 - data->size()));
    if (data->size() > limit)
        co_return Fetched{{}, L("The download is larger than expected.")};
    co_return Fetched{*data, {}};
}

} // namespace tumblers::platform::updates
