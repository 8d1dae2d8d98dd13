/*
 * Shows the panes of System Settings in one window of the app. Once installed, Presenter answers
 * requests to show a pane: it creates the shared window or reuses the open one, and showPane()
 * fills it. For a privacy pane, a switch reads and writes the app's grant through
 * platform::SystemSettings. Closing the window, or going to another window of the app, calls
 * leave(), which reports once per showPane(). The window deletes itself on closing, so the next
 * request makes a new one.
 */
#include "views/system_settings/system_settings_window.h"

#include "platform/apps/application.h"
#include "support/localization.h"
#include "support/shared.h"
#include "views/kit/discard.h"
#include "views/kit/shapes.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/theme.h"
#include "views/kit/window_edge.h"
#include "views/settings/settings_kit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace tumblers {

using platform::Privacy;
using platform::SystemSettings::isGranted;
using platform::SystemSettings::setGranted;

namespace {

constexpr int systemSettingsWindowContentWidth = 380;

// The QPointer turns null by itself when the window is destroyed, which is how Presenter and
// current() know that none is open.
QPointer<SystemSettingsWindow>& shared()
{
    static QPointer<SystemSettingsWindow> window;
    return window;
}

QLabel* systemSettingsWindowMakeLabel(const QFont& font, QWidget* parent)
{
    auto* made = new QLabel(parent);
    made->setFont(font);
    // Pane texts are shown as they are; by default a QLabel would read text that looks like markup
    // as rich text.
    made->setTextFormat(Qt::PlainText);
    made->setWordWrap(true);
    return made;
}

// Sets the role a QLabel draws its text with, on a copy of its palette, so the other colours stay
// as they were.
void systemSettingsWindowTint(QLabel* label, const QColor& color)
{
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
}

// What the pane lets the apps listed in it do.
QString purpose(Privacy privacy)
{
    // Having no default lets the compiler warn when a Privacy value has no text here; the return
    // after the switch covers a value outside the list.
    switch (privacy) {
    case Privacy::accessibility:
        return L("Apps switched on here may read and control other apps' windows, menus and keys.");
    case Privacy::automation:
        return L("Apps switched on here may send commands to other apps and to System Events.");
    case Privacy::bluetooth:
        return L("Apps switched on here may use Bluetooth.");
    case Privacy::fullDiskAccess:
        return L("Apps switched on here may read and change every file and setting of the Mac.");
    case Privacy::locationServices:
        return L("Apps switched on here may know where the Mac is, and the Wi-Fi network's name.");
    }
    return {};
}

// The list of apps: a rounded card a shade off the window, outlined.
class AppList : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side puts the 1-wide outline on whole pixels and inside the
        // widget.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Theme::primary(dark, dark ? 0.1 : 0.08), 1));
        painter.setBrush(dark ? QColor(255, 255, 255, 14) : QColor(255, 255, 255, 150));
        painter.drawPath(continuousRect(bounds, 10));
    }
};

class Presenter : public platform::SystemSettingsWindows {
public:
    void show(const platform::SystemSettingsPane& pane) override
    {
        // Noted before the window is made, as the pointer is set from then on. A window already
        // open keeps its place and just changes pane.
        const bool fresh = !shared();
        if (fresh)
            shared() = new SystemSettingsWindow;
        SystemSettingsWindow* window = shared();
        // Filled before it is measured: adjustSize() below needs the pane's texts and rows to find
        // the size to centre.
        window->showPane(pane);
        // A new window opens in the middle of the screen, not in its corner under the menu bar.
        if (QScreen* screen = QGuiApplication::primaryScreen(); fresh && screen) {
            window->adjustSize();
            // On an available area of 1440 by 900 at the origin, a window of 424 by 200 goes to
            // (719 - 211, 449 - 99) = (508, 350).
            window->move(screen->availableGeometry().center() - window->rect().center());
        }
        window->show();
        // The window may already be open behind another one, where show() alone would not bring it
        // forward.
        window->raise();
        window->activateWindow();
    }
};

} // namespace

SystemSettingsWindow::SystemSettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SystemSettingsWindow"));
    setWindowTitle(QStringLiteral("System Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    const bool dark = Environment::isDark(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 16);
    layout->setSpacing(6);
    // The window follows the layout's size hint, so it shrinks when a pane hides the detail and
    // the list, and it can't be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    section_ = systemSettingsWindowMakeLabel(Theme::font(11.5, QFont::DemiBold, Theme::Design::standard), this);
    section_->setObjectName(QStringLiteral("SystemSettingsSection"));
    systemSettingsWindowTint(section_, Theme::secondary(dark));
    layout->addWidget(section_);
    title_ = systemSettingsWindowMakeLabel(Theme::font(20, QFont::Bold, Theme::Design::standard), this);
    title_->setObjectName(QStringLiteral("SystemSettingsPane"));
    // Wrapped text needs a set width to have a definite height. It also keeps the window equally
    // wide for all panes, 380 + 2 * 22 = 424.
    title_->setFixedWidth(systemSettingsWindowContentWidth);
    layout->addWidget(title_);
    detail_ = systemSettingsWindowMakeLabel(Theme::font(12, QFont::Normal, Theme::Design::standard), this);
    detail_->setFixedWidth(systemSettingsWindowContentWidth);
    systemSettingsWindowTint(detail_, Theme::secondary(dark));
    layout->addWidget(detail_);
    layout->addSpacing(6);

    card_ = new AppList(this);
    card_->setFixedWidth(systemSettingsWindowContentWidth);
    cardRows_ = new QVBoxLayout(card_);
    cardRows_->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(card_);
    layout->addSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* done = new SettingsButton(L("Done"), 28, this);
    connect(done, &QAbstractButton::clicked, this, &QWidget::close);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    // Over Settings, whose ground it shares, it reads as a window of its own.
    addWindowEdge(this);
}

// Null while no window is open.
SystemSettingsWindow* SystemSettingsWindow::current()
{
    return shared();
}

void SystemSettingsWindow::showPane(const platform::SystemSettingsPane& pane)
{
    pane_ = pane;
    // The window is in use again, so the next departure has to be reported even if an earlier one
    // was.
    left_ = false;
    const bool dark = Environment::isDark(this);
    section_->setText(pane.section);
    section_->setVisible(!pane.section.isEmpty());
    title_->setText(pane.title);
    title_->setAccessibleName(pane.title);
    detail_->setText(pane.privacy ? purpose(*pane.privacy) : QString());
    detail_->setVisible(pane.privacy.has_value());

    discard(switch_);
    // The old switch sits in a row that is discarded next, so the pointer is cleared with it and
    // stays null for a pane without a privacy setting.
    switch_ = nullptr;
    discardItems(cardRows_);
    card_->setVisible(pane.privacy.has_value());
    if (!pane.privacy)
        return;
    const Privacy privacy = *pane.privacy;
    auto* row = new QWidget(card_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* icon = new QLabel(row);
    icon->setFixedSize(24, 24);
    const QIcon appIcon = platform::Application::icon();
    // Without an icon the label stays empty but keeps its 24 by 24, so the name does not shift.
    if (!appIcon.isNull())
        icon->setPixmap(appIcon.pixmap(QSize(24, 24), devicePixelRatioF()));
    line->addWidget(icon);
    auto* name = systemSettingsWindowMakeLabel(Theme::font(13, QFont::Normal, Theme::Design::standard), row);
    name->setText(QStringLiteral("Tumblers"));
    name->setWordWrap(false);
    systemSettingsWindowTint(name, Theme::primary(dark));
    line->addWidget(name, 1);
    // Both functions capture the privacy value by copy, because the pane reference is not sure to
    // last beyond this call while the switch does.
    switch_ = new SwitchToggle({[privacy] { return isGranted(privacy); },
                                [privacy](const bool& on) { setGranted(privacy, on); }},
                               32, std::nullopt, row);
    switch_->setAccessibleName(QStringLiteral("Tumblers"));
    line->addWidget(switch_, 0, Qt::AlignVCenter);
    cardRows_->addWidget(row);
}

QString SystemSettingsWindow::paneTitle() const
{
    return title_->text();
}

QString SystemSettingsWindow::sectionTitle() const
{
    return section_->text();
}

void SystemSettingsWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    leave();
}

// Closing and losing activation can both happen for one departure; left_ lets the first through
// and drops the rest until showPane() resets it. It is set before the call, so a nested leave()
// returns at once.
void SystemSettingsWindow::leave()
{
    if (left_)
        return;
    left_ = true;
    platform::SystemSettings::leave();
}

void SystemSettingsWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window the way the Done button does, so closeEvent() and leave() run here
    // too.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SystemSettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Another window of the app comes to the front: the person is back in the app.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // Null when no window of this app is active, as when the person switches to another app;
        // that does not count as leaving.
        QWidget* active = QApplication::activeWindow();
        if (active && active != this)
            leave();
    }
}

void installSystemSettingsWindows()
{
    platform::SystemSettingsWindows::install(std::make_unique<Presenter>());
    // A fresh simulated Mac has no System Settings open.
    static const bool registered = [] {
        // Registered once through the static initialiser, however often this function is called.
        // With no window open, deleting null does nothing. Deleting the window directly does not
        // go through closeEvent(), so leave() is not called on a reset.
        Shared::onReset([] { delete shared().data(); });
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace tumblers
