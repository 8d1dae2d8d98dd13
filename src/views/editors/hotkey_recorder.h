#pragma once

#include "model/hotkeys/hotkey_center.h"
#include "platform/input/event_monitors.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace tumblers {

class GlyphButton;
class RecorderFace;

// Shows and records the shortcut of one hotkey target. At rest: the bound keys as caps, or "Record";
// a click listens, and the next valid combination becomes the target's shortcut. While it listens
// every hot key is unregistered and every key press goes to it; only one recorder listens at a time.
class HotkeyRecorder : public QWidget {
    Q_OBJECT
public:
    explicit HotkeyRecorder(const HotkeyCenter::Target& target, QWidget* parent = nullptr);
    ~HotkeyRecorder() override;

    const HotkeyCenter::Target& target() const { return target_; }
    bool isRecording() const { return recording_; }
    // What the recorder shows: "Record", "Press keys…" or the keys, "⌃ ⌥ Space".
    QString shown() const;
    QAbstractButton* face() const;
    // The Remove button; hidden while listening or unbound.
    QAbstractButton* removeButton() const;

    void start();
    void stop();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    bool handle(const platform::MonitoredEvent& event);

    HotkeyCenter::Target target_;
    bool recording_ = false;
    std::optional<platform::EventMonitors::Token> monitor_;
    RecorderFace* face_;
    GlyphButton* remove_;
};

} // namespace tumblers
