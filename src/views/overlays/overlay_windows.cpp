/*
 * Plugs the widgets into the window interfaces that the controllers call, so that a controller
 * asks for a window without naming a widget class. Key-tap notes and panels are built, placed,
 * shown and returned as plain objects, which can later be passed to close. Covers work the other
 * way round: the caller brings an effect window, and only its content is set or updated here. One
 * function registers an object for each of the six interfaces.
 */
#include "views/overlays/overlay_windows.h"

#include "system/input/key_tap_windows.h"
#include "views/overlays/clock_overlays.h"
#include "system/overlays/cover_windows.h"
#include "views/overlays/cleaning_card.h"
#include "views/overlays/countdown_view.h"
#include "views/overlays/floating_panel.h"
#include "views/overlays/hold_note.h"
#include "views/overlays/keyboard_lock_note.h"
#include "views/overlays/look_view.h"
#include "views/overlays/snow_view.h"
#include "views/overlays/spotlight_view.h"

namespace tumblers {

namespace {

class KeyTapWindowViews : public KeyTapWindows {
public:
    QObject* showKeyboardLockNote(KeyboardLock& lock, const QRect& geometry) override
    {
        auto* note = new KeyboardLockNote(lock);
        note->setGeometry(geometry);
        note->fadeIn();
        return note;
    }

    QObject* showCleaningPanel(CleaningMode& mode, const QRect& geometry, bool withCard) override
    {
        QWidget* panel = makeCleaningPanel(mode, withCard);
        panel->setGeometry(geometry);
        panel->show();
        panel->raise();
        return panel;
    }

    QObject* showHoldNote(const QString& app, const QColor& tint, const QRect& geometry) override
    {
        auto* note = new HoldNote(app, tint);
        note->setGeometry(geometry);
        fadeIn(note, 0);
        return note;
    }

    void close(QObject* window, std::chrono::milliseconds fade) override
    {
        // The cast gives null for a null pointer and for an object that is no widget, so both are
        // ignored.
        auto* widget = qobject_cast<QWidget*>(window);
        if (!widget)
            return;
        // A fade of zero or less closes at once.
        if (fade.count() > 0)
            fadeOutAndClose(widget, int(fade.count()));
        else
            widget->close();
    }
};

class CoverWindowViews : public CoverWindows {
public:
    void showLook(platform::EffectWindow& window, const Look& look, const platform::ScreenInfo& screen) override
    {
        // The view's rectangle starts at zero because it lies inside the window: a screen at x
        // 1440 still gets a view at x 0.
        window.setContentView(new LookView(QRectF(QPointF(), screen.frame.size()), look, screen));
    }

    void setLook(platform::EffectWindow& window, const Look& look) override
    {
        // A window showing the clock or the glass strip has no LookView as content, and the call
        // then leaves it as it is.
        if (auto* view = qobject_cast<LookView*>(window.contentView()))
            view->setLook(look);
    }

    void showClock(platform::EffectWindow& window) override { window.setContentView(new ClockBar); }
    void showGlass(platform::EffectWindow& window) override { window.setContentView(new GlassBar); }
};

} // namespace

void installOverlayWindows()
{
    KeyTapWindows::install(std::make_unique<KeyTapWindowViews>());
    ClockWindows::install(makeClockWindows());
    CoverWindows::install(std::make_unique<CoverWindowViews>());
    SnowWindows::install(makeSnowWindows());
    CountdownWindows::install(makeCountdownWindows());
    SpotlightWindows::install(makeSpotlightWindows());
}

} // namespace tumblers
