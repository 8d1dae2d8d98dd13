/*
 * Lays out the first and the last onboarding page. MeetStep greets with the app icon and a row of
 * badges and hands over to the next page through a callback; DoneStep offers the login switch,
 * then closes the onboarding and opens the menu bar panel. Both pages do their one-time work in
 * the first showEvent(), guarded by appeared_, because a hidden window can be shown again. Both
 * colour their labels while painting, so that the texts match the light or dark ground being
 * drawn.
 */
#include "views/onboarding/welcome_pages.h"

#include "model/app/preferences.h"
#include "model/onboarding/welcome_keys.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/application.h"
#include "platform/services/services.h"
#include "support/localization.h"
#include "system/apps/menu_bar_icons.h"
#include "views/kit/accessibility.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/theme.h"
#include "views/menubar/status_item_controller.h"
#include "views/onboarding/tour_pieces.h"
#include "views/onboarding/welcome_opener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers {

namespace {

const QString appName = QStringLiteral("Tumblers");

// Plain text is set explicitly, since QLabel would otherwise guess and could read a text as
// markup.
QLabel* welcomePagesMakeLabel(const QString& text, const QFont& font, QWidget* parent, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    return label;
}

// This is called from paintEvent(), and setting a palette asks for another repaint. Returning
// early on the same colour keeps that from going on forever.
void welcomePagesInk(QLabel* label, const QColor& color)
{
    if (label->palette().color(QPalette::WindowText) == color)
        return;
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
}

// The app's icon with its soft shadow.
class AppIconView : public QWidget {
public:
    // The icon takes the upper 104; the other 14 leave room for the shadow below it.
    explicit AppIconView(QWidget* parent) : QWidget(parent) { setFixedSize(104, 118); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF square(0, 0, 104, 104);
        paintGlowUnder(painter, square);
        const QIcon icon = platform::Application::icon();
        // Without an app icon, an asterisk is drawn in the same square, so the layout doesn't
        // change.
        if (!icon.isNull())
            icon.paint(&painter, square.toRect());
        else
            Glyphs::paint(painter, square, QStringLiteral("asterisk"), Theme::recordRed(), 0.4);
    }

private:
    static void paintGlowUnder(QPainter& painter, const QRectF& square)
    {
        paintGlow(painter, square.adjusted(10, 10, -10, -10), 22, QColor(0, 0, 0, 56), 10, QPointF(0, 4));
    }
};

} // namespace

// --- Meet ------------------------------------------------------------------------------------------

QList<TumblerID> MeetStep::shown()
{
    TumblerStore& store = TumblerStore::shared();
    // With menu bar hiding available, the constructor adds a menu bar badge of its own. That
    // tumbler is therefore skipped here and the limit drops from 5 to 4, so the row, with its
    // record badge, holds at most six badges in both cases.
    const bool hiding = MenuBarHiding::isAvailable();
    QList<TumblerID> list;
    for (const TumblerID& id : TumblerID::featured()) {
        if (!store.isAvailable(id) || (hiding && id == TumblerID::menuBar))
            continue;
        list.append(id);
    }
    // mid() returns the whole list when it is shorter than the limit, so fewer available tumblers
    // simply make a shorter row.
    return list.mid(0, hiding ? 4 : 5);
}

QString MeetStep::description()
{
    return MenuBarHiding::isAvailable()
        ? L("Hide the menu bar icons you don\u2019t need. And change sixty Mac settings with one click each.")
        : L("Sixty Mac settings in your menu bar, one click each. And a clean screen every time you share or record it.");
}

MeetStep::MeetStep(std::function<void()> next, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MeetStep"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 34);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new AppIconView(this), 0, Qt::AlignHCenter);
    // The icon view already ends 14 below the icon, so 4 more make a visible gap of 18.
    column->addSpacing(18 - 14);
    title_ = welcomePagesMakeLabel(L("Welcome to %1").arg(appName), welcomeTitle(30), this);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    description_ = welcomePagesMakeLabel(description(), welcomeFont(15), this);
    fitLabel(description_, 440);
    description_->setObjectName(QStringLiteral("MeetDescription"));
    column->addWidget(description_, 0, Qt::AlignHCenter);
    column->addSpacing(34);

    auto* row = new QWidget(this);
    auto* badges = new QHBoxLayout(row);
    badges->setContentsMargins(0, 8, 0, 8);
    badges->setSpacing(14);
    const int shownDelay = 200;
    // The delay is parked on the badge as a property, because the entrances start only at the end
    // of the constructor, when the page is complete.
    auto add = [&](const QString& symbol, const QColor& tint, const QString& help, int delayMs) {
        auto* badge = new IconBadge(symbol, tint, 36, false, std::nullopt, row);
        badge->setToolTip(help);
        badge->setProperty("badgeDelay", delayMs);
        badges->addWidget(badge);
        badges_.append(badge);
    };
    if (MenuBarHiding::isAvailable())
        add(QStringLiteral("menubar.rectangle"), TumblerID(TumblerID::menuBar).tint(), L("Menu Bar"), 100);
    add(QStringLiteral("record.circle"), Theme::recordRed(), {}, 150);
    // The badges enter from left to right: the menu bar at 100 ms if present, the record mark at
    // 150, then these at 200, 250, 300 and so on.
    int k = 0;
    for (const TumblerID& id : shown())
        add(id.symbol(true), id.tint(), id.title(), shownDelay + 50 * k++);
    column->addWidget(row, 0, Qt::AlignHCenter);
    column->addStretch(1);

    continue_ = new WelcomePill(L("Continue"), true, 200 - 40, 0, this);
    continue_->setObjectName(QStringLiteral("MainButton"));
    // next is moved into the handler, so the constructor's parameter must not be used after this.
    // An empty callback makes the button do nothing.
    connect(continue_, &QAbstractButton::clicked, this, [next = std::move(next)] {
        if (next)
            next();
    });
    column->addWidget(continue_, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    foot_ = welcomePagesMakeLabel(L("Next, try it yourself. It takes about two minutes."), welcomeFont(12), this);
    column->addWidget(foot_, 0, Qt::AlignHCenter);
    for (QWidget* badge : badges_)
        TourEntrance::enter(badge, Duration(badge->property("badgeDelay").toInt()), 6, Spring{0.45, 1.0});
}

void MeetStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Reopening a hidden window sends another show event; the flag keeps this page from recording
    // the visit again.
    if (appeared_)
        return;
    appeared_ = true;
    WelcomeKeys::record(WelcomeKeys::met);
}

void MeetStep::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool dark = Environment::isDark(this);
    painter.fillRect(rect(), Theme::windowGround().resolved(dark));
    welcomePagesInk(title_, Theme::primary(dark));
    welcomePagesInk(description_, Theme::secondary(dark));
    welcomePagesInk(foot_, Theme::tertiary(dark));
}

// --- Done ------------------------------------------------------------------------------------------

namespace {

// The check mark that bounces once when the page appears.
class DoneMark : public QWidget {
public:
    explicit DoneMark(QWidget* parent) : QWidget(parent) { setFixedSize(72, 72); }
    void bounce()
    {
        // The spring's 0 to 1 becomes a scale of 0.85 to 1, so halfway gives 0.925. An overshoot
        // to 1.1 gives 1.015, which is the bounce.
        Motion::spring(this, "bounce", Spring{0.35, 0.45}, 0.0, 1.0, [this](const QVariant& v) {
            scale_ = 0.85 + 0.15 * v.toReal();
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The margin of 6 around the circle leaves room for a scale of up to 1.2 before the
        // widget's edge would cut it off.
        const QRectF box(6, 6, 60, 60);
        // Moving the centre to the origin and back makes the mark grow around its middle; scaling
        // alone would shift it towards a corner.
        painter.translate(box.center());
        painter.scale(scale_, scale_);
        painter.translate(-box.center());
        paintCheckCircle(painter, box, Theme::good());
    }

private:
    qreal scale_ = 1.0;
};

} // namespace

DoneStep::DoneStep(QWidget* parent)
    : QWidget(parent), opensAtLogin_(platform::services::mainApp::status() == platform::services::Status::enabled)
{
    setObjectName(QStringLiteral("DoneStep"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    auto* mark = new DoneMark(this);
    mark->setObjectName(QStringLiteral("DoneMark"));
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(14 - 6);
    QLabel* title = welcomePagesMakeLabel(L("%1 is ready").arg(appName), welcomeTitle(26), this);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    QLabel* line = welcomePagesMakeLabel(
        L("Click the asterisk in your menu bar to open Tumblers. \u2325\u2011click it to start Recording Mode."),
        welcomeFont(13), this);
    fitLabel(line, 360);
    column->addWidget(line, 0, Qt::AlignHCenter);
    column->addSpacing(22);

    auto* loginRow = new QWidget(this);
    auto* login = new QHBoxLayout(loginRow);
    login->setContentsMargins(0, 0, 0, 0);
    login->setSpacing(8);
    // The toggle holds no value of its own here: it reads opensAtLogin_ and hands a click to
    // setOpensAtLogin(), so the page's member is what it shows. The constructor fills that member
    // from the login service's status.
    switch_ = new SwitchToggle({[this] { return opensAtLogin_; }, [this](const bool& on) { setOpensAtLogin(on); }},
                               32, std::nullopt, loginRow);
    const QString loginTitle = L("Open %1 at login").arg(appName);
    switch_->setAccessibleName(loginTitle);
    login->addWidget(switch_, 0, Qt::AlignVCenter);
    QLabel* loginLabel = welcomePagesMakeLabel(loginTitle, welcomeFont(13), loginRow, Qt::AlignLeft | Qt::AlignVCenter);
    login->addWidget(loginLabel, 0, Qt::AlignVCenter);
    column->addWidget(loginRow, 0, Qt::AlignHCenter);
    error_ = welcomePagesMakeLabel({}, welcomeFont(11), this);
    error_->setObjectName(QStringLiteral("LoginItemError"));
    error_->setWordWrap(true);
    error_->setFixedWidth(360);
    welcomePagesInk(error_, QColor(255, 149, 0));
    column->addSpacing(4);
    column->addWidget(error_, 0, Qt::AlignHCenter);
    // Shows an error that was already there when the page was built, as the signal reports only
    // later ones.
    showError();
    connect(&Preferences::shared(), &Preferences::loginItemErrorChanged, this, [this] { showError(); });
    column->addSpacing(18);

    open_ = new WelcomePill(L("Open %1").arg(appName), true, 150 - 40, 0, this);
    open_->setObjectName(QStringLiteral("MainButton"));
    // The onboarding closes first, then the menu bar panel opens. The handler captures nothing,
    // since close() marks the window holding this page for deletion.
    connect(open_, &QAbstractButton::clicked, this, [] {
        WelcomeOpener::close();
        StatusItemController::shared().open();
    });
    column->addWidget(open_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // paintEvent() colours these by index: title, line, login label. A change of order here must
    // be made there too.
    texts_ = {title, line, loginLabel};
}

// Both the user's click and the first showing come through here. The member changes before the
// toggle refreshes, because the toggle reads it back; an unchanged value returns before
// Preferences is touched.
void DoneStep::setOpensAtLogin(bool on)
{
    if (opensAtLogin_ == on)
        return;
    opensAtLogin_ = on;
    switch_->refresh();
    Preferences::shared().setOpensAtLogin(on);
}

void DoneStep::showError()
{
    // The label is fitted again after each change of text, and hidden without an error so that it
    // takes no space.
    const auto& error = Preferences::shared().loginItemError();
    error_->setText(error.value_or(QString()));
    fitLabel(error_, 360);
    error_->setVisible(error.has_value());
}

void DoneStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (appeared_)
        return;
    appeared_ = true;
    // DoneMark has no Q_OBJECT, so findChild() looks for a QWidget by its name. The cast relies on
    // the constructor giving that name to a DoneMark and to nothing else on the page.
    if (auto* mark = findChild<QWidget*>(QStringLiteral("DoneMark")))
        static_cast<DoneMark*>(mark)->bounce();
    // The first showing turns opening at login on by itself, but only if it isn't enabled yet,
    // hasn't been asked for before and the page isn't merely being rendered.
    if (platform::services::mainApp::status() != platform::services::Status::enabled && !WelcomeKeys::isSet(WelcomeKeys::loginAsked)
        && !WelcomeKeys::rendersOnly()) {
        // Recorded before the attempt, so that even a failed one isn't repeated and a user who
        // later turns the switch off isn't overruled.
        WelcomeKeys::record(WelcomeKeys::loginAsked);
        setOpensAtLogin(true);
    }
}

// The page fills its own ground first, then matches the labels to it; the indices follow the order
// set in the constructor.
void DoneStep::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool dark = Environment::isDark(this);
    painter.fillRect(rect(), Theme::windowGround().resolved(dark));
    welcomePagesInk(texts_.at(0), Theme::primary(dark));
    welcomePagesInk(texts_.at(1), Theme::secondary(dark));
    welcomePagesInk(texts_.at(2), Theme::primary(dark));
}

} // namespace tumblers
