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
#include "views/kit/sheet.h"
#include "views/kit/window_edge.h"
#include "views/menubar/status_item_controller.h"
#include "views/settings/settings_view.h"

#include <QDialog>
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
    // The last request that came while a sheet was up, made again when the sheet ends.
    std::function<void()> afterSheet;
    QPointer<QDialog> awaited;
    ~SettingsOpenerHolder() { delete window.data(); }
};

SettingsOpenerHolder& settingsOpenerHolder()
{
    return Shared::instance<SettingsOpenerHolder>();
}

// While a sheet is up over the window (an editor, the review form), what it holds is not thrown away:
// the window comes forward with the sheet as it is, and the request is made again once the sheet ends.
// False when no sheet is up.
bool waitForSheet(SettingsOpenerHolder& held, std::function<void()> request)
{
    QDialog* sheet = held.window ? sheetOver(held.window) : nullptr;
    if (!sheet)
        return false;
    held.afterSheet = std::move(request);
    if (held.awaited != sheet) {
        held.awaited = sheet;
        QObject::connect(sheet, &QDialog::finished, held.window, [] {
            SettingsOpenerHolder& holder = settingsOpenerHolder();
            holder.awaited = nullptr;
            // After the sheet has gone, not inside its own closing.
            QMetaObject::invokeMethod(holder.window, [] {
                SettingsOpenerHolder& held = settingsOpenerHolder();
                auto request = std::exchange(held.afterSheet, {});
                // A sheet that ended with its window takes the request with it.
                if (request && held.window && held.window->isVisible())
                    request();
            }, Qt::QueuedConnection);
        }, Qt::SingleShotConnection);
    }
    return true;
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
    if (section && waitForSheet(held, [section] { open(section); }))
        section.reset();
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
    SettingsOpenerHolder& held = settingsOpenerHolder();
    if (waitForSheet(held, [section, adding, editing] { open(section, adding, editing); })) {
        open(std::nullopt);
        return;
    }
    open(section);
    startTask([adding, editing]() -> QCoro::Task<> {
        co_await Clock::sleep(150ms);
        NotificationCenter::defaultCenter().post(NotificationName::editMode,
                                                 editing ? QVariant::fromValue(*editing) : QVariant(),
                                                 {{QStringLiteral("new"), adding}});
    });
}

void open(SettingsSection section, std::function<void(QWidget* pane)> then)
{
    SettingsOpenerHolder& held = settingsOpenerHolder();
    if (waitForSheet(held, [section, then] { open(section, then); })) {
        open(std::nullopt);
        return;
    }
    open(section);
    if (held.view && held.view->section() == section)
        then(held.view->body());
}

} // namespace SettingsOpener

} // namespace tumblers
