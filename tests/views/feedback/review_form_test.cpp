/*
 * Checks the star rating and the review form around it. The form is driven through its real fields
 * and buttons, and sends to a fake service whose next answer a test sets beforehand and whose
 * received requests it can read back. A send moves the form from editing to sending, and then to
 * the thanks or back to editing with a reason. Success is also read from a stored preference,
 * which can be checked after the form itself is gone.
 */
#include "kit/fake_feedback_service.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "views/pages/page_test_support.h"

#include "model/feedback/review_prompt.h"
#include "platform/apps/process_info.h"
#include "platform/sim/apps/process_info_control.h"
#include "system/preferences/prefs.h"
#include "views/feedback/review_form.h"
#include "views/feedback/review_stars.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace tumblers {
namespace {

using testing::accessibleAction;
using testing::accessibleOf;
using testing::accessibleText;
using testing::FakeService;

class ReviewStarsTest : public testing::TumblersTest {};

// Arrows clamp to 1…5, digits 1 to 5 choose, anything else is passed on.
TEST_F(ReviewStarsTest, KeysChooseTheRating)
{
    struct Case {
        const char* name;
        int from;
        Qt::Key key;
        const char* text;
        int to;
        bool handled;
    };
    // A step from no rating lands on 1 in either direction, since 0 − 1 is raised to the minimum.
    // The digits 0 and 7 lie outside the range and must leave the 2 as it was.
    const Case cases[] = {
        {"left from none", 0, Qt::Key_Left, "", 1, true},
        {"left at one", 1, Qt::Key_Left, "", 1, true},
        {"right from none", 0, Qt::Key_Right, "", 1, true},
        {"right at five", 5, Qt::Key_Right, "", 5, true},
        {"three", 1, Qt::Key_3, "3", 3, true},
        {"zero", 2, Qt::Key_0, "0", 2, false},
        {"seven", 2, Qt::Key_7, "7", 2, false},
        {"a letter", 2, Qt::Key_A, "a", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewStars stars;
        stars.setRating(c.from);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
        // Qt creates events as accepted. Clearing the flag first makes sure that an accepted key
        // was really taken by the stars.
        press.setAccepted(false);
        QApplication::sendEvent(&stars, &press);
        EXPECT_EQ(stars.rating(), c.to);
        EXPECT_EQ(press.isAccepted(), c.handled);
    }
}

TEST_F(ReviewStarsTest, OneAdjustableAccessibleElement)
{
    ReviewStars stars;
    EXPECT_EQ(stars.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(accessibleText(&stars, QAccessible::Name), "Rating");
    EXPECT_EQ(accessibleOf(&stars)->childCount(), 0);
    EXPECT_EQ(accessibleText(&stars, QAccessible::Value), "Not set");
    // Like the left arrow, decreasing an unset rating gives 1, so assistive technology can't end
    // up below the range.
    accessibleAction(&stars, QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(stars.rating(), 1);
    stars.setRating(4);
    EXPECT_EQ(accessibleText(&stars, QAccessible::Value), "4 out of 5");
    // Two steps from 4: the first reaches 5, the second has to stay there.
    accessibleAction(&stars, QAccessibleActionInterface::increaseAction());
    accessibleAction(&stars, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(stars.rating(), 5);
}

// Hovering previews a count (faintly before the first choice); a click chooses and takes focus.
TEST_F(ReviewStarsTest, HoverPreviewsAndAClickChooses)
{
    ReviewStars stars;
    stars.resize(stars.sizeHint());
    stars.show();
    const auto over = [&](int star) { QTest::mouseMove(&stars, stars.starRect(star).center().toPoint()); };
    // Nothing is chosen yet, so the three stars are a faint preview, and leaving has to bring back
    // the prompt.
    over(3);
    EXPECT_EQ(stars.shownCount(), 3);
    EXPECT_EQ(stars.word(), "It’s fine");
    EXPECT_DOUBLE_EQ(stars.litOpacity(), 0.6);
    testing::leave(&stars);
    EXPECT_EQ(stars.word(), "Choose a rating");

    QTest::mouseClick(&stars, Qt::LeftButton, {}, stars.starRect(4).center().toPoint());
    EXPECT_EQ(stars.rating(), 4);
    // Focus can be checked only in an active window, which a test run may not get; then the
    // click's rating alone counts.
    EXPECT_TRUE(stars.hasFocus() || !stars.window()->isActiveWindow());
    // Pointing below the chosen rating doesn't take stars away: with 4 chosen, star 2 still shows
    // 4 and its word, while star 5 raises the preview to 5.
    over(2);
    EXPECT_EQ(stars.shownCount(), 4);
    EXPECT_EQ(stars.word(), "Good");
    over(5);
    EXPECT_EQ(stars.word(), "Love it");
    EXPECT_DOUBLE_EQ(stars.litOpacity(), 1.0);
}

class ReviewFormTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        platform::sim::setInfoString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.4.1"));
    }

    // A form shown and moved to editing, with a count of its closings; by default for a service that
    // no test sends to.
    std::unique_ptr<ReviewForm> form(std::optional<QUrl> base = QUrl(QStringLiteral("https://feedback.example")))
    {
        // The callback holds the fixture, so a form must not outlive its test. Each test keeps the
        // returned pointer in a local variable, which ends first.
        auto made = std::make_unique<ReviewForm>(ReviewClient(std::move(base)), [this] { ++closed; });
        made->show();
        // Lets the queued work run, so that a test receives the form already in the editing phase.
        drain();
        return made;
    }

    static void fill(ReviewForm& form, int rating, const QString& body)
    {
        form.stars()->setRating(rating);
        form.bodyField()->setPlainText(body);
    }

    // Reads the stored preference and not the form, so it also works once the form is destroyed.
    static bool sent() { return Prefs::get(QStringLiteral("reviewSent"), platform::appDomain()).toBool(); }

    // Starts at 0 for each test, because the test framework makes a new fixture every time.
    int closed = 0;
};

TEST_F(ReviewFormTest, SendNeedsARatingAndWords)
{
    auto sheet = form();
    EXPECT_EQ(sheet->phase(), ReviewForm::Phase::editing);
    EXPECT_EQ(sheet->width(), 440);
    struct Case {
        int rating;
        const char* body;
        bool canSend;
    };
    // Words alone are not enough without a rating, and white space doesn't count as words. One
    // form goes through all the cases, so the third also shows that the button comes back after
    // being disabled.
    const Case cases[] = {{0, "Lovely", false}, {3, " \n\t ", false}, {3, "Lovely", true}, {5, "  x  ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        fill(*sheet, c.rating, QString::fromLatin1(c.body));
        EXPECT_EQ(sheet->canSend(), c.canSend);
        EXPECT_EQ(sheet->sendButton()->isEnabled(), c.canSend);
    }
}

// A build that names no feedback service says so and offers no send, whatever is entered.
TEST_F(ReviewFormTest, WithoutAServiceItSaysSoAndOffersNoSend)
{
    auto sheet = form(std::nullopt);
    // With a service, this rating and text would be enough to send, so the missing service is what
    // blocks it.
    fill(*sheet, 4, QStringLiteral("Good"));
    EXPECT_FALSE(sheet->canSend());
    EXPECT_FALSE(sheet->sendButton()->isVisible());
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    EXPECT_TRUE(sheet->serviceNote()->isVisible());
    EXPECT_EQ(sheet->serviceNote()->text(), "This build has no feedback service.");
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    const QList<QLabel*> labels = sheet->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        // Hidden labels are left out, since they may still hold the text meant for a build with a
        // service.
        if (label->isVisible()) {
            EXPECT_FALSE(label->text().contains("sent to")) << label->text().toStdString();
            EXPECT_FALSE(label->text().contains("server")) << label->text().toStdString();
        }
    }
    // Calls the send directly, past the hidden button: it has to end without leaving the editing
    // phase and without reporting a failure.
    testing::runTask(sheet->send());
    EXPECT_EQ(sheet->phase(), ReviewForm::Phase::editing);
    EXPECT_FALSE(sheet->failure());

    // With a service, the note is not there.
    FakeService service;
    auto served = form(service.base());
    EXPECT_FALSE(served->serviceNote()->isVisible());
    EXPECT_TRUE(served->sendButton()->isVisible());
}

TEST_F(ReviewFormTest, LabelAndPlaceholderFollowTheRating)
{
    auto sheet = form();
    // Ratings 1 to 3 ask what went wrong. 0 means not rated yet and reads like 4 and 5, so the
    // form doesn't open with a critical question.
    for (int rating = 0; rating <= 5; ++rating) {
        SCOPED_TRACE(rating);
        sheet->stars()->setRating(rating);
        const bool critical = rating >= 1 && rating <= 3;
        EXPECT_EQ(sheet->bodyLabel(), critical ? "What should be better?" : "In your words");
        EXPECT_EQ(sheet->placeholder(), critical ? "What got in your way?" : "What does it do for you? What changed?");
    }
    EXPECT_EQ(accessibleText(sheet->bodyField(), QAccessible::Name), "Your review");
    EXPECT_EQ(sheet->nameField()->placeholderText(), "Optional");
    EXPECT_EQ(sheet->profileField()->placeholderText(), "@handle, or a link to your profile");
    EXPECT_TRUE(sheet->consentBox()->text().startsWith("It’s OK to publish this on "));
}

// Return never sends; Escape cancels.
TEST_F(ReviewFormTest, ReturnSendsNothingAndEscapeCancels)
{
    FakeService service;
    auto sheet = form(service.base());
    fill(*sheet, 4, QStringLiteral("Good"));
    // Return is tried both in a one-line field and on the form itself, as the key can reach a
    // default button from either.
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    // Gives a send started by mistake the chance to show up before the requests are counted.
    drain();
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(sheet->phase(), ReviewForm::Phase::editing);
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}

// A failed send shows why above the buttons and keeps everything; the next one clears it and, once
// accepted, shows the thanks and records the review.
TEST_F(ReviewFormTest, FailureKeepsTheReviewThenThanks)
{
    FakeService service;
    // The reason shown to the user is the "error" text in the body of the refusal.
    service.reply(400, R"({"error":"Too short"})");
    auto sheet = form(service.base());
    fill(*sheet, 2, QStringLiteral("Meh"));
    sheet->roleField()->setText(QStringLiteral("Dev"));
    testing::runTask(sheet->send());
    EXPECT_EQ(sheet->phase(), ReviewForm::Phase::editing);
    EXPECT_EQ(sheet->failure(), QStringLiteral("Too short"));
    // Asks for the label's own flag, which doesn't depend on whether its parents are on screen.
    EXPECT_FALSE(sheet->failureLabel()->isHidden());
    EXPECT_EQ(sheet->failureLabel()->text(), "Too short");
    EXPECT_EQ(sheet->review().rating, 2);
    EXPECT_EQ(sheet->bodyField()->toPlainText(), "Meh");
    EXPECT_FALSE(sent());

    // An empty body is enough for success; the status decides.
    service.reply(200, {});
    // A click returns before the request is done, unlike runTask above, so the phase is awaited.
    sheet->sendButton()->click();
    EXPECT_TRUE(testing::awaitUntil([&] { return sheet->phase() == ReviewForm::Phase::sent; }));
    EXPECT_FALSE(sheet->failure());
    EXPECT_TRUE(sent());
    EXPECT_EQ(sheet->thanksMessage(), "Your review is on its way. It won’t be published.");
    // Once the thanks are shown, Return closes the form, though it does nothing while editing.
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(closed, 1);
}

TEST_F(ReviewFormTest, ThanksWithConsentMentionsOthers)
{
    FakeService service;
    auto sheet = form(service.base());
    fill(*sheet, 5, QStringLiteral("Love it"));
    // Consent is set before sending because it goes out with the request, and it also selects the
    // wording of the thanks.
    sheet->consentBox()->setChecked(true);
    testing::runTask(sheet->send());
    EXPECT_EQ(sheet->thanksMessage(),
              "Your review is on its way. If it’s published, it helps other people find Tumblers.");
    EXPECT_EQ(QJsonDocument::fromJson(service.requests().first().body).object().value("mayPublish"), true);
}

// Closing the sheet while the request runs does not stop it; its success still counts.
TEST_F(ReviewFormTest, ASendOutlivesTheSheet)
{
    FakeService service;
    auto sheet = form(service.base());
    fill(*sheet, 4, QStringLiteral("Nice"));
    sheet->sendButton()->click();
    // Without having seen the sending phase, destroying the form would prove nothing about a
    // request in progress.
    ASSERT_TRUE(testing::awaitUntil([&] { return sheet->phase() == ReviewForm::Phase::sending; }));
    sheet.reset();
    // The condition must not touch the form, which no longer exists here.
    EXPECT_TRUE(testing::awaitUntil([&] { return sent(); }));
    EXPECT_EQ(service.requests().size(), 1);
}

} // namespace
} // namespace tumblers
