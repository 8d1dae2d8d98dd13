#include "views/settings/settings_opener.h"

#include "platform/apps/application.h"
#include "platform/apps/process_info.h"
#include "platform/screens/screens.h"
#include "system/preferences/prefs.h"
#include "support/clock.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "system/apps/menu_bar_icons.h"
#include "views/menubar/anchored_panel.h"
#include "views/kit/window_edge.h"
#include "views/menubar/status_item_controller.h"
#include "views/settings/settings_view.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QWidget>

namespace tumblers {

namespace {

// The window's frame is kept under the autosave name "Settings" in the app's defaults, as
// "x y width height" in points; a new run takes its size back and centres it.
const QString frameKey = QStringLiteral("NSWindow Frame Settings");

class SettingsWindow : public QWidget {
public:
    explicit SettingsWindow(SettingsView* view) : QWidget(nullptr, Qt::Window)
    {
        setObjectName(QStringLiteral("SettingsWindow"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        // The width stays 900 pt; only the height changes.
        setMinimumSize(900, 560);
        setMaximumSize(900, 2000);
        resize(900, 600);
        const QStringList saved =
            Prefs::get(frameKey, platform::appDomain()).toString().split(u' ', Qt::SkipEmptyParts);
        if (saved.size() == 4)
            resize(900, std::clamp(saved.at(3).toInt(), 560, 2000));
        setAttribute(Qt::WA_DeleteOnClose, false);
        setAutoFillBackground(true);
        addWindowEdge(this);
        restored_ = true;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!restored_)
            return;
        const QRectF frame = platform::Screens::fromQt(QRectF(geometry()));
        Prefs::set(frameKey,
                   QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()),
                   platform::appDomain());
    }

private:
    bool restored_ = false;
};

struct SettingsOpenerHolder {
    QPointer<QWidget> window;
    QPointer<SettingsView> view;
    ~SettingsOpenerHolder() { delete window.data(); }
};

SettingsOpenerHolder& settingsOpenerHolder()
{
    return Shared::instance<SettingsOpenerHolder>();
}

} // namespace

namespace SettingsOpener {

QWidget* window()
{
    return settingsOpenerHolder().window;
}

SettingsView* view()
{
    return settingsOpenerHolder().view;
}

void open(std::optional<SettingsSection> section)
{
    SettingsOpenerHolder& held = settingsOpenerHolder();
    if (!held.window) {
        const SettingsSection shown =
            section.value_or(MenuBarHiding::isAvailable() ? SettingsSection::menuBar : SettingsSection::general);
        auto* view = new SettingsView(shown);
        auto* window = new SettingsWindow(view);
        // The title is the section's that is shown, now and after every switch.
        window->setWindowTitle(title(shown));
        QObject::connect(view, &SettingsView::sectionChanged, window,
                         [window](SettingsSection now) { window->setWindowTitle(title(now)); });
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        held.window = window;
        held.view = view;
    } else if (section) {
        NotificationCenter::defaultCenter().post(NotificationName::showSettingsSection,
                                                 QVariant::fromValue(*section));
    }
    if (AnchoredPanel* panel = StatusItemController::shared().panel())
        panel->close();
    platform::Application::activate(true);
    held.window->show();
    held.window->raise();
    held.window->activateWindow();
    if (QWidget* focused = held.window->focusWidget())
        focused->clearFocus();
}

void open(std::optional<SettingsSection> section, bool adding, std::optional<QUuid> editing)
{
    open(section);
    startTask([adding, editing]() -> QCoro::Task<> {
        co_await Clock::sleep(150ms);
        NotificationCenter::defaultCenter().post(NotificationName::editMode,
                                                 editing ? QVariant::fromValue(*editing) : QVariant(),
                                                 {{QStringLiteral("new"), adding}});
    });
}

} // namespace SettingsOpener

} // namespace tumblers
