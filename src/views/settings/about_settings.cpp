/*
 * Fills the About pane of the settings: who the app is, the update controls, the help and feedback
 * rows and the links to the web site. Static functions put together versions and addresses from
 * the bundle's values and need no pane. The constructor builds the rows from them and ties the
 * controls to the updater, the review prompt or an opener. Later, small show and set functions
 * bring single controls up to date when a signal or a click arrives. The review form is a sheet on
 * the window, and review_ being set is what says that one is open.
 */
#include "views/settings/about_settings.h"

#include "model/app/preferences.h"
#include "model/app/updater.h"
#include "model/feedback/diagnostic_report.h"
#include "model/feedback/review_client.h"
#include "model/feedback/review_prompt.h"
#include "platform/apps/application.h"
#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "support/clock.h"
#include "support/localization.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "views/feedback/review_form.h"
#include "views/kit/buttons.h"
#include "views/kit/glyphs.h"
#include "views/kit/sheet.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/theme.h"
#include "views/onboarding/welcome_opener.h"
#include "views/settings/settings_kit.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

namespace tumblers {

using namespace std::chrono_literals;

namespace {

const QString enDash = QStringLiteral("\u2013");

// A bundle value read once per run (a reset of the shared objects reads it again).
const QString& infoOnce(const char* key)
{
    // The values live as long as the program unless a reset clears them. The reset handler is
    // registered from a static initialiser, so it is added once, on the first call, however often
    // values are read.
    static QHash<QString, QString> read;
    static const bool registered = [] {
        Shared::onReset([] { read.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    const QString name = QString::fromLatin1(key);
    auto found = read.find(name);
    // A key the bundle lacks is stored as an en dash, so labels show a mark instead of a gap and
    // the bundle is not asked again.
    if (found == read.end())
        found = read.insert(name, platform::infoString(name).value_or(enDash));
    return *found;
}

QLabel* aboutSettingsLabel(const QString& text, const QFont& font, std::function<QColor(bool)> color, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    made->setFont(font);
    // Plain text, so that characters in a value are never taken for markup.
    made->setTextFormat(Qt::PlainText);
    // The colour is given as a function of the scheme rather than a fixed value, so one label
    // serves both light and dark.
    Environment::setInk(made, std::move(color));
    return made;
}

// Gives Theme::primary, which is also called with an opacity, the one-argument shape that a
// label's ink needs.
QColor primaryInk(bool dark)
{
    return Theme::primary(dark);
}

QColor secondaryInk(bool dark)
{
    return Theme::secondary(dark);
}

// A row of a title over a detail on the leading side and a control on the trailing side.
QWidget* detailRow(const QString& title, const QString& detail, QWidget* control, QWidget* parent)
{
    // Takes the control over into the row, so callers may create it without a parent.
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 7, 0, 7);
    line->setSpacing(12);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // The title in the pane's row font, like the other rows' labels.
    auto* heading = new QLabel(title, row);
    heading->setTextFormat(Qt::PlainText);
    column->addWidget(heading);
    QLabel* words = aboutSettingsLabel(detail, Theme::font(12, QFont::Normal, Theme::Design::standard), secondaryInk, row);
    // sayCouldNotOpen() finds the label by this name, so the two have to change together.
    words->setObjectName(QStringLiteral("RowDetail"));
    words->setWordWrap(true);
    // The label is made even for an empty detail and only hidden, so a later error message has a
    // place to appear.
    words->setVisible(!detail.isEmpty());
    column->addWidget(words);
    line->addLayout(column, 1);
    control->setParent(row);
    line->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

// Says under a row's title that the address its button opens could not be opened.
void sayCouldNotOpen(QWidget* row, const QUrl& url)
{
    if (auto* words = row->findChild<QLabel*>(QStringLiteral("RowDetail"))) {
        words->setText(couldNotOpen(url));
        words->show();
    }
}

// The web site's language prefix of a bundle localisation; empty for English and any other.
QString prefix(const QString& localization)
{
    // Matches whole names only: "pt-BR" gives "/pt-br", while a plain "pt" finds nothing and gets
    // the empty prefix, which leads to the site without a language.
    static const QHash<QString, QString> prefixes{
        {QStringLiteral("de"), QStringLiteral("/de")},           {QStringLiteral("es"), QStringLiteral("/es")},
        {QStringLiteral("fr"), QStringLiteral("/fr")},           {QStringLiteral("it"), QStringLiteral("/it")},
        {QStringLiteral("ja"), QStringLiteral("/ja")},           {QStringLiteral("ko"), QStringLiteral("/ko")},
        {QStringLiteral("nl"), QStringLiteral("/nl")},           {QStringLiteral("pt-BR"), QStringLiteral("/pt-br")},
        {QStringLiteral("sv"), QStringLiteral("/sv")},           {QStringLiteral("uk"), QStringLiteral("/uk")},
        {QStringLiteral("zh-Hans"), QStringLiteral("/zh-hans")}, {QStringLiteral("zh-Hant"), QStringLiteral("/zh-hant")},
    };
    return prefixes.value(localization);
}

} // namespace

// --- The pane's static operations ---------------------------------------------------------------

const QString& AboutSettings::version()
{
    return infoOnce("CFBundleShortVersionString");
}

const QString& AboutSettings::build()
{
    return infoOnce("CFBundleVersion");
}

std::optional<QString> AboutSettings::supportAddress()
{
    const auto address = platform::infoString(QStringLiteral("TumblersSupportAddress"));
    // One plain address: anything that could add recipients or headers is no address.
    if (!address || address->isEmpty() || !address->contains(QLatin1Char('@')))
        return std::nullopt;
    // One such character rejects the whole address instead of being cut out: an address with
    // "?cc=" after it gives no address, and the feedback button is then disabled.
    for (const QChar c : *address) {
        if (c.isSpace() || c == QLatin1Char('?') || c == QLatin1Char('&') || c == QLatin1Char(',') ||
            c == QLatin1Char('#') || c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return std::nullopt;
    }
    return address;
}

// Puts the version into the subject of the mail; the space before it is already written as %20. No
// usable address means no URL.
std::optional<QUrl> AboutSettings::feedbackURL()
{
    const auto address = supportAddress();
    if (!address)
        return std::nullopt;
    const QUrl url(QStringLiteral("mailto:") + *address + QStringLiteral("?subject=Tumblers%20") + version());
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// False means only that opening the mail address failed. With no address there is nothing to open
// and nothing to report, so the result is true.
bool AboutSettings::writeFeedback()
{
    if (const auto url = feedbackURL())
        return open(url->toString(QUrl::FullyEncoded));
    return true;
}

// Text that is empty, malformed or without a scheme is skipped and counts as success; callers show
// an error only when the workspace could not open a real address.
bool AboutSettings::open(const QString& text)
{
    const QUrl url(text);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return true;
    return platform::Workspace::shared().openURL(url);
}

QString AboutSettings::site(const QString& path)
{
    // The first preferred localisation decides, and English stands in for an empty list.
    const QStringList localizations = platform::preferredLocalizations();
    QString tail = prefix(localizations.isEmpty() ? QStringLiteral("en") : localizations.first());
    // The root path adds nothing, so the address does not end in a slash after the language. In
    // German "/" gives the site plus "/de" and "/privacy" the site plus "/de/privacy"; in English
    // "/" gives the bare site.
    if (path != QLatin1String("/"))
        tail += path;
    return Brand::site().toString() + tail;
}

// --- The pane ------------------------------------------------------------------------------------

AboutSettings::AboutSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AboutSettings"));
    Updater& updater = Updater::shared();
    // Read once; afterwards the switches keep where the user put them.
    automaticallyChecks_ = updater.automaticallyChecks();
    automaticallyInstalls_ = updater.automaticallyDownloads();
    // A build without a feed still shows the update controls, but disabled and with a tooltip that
    // says why.
    const bool configured = Updater::isConfigured();
    const QString noFeed = L("This build has no update feed.");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_ = new GroupedForm(this);
    layout->addWidget(form_);

    // Updates, under who the app is.
    form_->addSectionWidget(hero());
    FormSection* updates = form_->addSection(L("Updates"));
    auto* versionRow = new QWidget;
    auto* versionLine = new QHBoxLayout(versionRow);
    versionLine->setContentsMargins(0, 6, 0, 6);
    versionLine->setSpacing(6);
    availableMark_ = new GlyphView(QStringLiteral("arrow.down.circle.fill"), 17, settingsTintOrAccent(parent), 0, versionRow);
    versionLine->addWidget(availableMark_);
    versionLabel_ = new QLabel(versionRow);
    versionLabel_->setObjectName(QStringLiteral("AboutVersionRow"));
    versionLabel_->setTextFormat(Qt::PlainText);
    versionLine->addWidget(versionLabel_);
    versionLine->addStretch(1);
    check_ = new SettingsButton(L("Check for Updates…"), 28, versionRow);
    check_->setEnabled(configured);
    connect(check_, &QAbstractButton::clicked, this, [] { Updater::shared().checkForUpdates(); });
    versionLine->addWidget(check_);
    updates->addRow(versionRow);
    // Filled in once by hand, as the signal connected next reports later changes only.
    showAvailable();
    connect(&updater, &Updater::availableVersionChanged, this, &AboutSettings::showAvailable);

    // The switch reads and writes through this pair of functions. The member is set before
    // showInstalls() runs, since that uses it to enable or disable the second switch.
    checks_ = new SettingsSwitch(L("Check for Updates Automatically"),
                                 {[this] { return automaticallyChecks_; },
                                  [this](const bool& on) {
                                      automaticallyChecks_ = on;
                                      Updater::shared().setAutomaticallyChecks(on);
                                      showInstalls();
                                  }},
                                 form_);
    checks_->toggle()->setEnabled(configured);
    updates->addRow(checks_);
    // Stores the choice in the pane and passes it to the updater; it does not touch the switch
    // above it.
    installs_ = new SettingsSwitch(L("Install Updates Automatically"),
                                   {[this] { return automaticallyInstalls_; },
                                    [this](const bool& on) {
                                        automaticallyInstalls_ = on;
                                        Updater::shared().setAutomaticallyDownloads(on);
                                    }},
                                   form_);
    updates->addRow(installs_);
    // Has to wait until installs_ exists, because it works on that switch.
    showInstalls();
    if (!configured) {
        // The three have different types, so the casts bring them to the common base that the list
        // needs.
        for (QWidget* control : {static_cast<QWidget*>(check_), static_cast<QWidget*>(checks_->toggle()),
                                 static_cast<QWidget*>(installs_->toggle())})
            control->setToolTip(noFeed);
    }
    auto* changes = new SettingsButton(L("Show…"), 28);
    // Made with an empty detail, whose hidden label shows the message if the changelog cannot be
    // opened.
    QWidget* changesRow = detailRow(L("What’s New in ") + version(), QString(), changes, updates);
    connect(changes, &QAbstractButton::clicked, this, [changesRow] {
        // The address is put together at the click, so it follows the localisation preferred at
        // that moment.
        const QString address = site(QStringLiteral("/changelog"));
        if (!open(address))
            sayCouldNotOpen(changesRow, QUrl(address));
    });
    updates->addRow(changesRow);

    // Help, with the review section last.
    const QString privacy =
        L("No account. No analytics.") + QLatin1Char(' ') +
        L("Tumblers goes online only to look for updates and, when you send one, to deliver your review.");
    FormSection* help = form_->addSection(L("Help"), privacy);
    auto* tour = new SettingsButton(L("Start…"), 28);
    connect(tour, &QAbstractButton::clicked, this, [] { WelcomeOpener::open(true); });
    help->addRow(detailRow(L("Take the Tour"),
                           L("Try the switches, Recording Mode and the palette. Your Mac is left as it was."), tour, help));
    auto* write = new SettingsButton(L("Write…"), 28);
    // Uses the same check as the mail URL, so the button is enabled only if there is an address to
    // write to. The row's text then falls back to an en dash.
    write->setEnabled(supportAddress().has_value());
    // Kept in a member because sayCouldNotWrite() later puts its message under this row.
    writeRow_ = detailRow(L("Send Feedback"),
                          L("An email to ") + supportAddress().value_or(QStringLiteral("\u2013")) +
                              L(". It goes straight to the person who makes Tumblers."),
                          write, help);
    connect(write, &QAbstractButton::clicked, this, [this] {
        if (!writeFeedback())
            sayCouldNotWrite();
    });
    help->addRow(writeRow_);
    report_ = new SettingsButton(L("Copy Report"), 28);
    report_->setObjectName(QStringLiteral("CopyReport"));
    connect(report_, &QAbstractButton::clicked, this, [this] {
        // The pane can be closed while the report is copied or during the 2.5 seconds after it.
        // The task therefore holds a guarded pointer and looks at it again after each wait before
        // touching the button.
        startTask([self = QPointer<AboutSettings>(this)]() -> QCoro::Task<> {
            co_await DiagnosticReport::copy();
            if (!self)
                co_return;
            self->setReportCopied(true);
            co_await Clock::sleep(2500ms);
            if (self)
                self->setReportCopied(false);
        });
    });
    help->addRow(detailRow(L("Diagnostic Report"),
                           L("Your Mac's model, Tumblers' settings and its recent log, copied so you can paste them "
                             "into an email. It names none of your apps, files or folders."),
                           report_, help));
    auto* review = new SettingsButton(L("Write a Review…"), 28);
    // Opens the form directly, without going through the prompt's request flag.
    connect(review, &QAbstractButton::clicked, this, [this] { setWritingReview(true); });
    help->addRow(detailRow(L("How’s Tumblers working for you?"),
                           L("Your review goes straight to the person who makes Tumblers.") + QLatin1Char(' ') +
                               L("It’s only published if you say so."),
                           review, help));
    // Catches a request made while the pane exists; one made earlier is picked up by the first
    // showEvent().
    connect(&ReviewPrompt::shared(), &ReviewPrompt::formRequestedChanged, this, &AboutSettings::openRequestedReview);

    // The web site's pages and the maker.
    FormSection* links = form_->addSection({});
    auto* linkRow = new QWidget;
    auto* linkLine = new QHBoxLayout(linkRow);
    linkLine->setContentsMargins(0, 8, 0, 8);
    linkLine->setSpacing(18);
    const QFont linkFont = Theme::font(12, QFont::Medium, Theme::Design::standard);
    // Titles go through translation when the links are made; the paths stay the same in every
    // language, as site() adds the language in front.
    const std::pair<const char*, const char*> pages[] = {
        {"Website", "/"}, {"Changelog", "/changelog"}, {"Privacy", "/privacy"}};
    for (const auto& [title, path] : pages)
        linkLine->addWidget(new BrandLink(L(title), QUrl(site(QString::fromLatin1(path))), linkFont, linkRow));
    linkLine->addStretch(1);
    linkLine->addWidget(aboutSettingsLabel(L("Made by Wrenfield"), Theme::font(12, QFont::Normal, Theme::Design::standard),
                              [](bool dark) { return Theme::tertiary(dark); }, linkRow));
    links->addRow(linkRow);
}

AboutSettings::~AboutSettings()
{
    // The form is made with the window and not with this pane, so it could outlive the pane, and
    // its closing callback points back here. Deleting null does nothing, so no check is needed.
    delete review_.data();
}

QWidget* AboutSettings::hero()
{
    auto* hero = new QWidget;
    hero->setObjectName(QStringLiteral("AboutHero"));
    auto* column = new QVBoxLayout(hero);
    column->setContentsMargins(0, 4, 0, 18);
    column->setSpacing(6);
    auto* icon = new QLabel(hero);
    // The size is fixed before the icon is known, so the space stays the same if the application
    // has none.
    icon->setFixedSize(84, 84);
    icon->setScaledContents(true);
    const QIcon appIcon = platform::Application::icon();
    // Asks for the picture at twice the density, 168 by 168 pixels for the 84 by 84 label, so it
    // stays sharp on dense screens.
    if (!appIcon.isNull())
        icon->setPixmap(appIcon.pixmap(QSize(84, 84), 2.0));
    icon->setAccessibleName(QString());
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(aboutSettingsLabel(QStringLiteral("Tumblers"), Theme::font(24, QFont::Bold, Theme::Design::standard),
                            primaryInk, hero),
                      0, Qt::AlignHCenter);
    QLabel* versionLine = aboutSettingsLabel(L("Version ") + version() + QStringLiteral(" (") + build() + QStringLiteral(")"),
                                Theme::font(12.5, QFont::Medium, Theme::Design::standard), secondaryInk, hero);
    versionLine->setObjectName(QStringLiteral("AboutVersion"));
    // Lets the user mark and copy the version and build.
    versionLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(versionLine, 0, Qt::AlignHCenter);
    QLabel* tagline = aboutSettingsLabel(L("Every Mac switch, one click away."), Theme::font(13, QFont::Normal, Theme::Design::standard),
                            secondaryInk, hero);
    tagline->setContentsMargins(0, 2, 0, 0);
    tagline->setAlignment(Qt::AlignHCenter);
    column->addWidget(tagline, 0, Qt::AlignHCenter);
    return hero;
}

// Looks a button up by the text it shows now, which is the translated one. The report button, for
// example, is found under its "Copied" text while that stands. Gives the first match, or null.
QAbstractButton* AboutSettings::button(const QString& title) const
{
    for (QAbstractButton* found : findChildren<QAbstractButton*>()) {
        if (found->text() == title)
            return found;
    }
    return nullptr;
}

// Builds the address again, because the message names what could not be opened.
void AboutSettings::sayCouldNotWrite()
{
    if (const auto url = feedbackURL())
        sayCouldNotOpen(writeRow_, *url);
}

// Shows either the newer version on offer, with the mark and in the tint, or the running version
// in the normal ink. Runs at construction and again whenever the updater's offer changes.
void AboutSettings::showAvailable()
{
    const auto& available = Updater::shared().availableVersion();
    availableMark_->setVisible(available.has_value());
    versionLabel_->setText(available ? QStringLiteral("Tumblers ") + *available + L(" is available")
                                     : QStringLiteral("Tumblers ") + version());
    const QColor tint = settingsTintOrAccent(this);
    // The ink function is kept beyond this call, so it holds copies of the tint and of a plain yes
    // or no instead of a reference to the updater's value.
    Environment::setInk(versionLabel_, [tint, available = available.has_value()](bool dark) {
        return available ? tint : Theme::primary(dark);
    });
}

// Installing needs a feed and automatic checking, so both are tested each time. With checking off,
// the stored choice is left alone and shows again once checking is back on.
void AboutSettings::showInstalls()
{
    // Off while checking is off; the switch keeps its value.
    installs_->toggle()->setEnabled(Updater::isConfigured() && automaticallyChecks_);
    installs_->toggle()->refresh();
}

// Also renews the accessible name, so a screen reader hears the change, and the geometry, because
// the two texts differ in width.
void AboutSettings::setReportCopied(bool copied)
{
    reportCopied_ = copied;
    report_->setText(copied ? L("Copied") : L("Copy Report"));
    report_->setAccessibleName(report_->text());
    report_->updateGeometry();
}

void AboutSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing looks for a waiting request; after that the signal connected in the
    // constructor takes over.
    if (appeared_)
        return;
    appeared_ = true;
    // After the window is up, so that the sheet has a window to sit on.
    QMetaObject::invokeMethod(this, &AboutSettings::openRequestedReview, Qt::QueuedConnection);
}

ReviewForm* AboutSettings::reviewForm() const
{
    return review_.data();
}

// Turns a request left in the prompt into an open form. It is called both by the signal and after
// the first showing, so a call without a request has to do nothing.
void AboutSettings::openRequestedReview()
{
    ReviewPrompt& prompt = ReviewPrompt::shared();
    if (!prompt.formRequested())
        return;
    // Cleared before the form opens, so one request opens one form. Should clearing it bring the
    // signal back here, the check above ends that call.
    prompt.setFormRequested(false);
    setWritingReview(true);
}

void AboutSettings::setWritingReview(bool writing)
{
    // Already in the wanted state: a second request while a form is open does not open another,
    // and closing without a form does nothing.
    if (writing == !review_.isNull())
        return;
    if (!writing) {
        ReviewForm* closing = review_.data();
        // Forgotten first, so the pane counts as not writing from here on, even while the old form
        // still exists.
        review_ = nullptr;
        closing->hide();
        // The form's own callback may be what called this, so deleting it on the spot would pull
        // it away from under its running code.
        closing->deleteLater();
        return;
    }
    // The callback leads back into this function with false, so the form closes by the same path
    // as any other caller would use.
    review_ = new ReviewForm(ReviewClient(), [this] { setWritingReview(false); }, window());
    presentSheet(review_, window());
}

} // namespace tumblers
