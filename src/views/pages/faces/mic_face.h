#pragma once

#include "support/clock.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tumblers {

class StageMark;
class Stage;
class TextView;
class TintPill;

// The microphone's live face: live or muted, the input device and whether an app uses it, and a
// miniature screen with a preview of the on-screen sign and the push-to-talk hint. It reads the
// device every 2 seconds while shown, and the store's and the hotkeys' fields as they change.
class MicFace : public QWidget {
    Q_OBJECT
public:
    explicit MicFace(bool isMuted, QWidget* parent = nullptr);

    void setMuted(bool muted);
    bool isMuted() const { return muted_; }
    // Reads everything again (the 2-second timeline does so while the face is shown).
    void refresh();

    bool isLive() const;
    QString stateText() const;
    QString markSymbol() const;
    QString deviceName() const;
    QString pillTitle() const;
    // "Hold ⌃⌥K to talk", or none without a push-to-talk shortcut.
    std::optional<QString> hint() const;
    // The miniature screen's height: 78 with a hint, 58 without.
    int miniatureHeight() const;
    bool showsSign() const;
    // Whether the periodic redraw runs: only while the face is shown.
    bool isTicking() const { return timeline_ && timeline_->isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildHeader();

    bool muted_;
    Stage* stage_;
    QWidget* header_ = nullptr;
    TextView* state_ = nullptr;
    TextView* device_ = nullptr;
    QWidget* miniature_;
    QPointer<Repeater> timeline_;
    // What the header was built for: live, in use.
    std::optional<std::pair<bool, bool>> built_;
};

} // namespace tumblers
