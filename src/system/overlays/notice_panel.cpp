/*
 * Shows one notice card at a time on the main screen and fades it out again. show() begins with
 * close(), which moves the current window to the fading list, so old and new cards can overlap
 * during the fade. Each notice that does not stay gets its own cancel token, so the wait of an
 * earlier notice cannot close a later one.
 */
#include "system/overlays/notice_panel.h"

#include "platform/screens/screens.h"
#include "support/tasks.h"

namespace tumblers {

namespace {
constexpr auto fadeTime = 200ms;
constexpr auto closeDelay = 250ms;
constexpr auto stayTime = 10s;
} // namespace

NoticePanel::~NoticePanel()
{
    if (hide_)
        hide_->cancel();
    // Notices still fading out close with the panel: their timed close may never come.
    if (ClockWindows* windows = ClockWindows::installed()) {
        // panel_ may be null here; the loop skips null entries.
        fading_.append(panel_);
        for (const QPointer<QObject>& window : std::as_const(fading_)) {
            if (window)
                windows->close(window);
        }
    }
}

// As y runs up, top() is the lower edge: the card starts 28 points above it, and 190 is half its
// width.
QRectF NoticePanel::frame(const QRectF& visibleFrame, bool hasLine)
{
    const qreal height = hasLine ? 84 : 64;
    return {visibleFrame.center().x() - 190, visibleFrame.top() + 28, 380, height};
}

void NoticePanel::show(const QString& symbol, const QColor& tint, const QString& title,
                       const std::optional<QString>& line, bool stays)
{
    close();
    const auto screen = platform::Screens::main();
    if (!screen)
        return;
    content_ = NoticeContent{symbol, tint, title, line};
    if (ClockWindows* windows = ClockWindows::installed()) {
        const QRect geometry = platform::Screens::windowGeometry(frame(screen->visibleFrame, line.has_value()));
        QPointer<NoticePanel> weak(this);
        panel_ = windows->showNotice(*content_, geometry, [weak] {
            if (weak)
                weak->close();
        });
        windows->fade(panel_, 1.0, fadeTime);
    }
    if (stays)
        return;
    CancelToken token;
    hide_ = token;
    QPointer<NoticePanel> weak(this);
    startTask([weak, token]() -> QCoro::Task<> {
        // The wait can end just as the notice is closed, so the token is checked again after it.
        if (!co_await Clock::sleep(stayTime, token) || token.isCancelled())
            co_return;
        if (weak)
            weak->close();
    });
}

void NoticePanel::close()
{
    if (hide_) {
        hide_->cancel();
        hide_.reset();
    }
    // The content goes before the panel check, because a notice has content even when no window
    // could be made for it.
    content_.reset();
    if (!panel_)
        return;
    QPointer<QObject> fading = panel_;
    fading_.removeIf([](const QPointer<QObject>& window) { return !window; });
    fading_.append(panel_);
    // Emptying panel_ now makes a second close() return early and frees it for the next notice.
    panel_ = nullptr;
    ClockWindows* windows = ClockWindows::installed();
    if (!windows)
        return;
    windows->fade(fading, 0.0, fadeTime);
    // 250 ms outlasts the 200 ms fade, so the window is not cut off halfway.
    Clock::after(closeDelay, fading, [fading] {
        if (ClockWindows* windows = ClockWindows::installed(); windows && fading)
            windows->close(fading);
    });
}

} // namespace tumblers
