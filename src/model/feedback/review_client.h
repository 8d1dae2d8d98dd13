#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace tumblers {

namespace platform {
class HttpSession;
}

// The feedback service's client: one JSON request per review. A copy shares the session, so a
// request under way lives on when the form that started it is gone.
class ReviewClient {
public:
    // What the user entered.
    struct Review {
        int rating = 0; // 1 to 5; 0: none chosen yet
        QString body;
        QString name;
        QString role;
        QString profile;
        bool mayPublish = false;
    };

    // A send that did not go through, with the sentence the form shows.
    class Failure : public std::exception {
    public:
        enum class Kind { server, network, malformed, tooLong };
        // The service answered with an error object: its sentence.
        static Failure server(QString message);
        // The request did not complete; `platformError` is the transport's own account.
        static Failure network(QString platformError);
        // The service answered with an error that is no JSON object.
        static Failure malformed();
        // The service answered with an error whose body is longer than the client reads.
        static Failure tooLong();

        Kind kind() const { return kind_; }
        const QString& description() const { return description_; }
        const QString& platformError() const { return platformError_; }
        const char* what() const noexcept override { return utf8_.constData(); }

    private:
        Failure(Kind kind, QString description, QString platformError = {});
        Kind kind_;
        QString description_;
        QString platformError_;
        QByteArray utf8_;
    };

    static constexpr std::chrono::milliseconds timeout{15'000};
    // The longest reply body read; a longer one is not read at all.
    static constexpr qint64 maximumReply = 64 * 1024;
    // The longest text of the service's own that the form shows; a longer one is cut with "…".
    static constexpr qsizetype maximumMessage = 300;

    // The build's feedback service (information property list entry "TumblersFeedbackURL") and a new
    // ephemeral session.
    ReviewClient();
    // Another service; none makes every send fail at once with `network`.
    explicit ReviewClient(std::optional<QUrl> baseURL);

    // The service's base address: an http or https URL with a host; none when the build names none.
    const std::optional<QUrl>& baseURL() const { return baseURL_; }
    static std::optional<QUrl> configuredBaseURL();

    // The app's short version string, read anew at each use; "0" when the bundle has none.
    static QString appVersion();

    // The request's JSON object for a review.
    static QJsonObject body(const Review& review, const QString& appVersion);

    // Sends the review; returns on status 200 and throws Failure otherwise. The task holds a copy
    // of the client, so it may outlive this one.
    QCoro::Task<> submit(Review review, QString appVersion) const;

private:
    struct Reply {
        QByteArray data;
        int status = 0;
        bool tooLong = false;
    };
    static QCoro::Task<> submit(ReviewClient client, Review review, QString appVersion);
    static QCoro::Task<Reply> post(ReviewClient client, QString path, QJsonObject body);
    static Failure failure(const QJsonObject& json, int status);

    std::optional<QUrl> baseURL_;
    std::shared_ptr<platform::HttpSession> session_;
};

} // namespace tumblers
