/*
 * Sends a review as JSON to the feedback server and reports problems by throwing a Failure.
 * submit() builds the body and hands it to post(), which joins the path to the base address, makes
 * the request and returns a Reply; submit() then ends quietly or picks the Failure that fits. A
 * client without a base address can still be built, but post() refuses before any request. The
 * coroutines take their arguments by value, so they do not depend on the caller's objects while
 * suspended.
 */
#include "model/feedback/review_client.h"

#include "platform/apps/process_info.h"
#include "platform/services/http_session.h"
#include "support/localization.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace tumblers {

namespace {

QString trimmed(const QString& text)
{
    // White space and newlines at both ends.
    return text.trimmed();
}

} // namespace

// `utf8_` is encoded from the member because the parameter has already been moved from. This needs
// `description_` to be declared before `utf8_`.
ReviewClient::Failure::Failure(Kind kind, QString description, QString platformError)
    : kind_(kind), description_(std::move(description)), platformError_(std::move(platformError)),
      utf8_(description_.toUtf8())
{
}

ReviewClient::Failure ReviewClient::Failure::server(QString message)
{
    return {Kind::server, std::move(message)};
}

// The description stays the same for each cause; the cause itself travels apart in
// `platformError`.
ReviewClient::Failure ReviewClient::Failure::network(QString platformError)
{
    return {Kind::network,
            L("Tumblers couldn’t reach the feedback server.") + QLatin1Char(' ') +
                L("Check your connection and try again."),
            std::move(platformError)};
}

ReviewClient::Failure ReviewClient::Failure::malformed()
{
    return {Kind::malformed,
            L("The feedback server’s answer couldn’t be read.") + QLatin1Char(' ') + L("Try again in a minute.")};
}

ReviewClient::Failure ReviewClient::Failure::tooLong()
{
    return {Kind::tooLong,
            L("The feedback server’s answer was too long to read.") + QLatin1Char(' ') + L("Try again in a minute.")};
}

ReviewClient::ReviewClient() : ReviewClient(configuredBaseURL()) {}

// Copies of a client share this session, so the copy a coroutine holds keeps it alive.
ReviewClient::ReviewClient(std::optional<QUrl> baseURL)
    : baseURL_(std::move(baseURL)), session_(std::make_shared<platform::HttpSession>(timeout, maximumReply))
{
}

// Accepts only an http or https address with a host and no user info, query or fragment. post()
// replaces just the path, so a query or fragment would stay on the request's address.
std::optional<QUrl> ReviewClient::configuredBaseURL()
{
    const auto text = platform::infoString(QStringLiteral("TumblersFeedbackURL"));
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    // Strict mode rejects malformed text that the default mode would try to repair.
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

QString ReviewClient::appVersion()
{
    return platform::infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("0"));
}

// Rating, text, consent and version are sent even when the text is blank; name, role and profile
// are left out when nothing remains after trimming.
QJsonObject ReviewClient::body(const Review& review, const QString& appVersion)
{
    QJsonObject json{{QStringLiteral("rating"), review.rating},
                     {QStringLiteral("body"), trimmed(review.body)},
                     {QStringLiteral("mayPublish"), review.mayPublish},
                     {QStringLiteral("appVersion"), appVersion}};
    const std::pair<const char*, const QString*> optional[] = {
        {"name", &review.name}, {"role", &review.role}, {"profile", &review.profile}};
    for (const auto& [key, value] : optional) {
        const QString text = trimmed(*value);
        if (!text.isEmpty())
            json.insert(QLatin1String(key), text);
    }
    return json;
}

// Not a coroutine itself: it copies the client during the call, so this object may go away while
// the request runs.
QCoro::Task<> ReviewClient::submit(Review review, QString appVersion) const
{
    return submit(*this, std::move(review), std::move(appVersion));
}

QCoro::Task<> ReviewClient::submit(ReviewClient client, Review review, QString appVersion)
{
    const Reply reply = co_await post(client, QStringLiteral("/v1/reviews"), body(review, appVersion));
    // Only 200 is success; a 201 would go on as a failure. Tested before `tooLong`, so an accepted
    // review with an overlong answer still counts as sent.
    if (reply.status == 200)
        co_return;
    if (reply.tooLong)
        throw Failure::tooLong();
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(reply.data, &error);
    if (error.error == QJsonParseError::NoError && json.isObject())
        throw failure(json.object(), reply.status);
    throw Failure::malformed();
}

QCoro::Task<ReviewClient::Reply> ReviewClient::post(ReviewClient client, QString path, QJsonObject body)
{
    if (!client.baseURL_)
        throw Failure::network(L("This build names no feedback service."));
    QUrl url = *client.baseURL_;
    QString base = url.path();
    // Keeps the joined path free of double slashes: "/api/" becomes "/api/v1/reviews", and a bare
    // "/" becomes "/v1/reviews".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    QList<QPair<QByteArray, QByteArray>> headers;
    headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    try {
        const platform::HttpReply reply =
            co_await client.session_->post(url, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
        co_return Reply{reply.body, reply.status, reply.bodyTooLarge};
    } catch (const platform::HttpError& error) {
        throw Failure::network(error.description());
    }
}

// Prefers the server's own "error" text. An empty object, or an "error" that is no string, gives
// the general sentence with the status, such as "(error 500)".
ReviewClient::Failure ReviewClient::failure(const QJsonObject& json, int status)
{
    const QJsonValue message = json.value(QStringLiteral("error"));
    if (!json.isEmpty() && message.isString()) {
        QString text = message.toString().trimmed();
        // The limit counts UTF-16 units, not visible characters; the ellipsis comes on top of it.
        if (text.size() > maximumMessage) {
            text.truncate(maximumMessage);
            // A pair of halves of one character is not split.
            if (text.back().isHighSurrogate())
                text.chop(1);
            // Trimmed again because the cut may fall just after a space, which would leave a gap
            // before the ellipsis.
            text = text.trimmed() + QChar(0x2026);
        }
        return Failure::server(text);
    }
    return Failure::server(L("The feedback server had a problem (error %1).").arg(status) + QLatin1Char(' ') +
                           L("Try again in a minute."));
}

} // namespace tumblers
