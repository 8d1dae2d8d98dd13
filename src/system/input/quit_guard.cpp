#include "system/input/quit_guard.h"

#include "platform/input/accessibility.h"
#include "platform/screens/screens.h"
#include "platform/apps/workspace.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "support/tumbler_error.h"
#include "system/apps/kept_apps.h"
#include "system/input/floating_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace tumblers {

namespace {

using namespace platform::eventType;
namespace flag = platform::eventFlag;

constexpr quint64 sides = flag::shift | flag::control | flag::option | flag::command;

// A key cap with its symbol, as on the keyboard.
class KeyCapLabel : public QLabel {
public:
    KeyCapLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(22, 20);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor text = palette().color(QPalette::WindowText);
        QColor fill = text;
        fill.setAlphaF(0.1);
        QColor line = text;
        line.setAlphaF(0.25);
        p.setPen(QPen(line, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

class HoldNote::Bar : public QWidget {
public:
    explicit Bar(HoldNote& note) : QWidget(&note), note_(note) { setFixedSize(160, 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor track = palette().color(QPalette::WindowText);
        track.setAlphaF(0.18);
        p.setBrush(track);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        if (note_.fill_ > 0) {
            p.setBrush(note_.tint_);
            p.drawRoundedRect(QRectF(0, 0, width() * note_.fill_, height()), 2, 2);
        }
    }

private:
    HoldNote& note_;
};

HoldNote::HoldNote(const QString& app, const QColor& tint) : tint_(tint)
{
    makeFloatingPanel(this, true, false);
    setFixedSize(360, 64);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 18, 12);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    QFont font;
    font.setPointSizeF(13);
    font.setWeight(QFont::Medium);
    setFont(font);
    row->addStretch(1);
    row->addWidget(new QLabel(L("Hold"), this));
    row->addWidget(new KeyCapLabel(QStringLiteral("⌘"), this));
    row->addWidget(new KeyCapLabel(QStringLiteral("Q"), this));
    row->addWidget(new QLabel(L("to quit %1").arg(app), this));
    row->addStretch(1);
    column->addLayout(row);
    bar_ = new Bar(*this);
    column->addWidget(bar_, 0, Qt::AlignHCenter);

    // The bar fills at the pace of the hold.
    auto* filling = new QVariantAnimation(this);
    filling->setDuration(1000);
    filling->setStartValue(0.0);
    filling->setEndValue(1.0);
    connect(filling, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        fill_ = value.toDouble();
        bar_->update();
    });
    filling->start(QAbstractAnimation::DeleteWhenStopped);
}

QStringList HoldNote::texts() const
{
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

void HoldNote::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.92);
    p.setBrush(material);
    p.drawRoundedRect(QRectF(rect()), 14, 14);
}

QuitGuard::QuitGuard(QObject* parent) : QObject(parent) {}

QuitGuard::~QuitGuard()
{
    stop();
}

void QuitGuard::start()
{
    if (on_)
        return;
    QPointer<QuitGuard> weak = this;
    auto tap = std::make_unique<PassTap>(platform::eventMaskBit(keyDown) | platform::eventMaskBit(keyUp) |
                                             platform::eventMaskBit(flagsChanged),
                                         [this](quint32 type, platform::InputEvent& event) {
                                             return handle(type, event);
                                         });
    if (!tap->start(QStringLiteral("Tumblers quit guard")))
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility to hold ⌘Q back."));
    // A tap the system stopped guards nothing: the tumbler reads off.
    tap->onLost = [weak] {
        if (weak)
            weak->stop();
    };
    tap_ = std::move(tap);
    qDown_ = false;
    on_ = true;
}

void QuitGuard::stop()
{
    if (!on_)
        return;
    if (tap_) {
        tap_->stop();
        tap_.reset();
    }
    cancelHold();
    on_ = false;
}

bool QuitGuard::handle(quint32 type, platform::InputEvent& event)
{
    if (event.userData == ownEventMarker)
        return true;
    auto later = [this](void (QuitGuard::*step)()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = QPointer<QuitGuard>(this), step] {
                if (guard)
                    (guard.data()->*step)();
            },
            Qt::QueuedConnection);
    };
    const bool commandAlone = (event.flags & sides) == flag::command;
    if (type == keyDown && event.keyCode == platform::keyCode::q && commandAlone) {
        qDown_ = true;
        if (!event.autorepeat) {
            commandLetGo_ = false;
            later(&QuitGuard::beginHold);
        }
        return false;
    }
    if (type == keyUp && event.keyCode == platform::keyCode::q && (qDown_ || commandAlone)) {
        // Whatever the flags by now: the Q of the hold going up ends it, and no app sees it go up
        // without having seen it go down.
        qDown_ = false;
        later(&QuitGuard::cancelHold);
        return false;
    }
    if (type == flagsChanged && qDown_ && !commandLetGo_ && !(event.flags & flag::command)) {
        commandLetGo_ = true;
        later(&QuitGuard::cancelHold);
    }
    return true;
}

void QuitGuard::beginHold()
{
    if (holding_ || !on_)
        return;
    platform::Workspace& workspace = platform::Workspace::shared();
    const std::optional<platform::RunningApp> front = workspace.frontmostApp();
    if (!front || front->pid == workspace.currentApp().pid || KeptApps::shared().keeps(*front)) {
        post();
        return;
    }
    showNote(front->name);
    CancelToken token;
    holding_ = token;
    QPointer<QuitGuard> weak = this;
    startTask([weak, token]() -> QCoro::Task<> {
        const bool slept = co_await Clock::sleep(1000ms, token);
        if (!slept || token.isCancelled() || !weak)
            co_return;
        weak->holding_.reset();
        weak->closeNote();
        weak->post();
    });
}

void QuitGuard::cancelHold()
{
    if (holding_) {
        holding_->cancel();
        holding_.reset();
    }
    closeNote();
}

void QuitGuard::post()
{
    using platform::EventPosting;
    std::optional<platform::KeyboardEvent> down = EventPosting::keyboardEvent(platform::keyCode::q, true);
    std::optional<platform::KeyboardEvent> up = EventPosting::keyboardEvent(platform::keyCode::q, false);
    if (!down || !up)
        return;
    for (platform::KeyboardEvent* event : {&*down, &*up}) {
        event->flags = flag::command;
        event->userData = ownEventMarker;
    }
    EventPosting::postAtHIDTap(*down);
    EventPosting::postAtHIDTap(*up);
}

void QuitGuard::showNote(const QString& app)
{
    closeNote();
    const QList<platform::ScreenInfo> screens = platform::Screens::list();
    if (screens.isEmpty())
        return;
    const QRectF visible = screens.first().visibleFrame;
    auto* note = new HoldNote(app, tint);
    note->setGeometry(platform::Screens::windowGeometry(QRectF(visible.center().x() - 180, visible.y() + 32, 360, 64)));
    fadeIn(note, 0);
    note_ = note;
}

void QuitGuard::closeNote()
{
    if (note_)
        note_->close();
    note_ = nullptr;
}

} // namespace tumblers
