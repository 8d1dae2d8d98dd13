#pragma once

#include "model/hotkeys/hotkey_center.h"
#include "platform/input/event_monitors.h"

#include <QWidget>

class QAbstractButton;

namespace tumblers {

class PillButton;

// Records the shortcut of one target: shows its key caps, or "Record"; a click listens ("Press
// keys…") and the next accepted combination is stored through the hotkey centre; Escape stops
// listening. "Remove" clears a binding.
class HotkeyRecorder : public QWidget {
    Q_OBJECT
public:
    explicit HotkeyRecorder(HotkeyCenter::Target target, QWidget* parent = nullptr);
    ~HotkeyRecorder() override;

    bool isRecording() const { return monitor_.has_value(); }
    // What the main button reads.
    QString title() const;
    QAbstractButton* recordButton() const;
    QAbstractButton* removeButton() const;
    // Records the combination, as a key press does while listening.
    void record(const platform::MonitoredEvent& event);
    void setRecording(bool recording);

private:
    void follow();

    HotkeyCenter::Target target_;
    PillButton* record_;
    PillButton* remove_;
    std::optional<platform::EventMonitors::Token> monitor_;
};

} // namespace tumblers
