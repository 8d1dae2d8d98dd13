// Effect windows of the simulated Mac: each attribute is kept for tests, and a frameless top-level
// widget shows the window where there is a display. Levels below the normal one stay at the bottom of
// the stacking, levels from the menu bar's up stay on top, so the status bar strip stays below the
// menu-bar cover.

#include "platform/screens/effect_window.h"

#include "platform/screens/screens.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/screens/effect_windows_control.h"

#include <QApplication>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace tumblers::platform {

namespace {

struct EffectWindowState {
    QList<EffectWindow*> open;
    qint64 nextNumber = 9000;
};

EffectWindowState& effectWindowState()
{
    return sim::freshState<EffectWindowState>();
}

bool effectWindowOnDisplay()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

} // namespace

EffectWindow::EffectWindow(const QRectF& frame, QObject* parent)
    : QObject(parent), frame_(frame), number_(++effectWindowState().nextNumber)
{
    effectWindowState().open.append(this);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    widget_ = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    widget_->setProperty("windowLevel", 0);
    widget_->setProperty("windowNumber", number_);
    widget_->setGeometry(Screens::windowGeometry(frame));
    auto* layout = new QVBoxLayout(widget_);
    layout->setContentsMargins(0, 0, 0, 0);
    setBackgroundColor(background_);
}

EffectWindow::~EffectWindow()
{
    effectWindowState().open.removeAll(this);
    delete widget_.data();
}

qint64 EffectWindow::levelForKey(WindowLevelKey key)
{
    switch (key) {
    case WindowLevelKey::desktopIcon:
        return -2147483603;
    case WindowLevelKey::dock:
        return 20;
    }
    return 0;
}

void EffectWindow::setLevel(qint64 level)
{
    level_ = level;
    if (!widget_)
        return;
    widget_->setProperty("windowLevel", int(std::clamp<qint64>(level, INT_MIN, INT_MAX)));
    widget_->setWindowFlag(Qt::WindowStaysOnBottomHint, level < 0);
    widget_->setWindowFlag(Qt::WindowStaysOnTopHint, level >= 24);
    stack();
}

void EffectWindow::setOpaque(bool opaque)
{
    opaque_ = opaque;
    if (widget_)
        widget_->setAttribute(Qt::WA_TranslucentBackground, !opaque);
}

void EffectWindow::setIgnoresMouseEvents(bool ignores)
{
    ignoresMouse_ = ignores;
    if (!widget_)
        return;
    widget_->setWindowFlag(Qt::WindowTransparentForInput, ignores);
    stack();
}

void EffectWindow::setBackgroundColor(const QColor& color)
{
    background_ = color;
    if (!widget_)
        return;
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, color);
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(color.alpha() > 0);
}

QWidget* EffectWindow::contentView() const
{
    return content_;
}

QWidget* EffectWindow::widget() const
{
    return widget_;
}

void EffectWindow::setContentView(QWidget* view)
{
    if (content_ == view)
        return;
    delete content_.data();
    content_ = view;
    if (view && widget_)
        widget_->layout()->addWidget(view);
}

void EffectWindow::setAlpha(double alpha)
{
    alpha_ = alpha;
    if (widget_)
        widget_->setWindowOpacity(alpha);
}

void EffectWindow::animateAlpha(double alpha, std::chrono::milliseconds duration, std::function<void()> done)
{
    const double from = widget_ ? widget_->windowOpacity() : alpha_;
    alpha_ = alpha;
    if (!effectWindowOnDisplay() || duration.count() <= 0 || !widget_) {
        setAlpha(alpha);
        if (done)
            done();
        return;
    }
    auto* animation = new QVariantAnimation(widget_);
    animation->setStartValue(from);
    animation->setEndValue(alpha);
    animation->setDuration(int(duration.count()));
    QPointer<QWidget> widget = widget_;
    connect(animation, &QVariantAnimation::valueChanged, widget_, [widget](const QVariant& value) {
        if (widget)
            widget->setWindowOpacity(value.toDouble());
    });
    connect(animation, &QVariantAnimation::finished, widget_, [done = std::move(done)] {
        if (done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void EffectWindow::orderFrontRegardless()
{
    visible_ = true;
    orderedBelow_ = -1;
    stack();
    if (!widget_)
        return;
    if (level_ >= 0) {
        widget_->raise();
        return;
    }
    // A level below the normal one: the front of the bottom band. Raising would put it over every
    // window where no window manager keeps it below them; the shown windows of the bottom levels are
    // lowered instead, highest level first, so that they end stacked by level under all the others.
    QList<EffectWindow*> bottom;
    for (EffectWindow* window : effectWindowState().open) {
        if (window->level_ < 0 && window->visible_ && window->widget_)
            bottom.append(window);
    }
    std::stable_sort(bottom.begin(), bottom.end(), [this](const EffectWindow* a, const EffectWindow* b) {
        // Within a level, this window goes in front of the others.
        return a->level_ != b->level_ ? a->level_ > b->level_ : (a == this && b != this);
    });
    for (EffectWindow* window : bottom)
        window->widget_->lower();
}

void EffectWindow::orderBelow(qint64 windowNumber)
{
    visible_ = true;
    orderedBelow_ = windowNumber;
    stack();
    // Other programs' windows cannot be stacked against here: below the front run is behind all.
    if (widget_)
        widget_->lower();
}

void EffectWindow::orderBack()
{
    visible_ = true;
    orderedBelow_ = 0;
    stack();
    if (widget_)
        widget_->lower();
}

void EffectWindow::close()
{
    visible_ = false;
    if (widget_)
        widget_->hide();
}

void EffectWindow::stack()
{
    // A changed window flag hides the widget until it is shown again.
    if (widget_ && visible_)
        widget_->show();
}

namespace sim {

QList<EffectWindow*> effectWindows()
{
    return effectWindowState().open;
}

} // namespace sim

void EffectWindow::setOcclusionVisible(bool visible)
{
    if (occlusionVisible_ == visible)
        return;
    occlusionVisible_ = visible;
    Q_EMIT occlusionStateChanged();
}

} // namespace tumblers::platform
