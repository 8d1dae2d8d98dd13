#pragma once

#include <QWidget>

class QLabel;

namespace tumblers {

class GroupedForm;
class SettingsButton;
class SettingsPicker;
class SettingsSwitch;

// The General pane: opening at login, the appearance and surface, and how the dropdown shows its
// switches. Every control writes straight into the preferences or the store.
class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettings(QWidget* parent = nullptr);

    GroupedForm* form() const { return form_; }
    SettingsSwitch* loginSwitch() const { return login_; }
    // The login item's error while there is one.
    QLabel* loginError() const { return error_; }
    SettingsPicker* picker(const QString& label) const;
    SettingsSwitch* compactSwitch() const { return compact_; }
    // "Start Learning Again" while the order is learned.
    SettingsButton* relearnButton() const { return relearn_; }

private:
    void showError();
    void showRelearn();

    GroupedForm* form_;
    bool opensAtLogin_;
    SettingsSwitch* login_;
    QLabel* error_;
    SettingsSwitch* compact_;
    SettingsButton* relearn_;
};

} // namespace tumblers
