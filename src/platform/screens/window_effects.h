#pragma once

#include <QObject>

class QWindow;

namespace tumblers::platform {

// Asks the window server to blur what lies behind the window's translucent parts, or to stop. Only
// a compositor that offers it does so; elsewhere nothing happens. Returns whether the ask was made.
bool setBlurBehind(QWindow* window, bool on);

// Whether the window server blurs behind the windows that ask: a compositor runs and has announced
// the blur hint. Nowhere else is anything behind a window blurred. Asked again at most once a second.
bool blursBehind();

// Whether the window server draws translucent windows over what lies behind them. Without a
// compositor, their transparent parts show black: such windows give themselves a shape instead.
bool compositing();

// Tells when a compositor starts or stops. On an X display it asks every 2 s; elsewhere only the
// simulated Mac's control changes the answer. Main actor.
class CompositorWatch : public QObject {
    Q_OBJECT
public:
    static CompositorWatch& shared();
    // Asks again now, and announces a change.
    void check();

Q_SIGNALS:
    // `compositing()` has changed to `composing`.
    void changed(bool composing);

private:
    CompositorWatch();

    bool composing_;
};

} // namespace tumblers::platform
