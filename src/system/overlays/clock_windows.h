#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tumblers {

class MicSignModel;

// What a clock notice says: a symbol in a tinted circle, a title and an optional second line.
struct NoticeContent {
    QString symbol;
    QColor tint;
    QString title;
    std::optional<QString> line;
};

// Puts the clocks' windows on screen: the corner clock, the notices, the full-screen clock and the
// microphone sign. The views make them (views/overlays/) and the app installs them at launch; the
// controllers keep what they are given as plain objects, place, fade and close them here. With
// nothing installed the controllers work all the same and show nothing.
class ClockWindows {
public:
    virtual ~ClockWindows() = default;

    // Each shows its window at `geometry` (Qt's screen coordinates) and returns it.
    // The corner clock: the reading of the running clock, redrawn every second; clicks pass through.
    virtual QObject* showCornerClock(const QRect& geometry) = 0;
    // A notice card, shown transparent (the caller fades it in); a click anywhere on it runs `dismiss`
    // without activating the app.
    virtual QObject* showNotice(const NoticeContent& content, const QRect& geometry, std::function<void()> dismiss) = 0;
    // The full-screen clock, made key and brought to the front; a click anywhere runs `close`.
    virtual QObject* showFullScreenClock(const QRect& geometry, std::function<void()> close) = 0;
    // One microphone sign, following `model`; clicks pass through.
    virtual QObject* showMicSign(MicSignModel& model, const QRect& geometry) = 0;

    // Moves a window and redraws it.
    virtual void move(QObject* window, const QRect& geometry) = 0;
    // Animates a window's opacity to `opacity` over `duration` (at once under none).
    virtual void fade(QObject* window, qreal opacity, std::chrono::milliseconds duration) = 0;
    // Closes a window at once.
    virtual void close(QObject* window) = 0;

    // The installed windows, else null.
    static ClockWindows* installed();
    static void install(std::unique_ptr<ClockWindows> windows);
};

} // namespace tumblers
