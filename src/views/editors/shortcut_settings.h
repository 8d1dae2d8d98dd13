#pragma once

#include "model/hotkeys/hotkey_center.h"

#include <QList>
#include <QWidget>

namespace tumblers {

class GroupedForm;
class HotkeyRecorder;

// The Shortcuts pane: every target that can have a hotkey, a recorder each, grouped by kind, then the
// other ways in. It keeps no shortcuts: each recorder reads and sets the hotkey centre's bindings.
class ShortcutSettings : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutSettings(QWidget* parent = nullptr);
    GroupedForm* form() const { return form_; }
    // The recorders shown, in row order.
    QList<HotkeyRecorder*> recorders() const;
    HotkeyRecorder* recorder(const HotkeyCenter::Target& target) const;

private:
    void build();

    GroupedForm* form_;
};

} // namespace tumblers
