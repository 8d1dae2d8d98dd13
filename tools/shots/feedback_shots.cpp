// The review form (empty, a low rating, a failed send), its thanks, the panel's review row and the
// About pane with an update announced and scrolled to Help; dark and light.

#include "shots.h"

#include "backdrop.h"

#include "model/app/preferences.h"
#include "model/app/updater.h"
#include "platform/apps/process_info.h"
#include "platform/sim/apps/process_info_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "support/clock.h"
#include "system/preferences/prefs.h"
#include "views/feedback/review_form.h"
#include "views/feedback/review_stars.h"
#include "views/panel/panel_view.h"
#include "views/settings/about_settings.h"
#include "views/settings/settings_kit.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>

namespace tumblers::shots {

namespace {

// Registers pictures of the review form in five states, the panel's review row and the About pane,
// in dark and light. form() drives a ReviewForm against a small local server, while the other
// pictures reach their state through stored preferences, simulated platform settings and the
// shared Updater. The look is set before the widgets are shown, and settle() runs between a change
// and the grab. The shared settings are not tied to one picture, so they can still hold for the
// next.
QString feedbackScheme(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void feedbackSetLook(bool dark)
{
    Preferences::shared().setAppearance(dark ? Preferences::Appearance::dark : Preferences::Appearance::light);
}

// A service on 127.0.0.1 that accepts every review.
class Accepting : public QTcpServer {
public:
    Accepting()
    {
        // With no port named, the system picks a free one. serverPort() knows it once listen() has
        // succeeded, which is why url() is asked after construction.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    // The request is dropped unread by any parser, and its first bytes are enough
                    // to bring this answer. A length of 0 tells the client that the reply ends at
                    // the blank line.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    // Closes after the pending bytes are written, so the answer is not cut off.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
};

// What form() is to show. failure and thanks fill in the form alike and differ in the address they
// send to; noService gives the client no address at all.
enum class FormState { empty, lowRating, failure, thanks, noService };

QImage form(bool dark, FormState state)
{
    feedbackSetLook(dark);
    // Declared before the sheet and so destroyed after it, which keeps the server there for as
    // long as the form can send. It is started in each state, even where another address replaces
    // its own.
    Accepting service;
    // A failed send: nothing listens on the discard port.
    std::optional<QUrl> base = service.url();
    if (state == FormState::failure)
        base = QUrl(QStringLiteral("http://127.0.0.1:9"));
    else if (state == FormState::noService)
        base = std::nullopt;
    ReviewForm sheet(ReviewClient(base), {});
    sheet.show();
    settle(50);
    switch (state) {
    case FormState::empty:
        break;
    case FormState::noService:
        sheet.stars()->setRating(4);
        break;
    case FormState::lowRating:
        sheet.stars()->setRating(2);
        break;
    case FormState::failure:
    case FormState::thanks:
        sheet.stars()->setRating(4);
        sheet.bodyField()->setPlainText(QStringLiteral("I switch to dark mode at night with one click."));
        sheet.nameField()->setText(QStringLiteral("Ann"));
        sheet.consentBox()->setChecked(true);
        sheet.sendButton()->click();
        // Waits for the send to end: back in editing after a failure, or sent after a success. It
        // gives up after 100 rounds of settle(20), so a send that hangs cannot stop the run. The
        // click must have moved the phase out of editing by now, or the loop ends at once.
        for (int i = 0; i < 100 && sheet.phase() != ReviewForm::Phase::editing && sheet.phase() != ReviewForm::Phase::sent;
             ++i)
            settle(20);
        break;
    }
    settle(50);
    return grab(&sheet);
}

QImage panelWithRow(bool dark)
{
    feedbackSetLook(dark);
    // The stored start is put eight days back before the panel is built, so the panel finds it on
    // its first read. The app's own Clock gives the time, not the system's.
    Prefs::set(QStringLiteral("reviewClockStart"), Clock::now().addDays(-8), platform::appDomain());
    PanelView panel;
    panel.show();
    settle(50);
    // The size is adjusted after events have run, when the panel's content is in place, and the
    // second settle lets the new size take effect.
    panel.adjustSize();
    settle(50);
    return onBackdrop(grab(&panel), dark);
}

QImage about(bool dark, bool announced, bool scrolled)
{
    feedbackSetLook(dark);
    // A fixed build number keeps the About pane's picture the same from one build to the next.
    platform::sim::setInfoString(QStringLiteral("CFBundleVersion"), QStringLiteral("241"));
    if (announced) {
        platform::sim::setInfoString(QStringLiteral("TumblersUpdateFeedURL"), QStringLiteral("https://updates.example.org/feed.json"));
        platform::sim::setInfoString(QStringLiteral("TumblersUpdatePublicKey"), QStringLiteral("a2V5"));
        // The update is announced by a direct call with version 2.5, not by a check of the feed.
        // This comes before the pane opens, so the pane is shown with it.
        Updater::shared().found(QStringLiteral("2.5"), false);
    }
    SettingsOpener::open(SettingsSection::about);
    settle(300);
    if (scrolled) {
        // If the body is some other pane, the cast gives null and the window is grabbed without
        // scrolling.
        if (auto* pane = qobject_cast<AboutSettings*>(SettingsOpener::view()->body()))
            pane->form()->setScrollPosition(100000);
        settle(100);
    }
    return grab(SettingsOpener::window());
}

// Nine pictures in two looks make 18. The closures copy dark, since the loop variable is gone by
// the time they run.
const bool feedbackAdded = [] {
    for (const bool dark : {true, false}) {
        const QString suffix = feedbackScheme(dark);
        add({QStringLiteral("review-form-empty-") + suffix, [dark] { return form(dark, FormState::empty); }});
        add({QStringLiteral("review-form-rating-2-") + suffix, [dark] { return form(dark, FormState::lowRating); }});
        add({QStringLiteral("review-form-failure-") + suffix, [dark] { return form(dark, FormState::failure); }});
        add({QStringLiteral("review-thanks-") + suffix, [dark] { return form(dark, FormState::thanks); }});
        add({QStringLiteral("review-form-no-service-") + suffix, [dark] { return form(dark, FormState::noService); }});
        add({QStringLiteral("settings-about-could-not-open-") + suffix, [dark] {
                 // Must come before the click on the pane's button, so that the attempt to open
                 // something is refused and the pane has a failure to show.
                 platform::sim::setHostOpens(false);
                 feedbackSetLook(dark);
                 SettingsOpener::open(SettingsSection::about);
                 settle(300);
                 auto* pane = qobject_cast<AboutSettings*>(SettingsOpener::view()->body());
                 // The button is found by its label, which ends in one ellipsis character, not
                 // three dots.
                 if (pane)
                     pane->button(QStringLiteral("Show…"))->click();
                 settle(100);
                 return grab(SettingsOpener::window());
             }});
        add({QStringLiteral("panel-review-row-") + suffix, [dark] { return panelWithRow(dark); }});
        add({QStringLiteral("settings-about-update-available-") + suffix, [dark] { return about(dark, true, false); }});
        add({QStringLiteral("settings-about-help-") + suffix, [dark] { return about(dark, false, true); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots
