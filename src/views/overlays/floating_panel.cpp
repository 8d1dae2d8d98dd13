/*
 * Turns a widget into a floating overlay window and fades it in and out through its windowOpacity.
 * makeFloatingPanel belongs before the first show, because setting window flags hides a visible
 * widget. The close that ends a fade out deletes the panel through WA_DeleteOnClose.
 */
#include "views/overlays/floating_panel.h"

#include <QPropertyAnimation>

namespace tumblers {

void makeFloatingPanel(QWidget* window, bool ignoresMouse, bool opaque)
{
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint |
                           (ignoresMouse ? Qt::WindowTransparentForInput : Qt::WindowFlags()));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents, ignoresMouse);
    window->setAttribute(Qt::WA_TranslucentBackground, !opaque);
    window->setAttribute(Qt::WA_DeleteOnClose);
}

void fadeIn(QWidget* window, int ms)
{
    window->setWindowOpacity(ms > 0 ? 0.0 : 1.0);
    window->show();
    window->raise();
    if (ms <= 0)
        return;
    auto* animation = new QPropertyAnimation(window, "windowOpacity", window);
    animation->setDuration(ms);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void fadeOutAndClose(QWidget* window, int ms)
{
    // Without a start value the fade begins at the current opacity, so a panel halfway through
    // fading in goes out from there.
    auto* animation = new QPropertyAnimation(window, "windowOpacity", window);
    animation->setDuration(ms);
    animation->setEndValue(0.0);
    QObject::connect(animation, &QPropertyAnimation::finished, window, &QWidget::close);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tumblers
