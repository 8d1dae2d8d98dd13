#include "kit/fake_feedback_service.h"
#include "kit/fixture.h"

#include "model/app/preferences.h"
#include "model/app/updater.h"
#include "platform/updates/updater.h"
#include "model/feedback/review_prompt.h"
#include "platform/apps/process_info.h"
#include "platform/sim/apps/pasteboard_control.h"
#include "platform/sim/apps/process_info_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "system/preferences/prefs.h"
#include "views/feedback/review_ask_row.h"
#include "views/feedback/review_form.h"
#include "views/feedback/review_stars.h"
#include "views/kit/sheet.h"
#include "views/kit/switch_toggle.h"
#include "views/settings/about_settings.h"
#include "views/settings/settings_kit.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <chrono>

namespace tumblers {
namespace {

using namespace std::chrono_literals;
using testing::FakeService;

void setInfo(const char* key, const std::optional<QString>& value)
{
    platform::sim::setInfoString(QString::fromLatin1(key), value);
}

void configureUpdates()
{
    setInfo("TumblersUpdateFeedURL", QStringLiteral("file:///nonexistent/tumblers-feed.json"));
    setInfo("TumblersUpdatePublicKey", QStringLiteral("a2V5"));
}

class AboutSettingsTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        setInfo("CFBundleShortVersionString", QStringLiteral("2.4.1"));
        setInfo("CFBundleVersion", QStringLiteral("241"));
        setInfo("TumblersSupportAddress", QStringLiteral("help@example.com"));
    }

    AboutSettings* openAbout()
    {
        SettingsOpener::open(SettingsSection::about);
        drain();
        return qobject_cast<AboutSettings*>(SettingsOpener::view()->body());
    }
};

TEST_F(AboutSettingsTest, SiteFollowsTheFirstLocalization)
{
    const QString root = Brand::site().toString();
    struct Case {
        QStringList localizations;
        const char* path;
        QString expected;
    };
    const Case cases[] = {
        {{"pt-BR", "en"}, "/privacy", root + "/pt-br/privacy"},
        {{"en-GB"}, "/privacy", root + "/privacy"},
        {{"pt"}, "/changelog", root + "/changelog"},
        {{"de"}, "/", root + "/de"},
        {{"de"}, "/changelog", root + "/de/changelog"},
        {{"en"}, "/", root},
        {{}, "/", root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localizations.join(',').toStdString() + c.path);
        platform::sim::setPreferredLocalizations(c.localizations);
        EXPECT_EQ(AboutSettings::site(QString::fromLatin1(c.path)), c.expected);
    }
}

TEST_F(AboutSettingsTest, WriteOpensTheFeedbackMail)
{
    AboutSettings* pane = openAbout();
    ASSERT_TRUE(pane);
    pane->button(QStringLiteral("Write…"))->click();
    ASSERT_FALSE(platform::sim::openedURLs().isEmpty());
    EXPECT_EQ(platform::sim::openedURLs().last().toString(QUrl::FullyEncoded),
              "mailto:help@example.com?subject=Tumblers%202.4.1");
    AboutSettings::open(QStringLiteral("::not a url"));
    EXPECT_EQ(platform::sim::openedURLs().size(), 1);
}

// Missing version and build show as an en dash in the hero, the first row and the changelog row.
TEST_F(AboutSettingsTest, MissingVersionShowsAnEnDash)
{
    setInfo("CFBundleShortVersionString", std::nullopt);
    setInfo("CFBundleVersion", std::nullopt);
    AboutSettings* pane = openAbout();
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("AboutVersion"))->text(), "Version \u2013 (\u2013)");
    EXPECT_EQ(pane->versionLabel()->text(), "Tumblers \u2013");
    QStringList texts;
    for (QLabel* label : pane->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("What’s New in \u2013"));
}

// A build without a feed: the three update controls are off and say why; the rest still works.
TEST_F(AboutSettingsTest, WithoutAFeedTheUpdateControlsAreOff)
{
    AboutSettings* pane = openAbout();
    for (QWidget* control : {static_cast<QWidget*>(pane->checkButton()), static_cast<QWidget*>(pane->checksSwitch()->toggle()),
                             static_cast<QWidget*>(pane->installsSwitch()->toggle())}) {
        EXPECT_FALSE(control->isEnabled());
        EXPECT_EQ(control->toolTip(), "This build has no update feed.");
    }
    EXPECT_TRUE(pane->button(QStringLiteral("Show…"))->isEnabled());
    pane->button(QStringLiteral("Show…"))->click();
    EXPECT_EQ(platform::sim::openedURLs().last().toString(), Brand::site().toString() + "/changelog");
}

// Where the desktop has no browser or mail app, the row of the button says it could not open its
// address, and names it.
TEST_F(AboutSettingsTest, AnAddressNothingOpensIsSaidUnderItsRow)
{
    platform::sim::setHostOpens(false);
    AboutSettings* pane = openAbout();
    const auto said = [pane] {
        QStringList texts;
        for (QLabel* label : pane->findChildren<QLabel*>()) {
            if (label->isVisibleTo(pane) && label->text().startsWith("Couldn"))
                texts << label->text();
        }
        return texts;
    };
    EXPECT_TRUE(said().isEmpty());
    pane->button(QStringLiteral("Show…"))->click();
    EXPECT_EQ(said(), QStringList{"Couldn't open " + Brand::site().toString() +
                                  "/changelog: no web browser is set up here."});
    pane->button(QStringLiteral("Write…"))->click();
    EXPECT_EQ(said().size(), 2);
    EXPECT_TRUE(said().contains("Couldn't write to help@example.com: no mail app is set up here."));
    EXPECT_TRUE(platform::sim::openedURLs().isEmpty());
}

// The first row follows the updater's announcement.
TEST_F(AboutSettingsTest, AnAnnouncedUpdateShowsInTheFirstRow)
{
    AboutSettings* pane = openAbout();
    EXPECT_EQ(pane->versionLabel()->text(), "Tumblers 2.4.1");
    Updater::shared().found(QStringLiteral("2.5"), false);
    EXPECT_EQ(pane->versionLabel()->text(), "Tumblers 2.5 is available");
    Updater::shared().clear();
    EXPECT_EQ(pane->versionLabel()->text(), "Tumblers 2.4.1");
}

// "Install" waits on "Check" and keeps its value; the updater hears only what the user changes.
TEST_F(AboutSettingsTest, UpdateSwitchesWriteOnlyUserChanges)
{
    configureUpdates();
    Updater::shared().setAutomaticallyChecks(true);
    Updater::shared().setAutomaticallyDownloads(true);
    AboutSettings* pane = openAbout();
    SwitchToggle* checks = pane->checksSwitch()->toggle();
    SwitchToggle* installs = pane->installsSwitch()->toggle();
    EXPECT_TRUE(pane->checkButton()->isEnabled());
    EXPECT_TRUE(installs->isEnabled());

    // A change made elsewhere is not read again, nor written back.
    Updater::shared().setAutomaticallyDownloads(false);
    checks->click();
    EXPECT_FALSE(Updater::shared().automaticallyChecks());
    EXPECT_FALSE(installs->isEnabled());
    EXPECT_TRUE(installs->isOn());
    EXPECT_FALSE(Updater::shared().automaticallyDownloads());
    checks->click();
    EXPECT_TRUE(installs->isEnabled());
    EXPECT_TRUE(installs->isOn());
    installs->click();
    EXPECT_FALSE(Updater::shared().automaticallyDownloads());

    // The button runs the user's check: the updater's window shows from the start.
    pane->checkButton()->click();
    EXPECT_EQ(Updater::shared().controller().content().step, platform::UpdateStep::checking);
    EXPECT_TRUE(Updater::shared().controller().isWindowShown());
    Updater::shared().controller().dismiss();
}

// "Copied" shows once the report is on the pasteboard and for 2.5 s after.
TEST_F(AboutSettingsTest, CopyReportSaysCopiedForTwoAndAHalfSeconds)
{
    AboutSettings* pane = openAbout();
    pane->reportButton()->click();
    // The store's refresh runs tools and the logs are read on the thread pool.
    ASSERT_TRUE(testing::awaitQuiet());
    EXPECT_FALSE(platform::sim::pasteboardText().isEmpty());
    EXPECT_TRUE(pane->reportCopied());
    EXPECT_EQ(pane->reportButton()->text(), "Copied");
    advance(2499ms);
    EXPECT_EQ(pane->reportButton()->text(), "Copied");
    advance(1ms);
    EXPECT_EQ(pane->reportButton()->text(), "Copy Report");
}

TEST_F(AboutSettingsTest, TheReviewSectionOpensAFreshFormEachTime)
{
    AboutSettings* pane = openAbout();
    pane->button(QStringLiteral("Write a Review…"))->click();
    ASSERT_TRUE(pane->reviewForm());
    EXPECT_EQ(pane->reviewForm()->windowModality(), Qt::WindowModal);
    drain();
    pane->reviewForm()->bodyField()->setPlainText(QStringLiteral("Draft"));
    pane->reviewForm()->cancelButton()->click();
    EXPECT_FALSE(pane->writingReview());
    drain();
    pane->button(QStringLiteral("Write a Review…"))->click();
    ASSERT_TRUE(pane->reviewForm());
    EXPECT_TRUE(pane->reviewForm()->bodyField()->toPlainText().isEmpty());
}

// Scrolled, the pane's form shows its top edge under the header, where the content passes under the
// window's ground; back at the top it has none.
TEST_F(AboutSettingsTest, ScrolledTheFormShowsAnEdgeUnderTheHeader)
{
    AboutSettings* pane = openAbout();
    GroupedForm* form = pane->form();
    EXPECT_FALSE(form->scrollEdge()->isVisible());
    form->setScrollPosition(40);
    ASSERT_EQ(form->scrollPosition(), 40);
    EXPECT_TRUE(form->scrollEdge()->isVisible());
    EXPECT_EQ(form->scrollEdge()->geometry().top(), 0);
    EXPECT_EQ(form->scrollEdge()->width(), form->width());
    form->setScrollPosition(0);
    EXPECT_FALSE(form->scrollEdge()->isVisible());
}

// The form is a sheet of the settings window and closes with it; the next one opens again.
TEST_F(AboutSettingsTest, TheFormIsASheetOfTheSettingsWindowAndClosesWithIt)
{
    AboutSettings* pane = openAbout();
    pane->button(QStringLiteral("Write a Review…"))->click();
    drain();
    ASSERT_TRUE(pane->reviewForm());
    EXPECT_EQ(sheetOver(SettingsOpener::window()), pane->reviewForm());
    SettingsOpener::window()->close();
    drain();
    EXPECT_FALSE(pane->writingReview());
    EXPECT_EQ(sheetOver(SettingsOpener::window()), nullptr);

    SettingsOpener::open(SettingsSection::about);
    drain();
    pane->button(QStringLiteral("Write a Review…"))->click();
    EXPECT_EQ(sheetOver(SettingsOpener::window()), pane->reviewForm());
}

// A link to another section while the form is up keeps what was typed: the window comes forward with
// the sheet as it was, and the section shows once the sheet ends. A link that came while the window
// closed with its sheet is gone with them.
TEST_F(AboutSettingsTest, ALinkWhileTheFormIsUpKeepsItAndShowsItsSectionWhenItEnds)
{
    AboutSettings* pane = openAbout();
    pane->button(QStringLiteral("Write a Review…"))->click();
    drain();
    QPointer<ReviewForm> form = pane->reviewForm();
    ASSERT_TRUE(form);
    form->bodyField()->setPlainText(QStringLiteral("Draft of a review"));

    SettingsOpener::open(SettingsSection::modes);
    drain();
    advance(1s);
    ASSERT_FALSE(form.isNull()) << "the form was thrown away";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->bodyField()->toPlainText(), QStringLiteral("Draft of a review"));
    EXPECT_EQ(sheetOver(SettingsOpener::window()), form);
    EXPECT_EQ(SettingsOpener::view()->section(), SettingsSection::about);

    form->cancelButton()->click();
    drain();
    EXPECT_EQ(SettingsOpener::view()->section(), SettingsSection::modes);

    // Up again, a link, then the window closes with its sheet: the link is not carried out later.
    SettingsOpener::open(SettingsSection::about);
    drain();
    pane = qobject_cast<AboutSettings*>(SettingsOpener::view()->body());
    pane->button(QStringLiteral("Write a Review…"))->click();
    drain();
    SettingsOpener::open(SettingsSection::rules);
    drain();
    SettingsOpener::window()->close();
    drain();
    EXPECT_FALSE(SettingsOpener::window()->isVisible());
    EXPECT_EQ(SettingsOpener::view()->section(), SettingsSection::about);
}

// The panel's row opens the form in About, whether the window is open there or not yet made; with a
// local service as the build's, a send records the review.
TEST_F(AboutSettingsTest, TheRowOpensTheFormAndASendIsRecorded)
{
    FakeService service;
    setInfo("TumblersFeedbackURL", service.base().toString());

    ReviewAskRow row;
    row.writeButton()->click();
    drain();
    AboutSettings* pane = qobject_cast<AboutSettings*>(SettingsOpener::view()->body());
    ASSERT_TRUE(pane);
    ASSERT_TRUE(pane->reviewForm());
    EXPECT_FALSE(ReviewPrompt::shared().formRequested());

    ReviewForm* form = pane->reviewForm();
    form->stars()->setRating(5);
    form->bodyField()->setPlainText(QStringLiteral("Saves me clicks"));
    form->sendButton()->click();
    ASSERT_TRUE(testing::awaitUntil([&] { return form->phase() == ReviewForm::Phase::sent; }));
    EXPECT_EQ(Prefs::get(QStringLiteral("reviewSent"), platform::appDomain()), QVariant(true));
    ASSERT_EQ(service.requests().size(), 1);
    form->doneButton()->click();
    EXPECT_FALSE(pane->writingReview());

    // Already showing About: the form opens at once.
    row.writeButton()->click();
    EXPECT_TRUE(pane->writingReview());
}

} // namespace
} // namespace tumblers
