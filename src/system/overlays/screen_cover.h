#pragma once

#include "platform/apps/workspace.h"
#include "platform/screens/effect_window.h"
#include "platform/screens/screens.h"
#include "support/look.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

namespace tumblers {

// A cover of every screen: one borderless window per screen, in the order of the screen list, made
// anew whenever the arrangement changes. It counts as shown exactly while it has windows.
class ScreenCover : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenCover() override;

    // Shows the cover on every screen, making its windows anew even when it already shows.
    virtual void show();
    // Removes the windows and observers; safe when hidden.
    virtual void hide();
    // Gives every window that shows a look the new look.
    void apply(const Look& look);

    const QList<platform::EffectWindow*>& windows() const { return windows_; }
    bool isShown() const { return !windows_.isEmpty(); }

protected:
    virtual platform::EffectWindow* makeWindow(const platform::ScreenInfo& screen);
    virtual void didShow() {}
    // A window over the frame with the attributes every cover shares.
    platform::EffectWindow* makeCoverWindow(const QRectF& frame, qint64 level, const QColor& background);

private:
    QList<platform::EffectWindow*> windows_;
    QMetaObject::Connection screensObserver_;
};

// Hides the desktop icons under a look.
class DesktopCover : public ScreenCover {
    Q_OBJECT
public:
    using ScreenCover::ScreenCover;
    Look look = Look::mesh(QStringLiteral("graphite"));

protected:
    platform::EffectWindow* makeWindow(const platform::ScreenInfo& screen) override;
};

// Stands right behind the windows of the app in front, so that nothing else shows.
class Backdrop : public ScreenCover {
    Q_OBJECT
public:
    using ScreenCover::ScreenCover;
    Look look = Look::mesh(QStringLiteral("graphite"));

    void hide() override;
    // The app the backdrop stays behind; kept when the backdrop hides.
    const std::optional<platform::RunningApp>& target() const { return target_; }
    // An app became active: a new target, or a click on the backdrop handed back to it.
    void activated(const std::optional<platform::RunningApp>& app);

    static constexpr std::chrono::milliseconds placeDelay{80};

protected:
    platform::EffectWindow* makeWindow(const platform::ScreenInfo& screen) override;
    void didShow() override;

private:
    // Below the back-most window of the target's front run, or to the back of the level.
    void place();

    QMetaObject::Connection activationObserver_;
    std::optional<platform::RunningApp> target_;
};

// Hides the menu bar under a clock, black or a frosted strip that lifts while the pointer rests in it.
class MenuBarCover : public ScreenCover {
    Q_OBJECT
public:
    enum class Style { clock, black, glass };
    Q_ENUM(Style)
    using ScreenCover::ScreenCover;
    Style style = Style::clock;

    void hide() override;
    // Checks the pointer against the bars; a crossing lifts or lowers them after a pause.
    void pointerMoved();
    bool pointerInBar() const { return pointerInBar_; }
    bool isLifted() const { return lifted_; }
    static double barHeight(const platform::ScreenInfo& screen);

    static constexpr qint64 level = 26;
    static constexpr std::chrono::milliseconds liftDelay{180};
    static constexpr std::chrono::milliseconds lowerDelay{700};

protected:
    platform::EffectWindow* makeWindow(const platform::ScreenInfo& screen) override;
    void didShow() override;

private:
    void setLifted(bool lifted);

    QList<quint64> monitors_;
    bool pointerInBar_ = false;
    bool lifted_ = false;
    QPointer<QObject> pending_;
};

} // namespace tumblers
