#pragma once

#include <QObject>

namespace tumblers {

// The on-screen sign of a muted microphone. So far only its state; the sign panels come later.
class MicSign : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // `live`: push-to-talk holds the muted microphone open.
    void show(bool live);
    void hide();

    bool isShown() const { return shown_; }
    bool live() const { return live_; }

private:
    bool shown_ = false;
    bool live_ = false;
};

} // namespace tumblers
