#include "kit/clocked_task.h"
#include "kit/fake_feedback_service.h"
#include "kit/fixture.h"
#include "kit/run_task.h"

#include "model/feedback/review_client.h"
#include "platform/sim/apps/process_info_control.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace tumblers {
namespace {

using testing::FakeService;
using testing::runTask;

// What a send ends in: nothing thrown, or the failure's kind and sentence.
struct ReviewClientOutcome {
    std::optional<ReviewClient::Failure::Kind> kind;
    QString description;
};

ReviewClientOutcome sendWith(const ReviewClient& client, const ReviewClient::Review& review = {4, QStringLiteral("Fine"), {}, {}, {}, false})
{
    try {
        runTask(client.submit(review, QStringLiteral("2.4.1")));
        return {};
    } catch (const ReviewClient::Failure& failure) {
        return {failure.kind(), failure.description()};
    }
}

using ReviewClientKind = ReviewClient::Failure::Kind;

class ReviewClientTest : public testing::TumblersTest {};

// The request: POST to the base + "/v1/reviews" with a JSON body of the trimmed texts, leaving out
// blank optional ones, and no cookie on the next request.
TEST_F(ReviewClientTest, SendsOneJsonPost)
{
    FakeService service;
    service.reply(200, "anything");
    const ReviewClient client(service.base(QStringLiteral("/api/")));
    const ReviewClient::Review review{4, QStringLiteral("  Great app\n"), QStringLiteral("   "), QStringLiteral("Dev"), {}, true};
    const ReviewClientOutcome outcome = sendWith(client, review);
    EXPECT_FALSE(outcome.kind) << outcome.description.toStdString();
    ASSERT_EQ(service.requests().size(), 1);
    const FakeService::Request& request = service.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/v1/reviews");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_FALSE(request.headers.contains("cookie"));
    EXPECT_FALSE(request.headers.contains("authorization"));
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              QJsonObject({{"rating", 4}, {"body", "Great app"}, {"mayPublish", true}, {"appVersion", "2.4.1"}, {"role", "Dev"}}));

    // The cookie the service set is not sent back.
    sendWith(client);
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_FALSE(service.requests().last().headers.contains("cookie"));
}

TEST_F(ReviewClientTest, RepliesMapToFailures)
{
    const QString problem500 = QStringLiteral("The feedback server had a problem (error 500). Try again in a minute.");
    const QString unreadable = QStringLiteral("The feedback server’s answer couldn’t be read. Try again in a minute.");
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::optional<ReviewClientKind> kind;
        QString description;
    };
    const Case cases[] = {
        {"200, empty", 200, "", std::nullopt, {}},
        {"200, not JSON", 200, "<html>ok</html>", std::nullopt, {}},
        {"400 with an error", 400, R"({"error":"Too short"})", ReviewClientKind::server, QStringLiteral("Too short")},
        {"500, empty object", 500, "{}", ReviewClientKind::server, problem500},
        {"422, error not text", 422, R"({"error":12})", ReviewClientKind::server,
         QStringLiteral("The feedback server had a problem (error 422). Try again in a minute.")},
        {"502, HTML", 502, "<html>Bad gateway</html>", ReviewClientKind::malformed, unreadable},
        {"503, a JSON array", 503, "[1]", ReviewClientKind::malformed, unreadable},
    };
    FakeService service;
    const ReviewClient client(service.base());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.reply(c.status, c.body);
        const ReviewClientOutcome outcome = sendWith(client);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.description, c.description);
    }
}

// A long error body is not read: a body past 64 KiB, announced or not, is a failure of its own; the
// service's own sentence is shown cut short.
TEST_F(ReviewClientTest, LongRepliesAreNotRead)
{
    const QString tooLong = QStringLiteral("The feedback server’s answer was too long to read. Try again in a minute.");
    const QByteArray huge = "{\"error\":\"" + QByteArray(ReviewClient::maximumReply, 'x') + "\"}";
    FakeService service;
    const ReviewClient client(service.base());
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "with its length" : "to the close");
        service.reply(500, huge, "application/json", announced);
        const ReviewClientOutcome outcome = sendWith(client);
        EXPECT_EQ(outcome.kind, ReviewClientKind::tooLong);
        EXPECT_EQ(outcome.description, tooLong);
    }

    service.reply(200, huge);
    EXPECT_FALSE(sendWith(client).kind) << "an accepted review stays accepted, whatever follows";

    const QString sentence = QString(400, u'w');
    service.reply(400, QJsonDocument(QJsonObject{{"error", sentence}}).toJson());
    const ReviewClientOutcome cut = sendWith(client);
    EXPECT_EQ(cut.kind, ReviewClientKind::server);
    EXPECT_EQ(cut.description, sentence.left(ReviewClient::maximumMessage) + QChar(0x2026));
}

// The timeout is the whole request's: a service that keeps sending a byte now and then fails the send
// 15 s after it began.
TEST_F(ReviewClientTest, ASlowServiceTimesOutAfterFifteenSeconds)
{
    FakeService service;
    service.replySlowly(400, 1000);
    const ReviewClient client(service.base());
    auto send = testing::startClocked(client.submit({4, QStringLiteral("Fine"), {}, {}, {}, false}, QStringLiteral("1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 1; }, 10000));
    for (int second = 1; second < 15; ++second) {
        advance(1s);
        service.trickle();
        drain();
    }
    EXPECT_FALSE(send.done()) << "under 15 s the send goes on";
    advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return send.done(); }, 5000)) << "the send ends at 15 s";
    try {
        send.result();
        ADD_FAILURE() << "the send succeeded";
    } catch (const ReviewClient::Failure& failure) {
        EXPECT_EQ(failure.kind(), ReviewClientKind::network);
        EXPECT_TRUE(failure.platformError().contains("timed out")) << failure.platformError().toStdString();
    }
}

// Nobody listening, or no service named by the build: `network`, and nothing is contacted.
TEST_F(ReviewClientTest, UnreachableOrUnnamedServiceIsANetworkFailure)
{
    const QString network = QStringLiteral("Tumblers couldn’t reach the feedback server. Check your connection and try again.");
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const ReviewClientOutcome refused = sendWith(ReviewClient(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort))));
    EXPECT_EQ(refused.kind, ReviewClientKind::network);
    EXPECT_EQ(refused.description, network);

    FakeService service;
    platform::sim::setInfoString(QStringLiteral("TumblersFeedbackURL"), std::nullopt);
    const ReviewClient unnamed;
    EXPECT_FALSE(unnamed.baseURL());
    const ReviewClientOutcome none = sendWith(unnamed);
    EXPECT_EQ(none.kind, ReviewClientKind::network);
    EXPECT_EQ(none.description, network);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(ReviewClientTest, TheBuildNamesTheService)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://feedback.example.org", "https://feedback.example.org"},
        {"http://127.0.0.1:8080/base", "http://127.0.0.1:8080/base"},
        {"", nullptr},
        {"feedback.example.org", nullptr},
        {"ftp://feedback.example.org", nullptr},
        {"https://user:secret@feedback.example.org", nullptr},
    };
    for (const auto& [setting, expected] : cases) {
        SCOPED_TRACE(setting);
        platform::sim::setInfoString(QStringLiteral("TumblersFeedbackURL"), QString::fromLatin1(setting));
        const auto url = ReviewClient::configuredBaseURL();
        if (expected)
            EXPECT_EQ(url, QUrl(QString::fromLatin1(expected)));
        else
            EXPECT_FALSE(url);
    }
}

TEST_F(ReviewClientTest, AppVersionFallsBackToZero)
{
    platform::sim::setInfoString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.4.1"));
    EXPECT_EQ(ReviewClient::appVersion(), "2.4.1");
    platform::sim::setInfoString(QStringLiteral("CFBundleShortVersionString"), std::nullopt);
    EXPECT_EQ(ReviewClient::appVersion(), "0");
    EXPECT_EQ(ReviewClient::timeout, std::chrono::seconds(15));
}

} // namespace
} // namespace tumblers
