#pragma once

#include "platform/apps/system_settings.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tumblers {

class SwitchToggle;

// The simulated Mac's System Settings on one pane: its name and, on a privacy pane, Tumblers with a
// switch that grants or withdraws the permission. Done, Escape or closing the window leaves it, and
// the app becomes active again, as when a person comes back from System Settings.
class SystemSettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SystemSettingsWindow(QWidget* parent = nullptr);

    void showPane(const platform::SystemSettingsPane& pane);
    const platform::SystemSettingsPane& pane() const { return pane_; }

    QString paneTitle() const;
    QString sectionTitle() const;
    // The switch beside Tumblers; null on a pane that grants nothing.
    SwitchToggle* appSwitch() const { return switch_; }

    // The one window, while it exists.
    static SystemSettingsWindow* current();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Once per visit: the app becomes active again.
    void leave();

    platform::SystemSettingsPane pane_;
    bool left_ = false;
    QLabel* section_;
    QLabel* title_;
    QLabel* detail_;
    QWidget* card_;
    QVBoxLayout* cardRows_;
    SwitchToggle* switch_ = nullptr;
};

// Installs the window for the app (at launch) and for tests.
void installSystemSettingsWindows();

} // namespace tumblers
