#pragma once

#include "model/hotkeys/hotkey_center.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace tumblers {

class FormSection;
class GroupedForm;
class HotkeyRecorder;

// The Shortcuts pane: every target that can have a hotkey, a recorder each, grouped by kind, then the
// other ways in. It keeps no shortcuts: each recorder reads and sets the hotkey centre's bindings.
class ShortcutSettings : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutSettings(QWidget* parent = nullptr);
    GroupedForm* form() const { return form_; }
    // The recorders shown, in row order (every row made first).
    QList<HotkeyRecorder*> recorders();
    HotkeyRecorder* recorder(const HotkeyCenter::Target& target);

private:
    void build();
    // Makes the rows that the first build left for the next turn of the event loop.
    void finishRows();

    GroupedForm* form_;
    // The switches whose rows are still to be made, into `pendingSection_`, then the scroll position to
    // go back to.
    QList<TumblerID> pending_;
    QPointer<FormSection> pendingSection_;
    int pendingScroll_ = 0;
};

} // namespace tumblers
